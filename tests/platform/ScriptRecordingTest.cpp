// Scripts record what is drawn into them as metafile records: played back
// at the frame's size they give the pixels the same calls draw directly,
// shapes, lines and text are records of their own, and a recording played
// larger draws vectors, not stretched pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Scripts.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/DeviceContexts.h"
#include "platform/windows/Metafile.h"
#include "platform/windows/internal/MetafileBytes.h"
#include "tests/platform/InstanceFixture.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
const UGrafColor kPaper{255, 255, 255, 0};

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> at;
    uint32_t pixel(int x, int y) const { return at[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u; }
};

class ScriptRecording : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
    }
    void TearDown() override {
        unsetenv("VELTRANE_FAKE_FONTS");
        InstanceTest::TearDown();
    }

    Pixels Read(UId graf) {
        Pixels p;
        EXPECT_TRUE(toolkit::testing::grafPixels(graf, &p.width, &p.height, &p.at));
        return p;
    }

    // Records the drawing on a script over the frame; answers the script.
    UId Record(const URect& frame, const std::function<void(UId)>& draw) {
        const UId graf = UGRAFOPENSCRIPT(c, &frame, 0);
        EXPECT_NE(graf, 0u);
        draw(graf);
        const UId script = UGRAFCLOSESCRIPT(c, graf);
        EXPECT_NE(script, 0u);
        return script;
    }

    // An image graf of the size, all in the background colour.
    UId Surface(int width, int height, UGrafColor background) {
        const UId graf = UGRAFOPENIMAGE(c, 0, width, height, 24);
        EXPECT_NE(graf, 0u);
        UGrafFill fill{1, 0, 1, background, 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 31, &fill);
        const URect all{0, 0, int16_t(width), int16_t(height)};
        UGRAFDRAWRECT(c, graf, &all, uverb::Fill);
        UGRAFRESETATTRS(c, graf, ugrafattr::Fill, 31);
        return graf;
    }

    // The script played into a new image graf of the given size.
    Pixels Play(UId script, int width, int height, UGrafColor background = kPaper) {
        const UId graf = Surface(width, height, background);
        const UScriptNative* native = UGRAFGETNATIVESCRIPT(c, script);
        EXPECT_NE(native, nullptr);
        EXPECT_EQ(PlayMetaFile(UGRAFGETNATIVE(c, graf), native->hmf), TRUE);
        Pixels p = Read(graf);
        UGRAFCLOSEIMAGE(c, graf);
        return p;
    }

    // The same drawing made straight on an image graf showing the frame.
    Pixels Direct(const URect& frame, const std::function<void(UId)>& draw, UGrafColor background = kPaper) {
        const UId graf = Surface(frame.right - frame.left, frame.bottom - frame.top, background);
        UGRAFSETORIGIN(c, graf, frame.left, frame.top);
        draw(graf);
        Pixels p = Read(graf);
        UGRAFCLOSEIMAGE(c, graf);
        return p;
    }

    // The functions of the script's records, in order.
    std::vector<uint16_t> Functions(UId script) {
        const UScriptNative* native = UGRAFGETNATIVESCRIPT(c, script);
        const std::vector<uint8_t>* bytes = native ? windows::metafileBytes(native->hmf) : nullptr;
        std::vector<uint16_t> out;
        if (!bytes) return out;
        size_t at = 18;
        while (at + 6 <= bytes->size()) {
            const auto& b = *bytes;
            const uint32_t words = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
            const uint16_t function = uint16_t(b[at + 4] | b[at + 5] << 8);
            if (function == 0 || words < 3) break;
            out.push_back(function);
            at += size_t(words) * 2;
        }
        return out;
    }
};

void Pen(Client& c, UId graf, int32_t style, int32_t lineStyle, int32_t mode, UGrafColor colour, int32_t width) {
    UGrafPen pen{style, lineStyle, mode, colour, 0, width};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 63, &pen);
}
void Fill(Client& c, UId graf, UGrafColor colour) {
    UGrafFill fill{1, 0, 1, colour, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 31, &fill);
}

// Shapes, lines, arcs, text, a region and a clip in plain inks: every one a
// record of its own.
void DrawPlain(Client& c, UId g) {
    Fill(c, g, UGrafColor{0, 0, 200, 0});
    Pen(c, g, 1, 0, 1, UGrafColor{200, 0, 0, 0}, 3);
    const URect box{15, 25, 50, 55};
    UGRAFDRAWRECT(c, g, &box, uverb::FillFrame);
    const URect round{55, 25, 100, 60};
    UGRAFDRAWROUNDRECT(c, g, &round, 12, 10, uverb::Frame);
    Pen(c, g, 1, 0, 1, UGrafColor{0, 0, 0, 0}, 1);
    Fill(c, g, UGrafColor{0, 160, 0, 0});
    const URect oval{20, 60, 70, 85};
    UGRAFDRAWELLIPSE(c, g, &oval, uverb::PaintFrame);
    const UPoint tri[] = {{75, 62}, {105, 88}, {60, 86}};
    const UId poly = UGRAFCREATEPOLY(c, tri, 3, 0, 1);
    UGRAFDRAWPOLY(c, g, poly, uverb::FillFrame);
    UGRAFRELEASE(c, poly);
    UGRAFMOVETO(c, g, 12, 22);
    UGRAFDRAWLINETO(c, g, 108, 40, 0);
    const UPoint zigzag[] = {{12, 88}, {30, 70}, {45, 88}, {60, 70}};
    UGRAFDRAWMULTILINE(c, g, zigzag, 4);
    // A pattern fill, tiled as on the surface.
    const uint8_t checks[16] = {0xCC, 0xCC, 0xCC, 0xCC, 0x33, 0x33, 0x33, 0x33,
                                0xCC, 0xCC, 0xCC, 0xCC, 0x33, 0x33, 0x33, 0x33};
    const UId brush = UGRAFCREATEMONOPATTERN(c, 8, 8, checks, 0, 4);
    UGrafFill pattern{8, 0, 1, UGrafColor{0, 0, 128, 0}, brush};
    UGRAFSETATTRS(c, g, 0, ugrafattr::Fill, 31, &pattern);
    const URect patterned{62, 64, 90, 76};
    UGRAFDRAWRECT(c, g, &patterned, uverb::Fill);
    Fill(c, g, UGrafColor{0, 160, 0, 0});
    UGRAFRELEASE(c, brush);
    const URect r{80, 45, 95, 52};
    const UId region = UGRAFCREATERECTRGN(c, g, &r);
    UGRAFDRAWRGN(c, g, region, uverb::Erase);
    UGRAFRELEASE(c, region);
    // Text, transparent and then on its back colour.
    UFontDesc desc{};
    std::strcpy(desc.face, "Arial");
    desc.size = kUFontSizeInPoints | 9;
    const UId font = UFONTCREATE(c, 4, g, &desc, ufontfield::Face | ufontfield::Size);
    UGrafText text{4, 2, UGrafColor{0, 0, 120, 0}, font, 0, 0};
    UGRAFSETATTRS(c, g, 0, ugrafattr::Text, 63, &text);
    UGRAFMOVETO(c, g, 18, 40);
    UGRAFDRAWTEXT(c, g, "Flow", 4, 0);
    text.mode = 0;
    UGRAFSETATTRS(c, g, 0, ugrafattr::Text, 63, &text);
    UGrafBack back{1, UGrafColor{255, 255, 0, 0}, 0, UGrafColor{0, 0, 0, 0}};
    UGRAFSETATTRS(c, g, 0, ugrafattr::Back, 15, &back);
    UGRAFMOVETO(c, g, 58, 40);
    UGRAFDRAWTEXT(c, g, "chart", 5, 0);
    const URect arcBox{40, 28, 104, 70};
    UGRAFDRAWANGLEARC(c, g, &arcBox, 30 << 16, 200 << 16);
    UGRAFDRAWPTARC(c, g, &arcBox, UPoint{104, 28}, UPoint{40, 28});
    // A clip, and the whole frame again.
    const URect clip{30, 30, 80, 70};
    UGRAFSETCLIPRECT(c, g, &clip);
    const URect big{25, 35, 90, 75};
    UGRAFDRAWELLIPSE(c, g, &big, uverb::Frame);
    UGRAFSETCLIPRGN(c, g, 0);
    UGRAFMOVETO(c, g, 12, 80);
    UGRAFDRAWLINETO(c, g, 108, 80, 0);
    UFONTRELEASE(c, font);
}

// Inks the records cannot carry as drawn (inverting, XOR, dashes, a clip of
// two rectangles), among plain ones.
void DrawRaster(Client& c, UId g) {
    Fill(c, g, UGrafColor{0, 0, 200, 0});
    const URect box{15, 25, 60, 60};
    UGRAFDRAWRECT(c, g, &box, uverb::Fill);
    Pen(c, g, 4, 1, 1, UGrafColor{0, 0, 0, 0}, 1);
    const URect oval{30, 30, 100, 80};
    UGRAFDRAWELLIPSE(c, g, &oval, uverb::Frame);
    Pen(c, g, 1, 0, 0x4000, UGrafColor{255, 255, 0, 0}, 2);
    UGRAFMOVETO(c, g, 12, 50);
    UGRAFDRAWLINETO(c, g, 108, 60, 0);
    const URect a{10, 20, 40, 50}, b{70, 60, 110, 90};
    const UId clip = UGRAFCREATERECTRGN(c, g, &a);
    const UId other = UGRAFCREATERECTRGN(c, g, &b);
    UGRAFCOMBINERGN(c, clip, clip, other, 2);
    UGRAFSETCLIPRGN(c, g, clip);
    Pen(c, g, 1, 0, 1, UGrafColor{0, 120, 0, 0}, 1);
    const URect all{12, 22, 108, 88};
    UGRAFDRAWRECT(c, g, &all, uverb::Invert);
    UGRAFDRAWELLIPSE(c, g, &all, uverb::Frame);
    UGRAFRELEASE(c, clip);
    UGRAFRELEASE(c, other);
}

// Drawing through the graf's device context.
void DrawThroughContext(Client& c, UId g) {
    const HDC dc = UGRAFGETNATIVE(c, g);
    SelectObject(dc, GetStockObject(4));  // black brush
    Pie(dc, 20, 30, 90, 80, 90, 30, 20, 55);
    Arc(dc, 30, 25, 100, 85, 30, 25, 100, 85);
}

TEST_F(ScriptRecording, PlaysBackAtItsFrameAsTheCallsDrawDirectly) {
    const URect frame{10, 20, 110, 90};
    // Plain drawing leaves what it does not draw on alone: it is played over
    // a grey ground. What is kept as pixels keeps its white ground.
    struct Case {
        std::function<void(UId)> draw;
        UGrafColor ground;
    };
    const Case cases[] = {{[&](UId g) { DrawPlain(c, g); }, UGrafColor{128, 128, 128, 0}},
                          {[&](UId g) { DrawRaster(c, g); }, kPaper},
                          {[&](UId g) { DrawThroughContext(c, g); }, kPaper}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Pixels direct = Direct(frame, cases[i].draw, cases[i].ground);
        const UId script = Record(frame, cases[i].draw);
        const Pixels played = Play(script, 100, 70, cases[i].ground);
        ASSERT_EQ(played.width, direct.width);
        ASSERT_EQ(played.height, direct.height);
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < direct.height; ++y)
            for (int x = 0; x < direct.width; ++x)
                if (direct.pixel(x, y) != played.pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
        EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
        // The drawing is there to compare: ink all over, the text's among it.
        const auto inked = std::count_if(direct.at.begin(), direct.at.end(), [](uint32_t v) {
            return (v | kBlack) != 0xFFFFFFFFu && (v | kBlack) != 0xFF808080u;
        });
        EXPECT_GT(inked, 1000);
        if (i == 0) EXPECT_NE(std::find(direct.at.begin(), direct.at.end(), 0xFF000078u), direct.at.end());
        UGRAFRELEASE(c, script);
    }
}

TEST_F(ScriptRecording, ShapesLinesAndTextAreRecordsOfTheirOwn) {
    const UId script = Record(URect{10, 20, 110, 90}, [&](UId g) { DrawPlain(c, g); });
    const std::vector<uint16_t> functions = Functions(script);
    const std::set<uint16_t> seen(functions.begin(), functions.end());
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions[0], 0x0103);  // the mapping, then the frame's window
    EXPECT_EQ(functions[1], 0x020B);
    EXPECT_EQ(functions[2], 0x020C);
    for (uint16_t wanted : {0x041B, 0x061C, 0x0418, 0x0324, 0x0817, 0x0142, 0x0214, 0x0213, 0x0325, 0x0521, 0x02FA,
                            0x02FC, 0x02FB, 0x012D, 0x0209, 0x0416})
        EXPECT_TRUE(seen.count(wanted)) << std::hex << wanted;
    EXPECT_FALSE(seen.count(0x0F43)) << "no pixels kept for plain drawing";
    UGRAFRELEASE(c, script);
}

TEST_F(ScriptRecording, AnArcOfNoLengthStaysUndrawn) {
    const URect frame{0, 0, 40, 30};
    auto draw = [&](UId g) {
        const URect box{4, 4, 36, 26};
        UGRAFDRAWANGLEARC(c, g, &box, 45 << 16, 0);
    };
    const UId script = Record(frame, draw);
    const std::vector<uint16_t> functions = Functions(script);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), uint16_t(0x0817)), 0);
    EXPECT_EQ(Play(script, 40, 30).at, Direct(frame, draw).at);
    UGRAFRELEASE(c, script);
}

TEST_F(ScriptRecording, PlayedLargerALineStaysOnePixelWide) {
    const UId script = Record(URect{0, 0, 40, 30}, [&](UId g) {
        UGRAFMOVETO(c, g, 4, 10);
        UGRAFDRAWLINETO(c, g, 36, 10, 0);
        const URect box{8, 16, 32, 26};
        UGRAFDRAWRECT(c, g, &box, uverb::Frame);
    });
    const Pixels played = Play(script, 80, 60);
    int lineRows = 0, frameColumns = 0;
    for (int y = 0; y < played.height; ++y) lineRows += played.pixel(40, y) == kBlack && y < 30;
    for (int x = 0; x < played.width; ++x) frameColumns += played.pixel(x, 40) == kBlack;
    EXPECT_EQ(lineRows, 1);
    EXPECT_EQ(frameColumns, 2);  // the two sides of the frame, one pixel each
    UGRAFRELEASE(c, script);
}

TEST_F(ScriptRecording, CopiedPixelsAreKeptAsBitmapRecords) {
    const UId source = UGRAFOPENIMAGE(c, 0, 8, 8, 24);
    Fill(c, source, UGrafColor{0, 200, 0, 0});
    const URect half{0, 0, 8, 4};
    UGRAFDRAWRECT(c, source, &half, uverb::Fill);
    const URect frame{0, 0, 20, 20};
    const URect from{0, 0, 8, 8}, to{4, 4, 12, 12};
    auto draw = [&](UId g) { UGRAFCOPYBITS(c, g, &to, source, &from, 0, 0, 0x10000000); };
    const Pixels direct = Direct(frame, draw);
    const UId script = Record(frame, draw);
    const std::vector<uint16_t> functions = Functions(script);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), uint16_t(0x0F43)), 1);
    const Pixels played = Play(script, 20, 20);
    EXPECT_EQ(played.at, direct.at);
    EXPECT_EQ(played.pixel(5, 5), 0xFF00C800u);
    UGRAFRELEASE(c, script);
    UGRAFCLOSEIMAGE(c, source);
}

}  // namespace
