// Text measured and drawn on grafs: where the ink lands against what was
// measured, inverting feedback text, the layout of text in a rectangle, bad
// arguments, and real text on a print document.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/Grafs.h"
#include "tests/platform/InstanceFixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kAllFields = ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style;

bool hasLiberationSans() {
    for (const QString& f : QFontDatabase::families()) {
        if (f == QStringLiteral("Liberation Sans")) return true;
    }
    return false;
}

// Columns and rows [left, right) x [top, bottom) holding pixels that are not
// the background.
struct Box {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    bool empty() const { return left > right; }
};

// A window whose graf tests draw on, and the window's pixels read back.
class GrafText : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        unsetenv("VELTRANE_FAKE_FONTS");
        setenv("VELTRANE_CLOCK", "manual", 1);
        app = MakeApp();
        ASSERT_NE(app, 0u);
        UMSGSEND(c, app, umsg::Show, 1, 1);
        window = MakeWindow(app, {0, 0, 420, 320});
        ASSERT_NE(window, 0u);
        UMSGSEND(c, window, umsg::Show, 1, 1);
        Drain();
        graf = UWNDOPENDC(c, window, 1);
        ASSERT_NE(graf, 0u);
        ASSERT_TRUE(toolkit::testing::imageSize(window, &width, &height));
        clear();
    }
    void TearDown() override {
        for (UId f : fonts) {
            Client ignored;
            UFONTRELEASE(ignored, f);
        }
        Client ignored;
        UWNDCLOSEDC(ignored, window, graf, 0);
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    // Makes the font the graf's text font.
    UId useFont(const char* face, int32_t points, int32_t weight = 400, uint32_t style = 0) {
        UFontDesc d{};
        std::strncpy(d.face, face, sizeof d.face - 1);
        d.size = kUFontSizeInPoints | points;
        d.weight = weight;
        d.style = style;
        UId f = UFONTCREATE(c, 4, graf, &d, kAllFields);
        EXPECT_NE(f, 0u);
        fonts.push_back(f);
        UGrafText text{};
        text.font = f;
        EXPECT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &text));
        return f;
    }

    void setText(int32_t mode, UGrafColor colour = {0, 0, 0, 0}, int32_t spacing = 0) {
        UGrafText text{};
        text.mode = mode;
        text.colour = colour;
        text.spacing = spacing;
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x1 | 0x4 | 0x10, &text));
    }

    void setPenMode(int32_t mode) {
        UGrafPen pen{};
        pen.mode = mode;
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x4, &pen));
    }

    void setScale(UFixed scale) {
        UGrafCoords coords{0, scale, scale};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Coords, 7, &coords));
    }

    // The current point, where text starts (logical units).
    void moveTo(int x, int y) { UGRAFMOVETO(c, graf, x, y); }

    void clear() {
        setPenMode(ugrafmode::Copy);
        UGrafFill white{1, 0, ugrafmode::Copy, {255, 255, 255, 0}, 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &white);
        URect all{-1000, -1000, 3000, 3000};
        UGRAFDRAWRECT(c, graf, &all, uverb::Fill);
    }

    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> p;
        toolkit::testing::imageBytes(window, &p);
        return p;
    }

    Box ink(uint32_t background = kWhite) {
        const std::vector<uint32_t> p = pixels();
        Box b;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (p[static_cast<size_t>(y) * width + x] == background) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x + 1);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y + 1);
            }
        }
        return b;
    }

    int16_t measureWidth(const char* text) {
        int16_t w = -1, h = -1;
        EXPECT_TRUE(UGRAFMEASURETEXT(c, graf, text, static_cast<int32_t>(std::strlen(text)), &w, &h, 0, 0)) << text;
        return w;
    }
    int16_t lineHeight() {
        int16_t w = -1, h = -1;
        EXPECT_TRUE(UGRAFMEASURETEXT(c, graf, "", 0, &w, &h, 0, 0));
        return h;
    }

    void draw(int x, int y, const char* text) {
        moveTo(x, y);
        ASSERT_TRUE(UGRAFDRAWTEXT(c, graf, text, static_cast<int32_t>(std::strlen(text)), 0)) << text;
    }

    UId app = 0, window = 0, graf = 0;
    int width = 0, height = 0;
    std::vector<UId> fonts;
};

TEST_F(GrafText, TextIsMeasuredInItsFaceAtEachSize) {
    if (!hasLiberationSans()) GTEST_SKIP() << "Liberation Sans is not installed";
    struct Case {
        int32_t points;
        int16_t hello, height;
    };
    // Liberation Sans (Arial's widths): H 1479, e 1139, l 455, o 1139 of
    // 2048 units, each rounded at the size; ascent + descent rounded each.
    const Case cases[] = {{12, 12 + 9 + 4 + 4 + 9, 14 + 3}, {24, 23 + 18 + 7 + 7 + 18, 29 + 7}};
    for (const Case& k : cases) {
        useFont("Arial", k.points);
        int16_t w = 0, h = 0;
        ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, "Hello", 5, &w, &h, 0, 0));
        EXPECT_EQ(w, k.hello) << k.points;
        EXPECT_EQ(h, k.height) << k.points;
    }
}

TEST_F(GrafText, AdvancesAddUp) {
    useFont("Arial", 13);
    const char* texts[] = {"AB", "Wave", "fi fl ffi", "To Yo, AV", "\xC9t\xE9 \x80 100"};
    for (const char* text : texts) {
        int sum = 0;
        for (const char* p = text; *p; ++p) {
            const char one[2] = {*p, 0};
            sum += measureWidth(one);
        }
        EXPECT_EQ(measureWidth(text), sum) << text;  // no kerning, no shaping
    }
    // The spacing follows each character, the last one too.
    const int16_t plain = measureWidth("abc");
    setText(4, {0, 0, 0, 0}, 3);
    EXPECT_EQ(measureWidth("abc"), plain + 9);
}

TEST_F(GrafText, InkLiesInTheMeasuredBoxAndEachCharacterWhereItWasMeasured) {
    if (!hasLiberationSans()) GTEST_SKIP() << "Liberation Sans is not installed";
    for (int32_t points : {10, 18}) {
        useFont("Arial", points);
        UFontPhys metrics{};
        ASSERT_TRUE(UFONTGETPHYSATTRS(c, fonts.back(), graf, &metrics, 0x1800));
        const char* text = "Hello World";
        const int16_t w = measureWidth(text);
        clear();
        draw(30, 60, text);
        const Box b = ink();
        ASSERT_FALSE(b.empty()) << points;
        EXPECT_GE(b.left, 30) << points;
        EXPECT_LE(b.left, 32) << points;       // 'H' starts at its pen position
        EXPECT_LE(b.right, 30 + w) << points;
        EXPECT_GE(b.right, 30 + w - 3) << points;
        EXPECT_GE(b.top, 60 - metrics.ascent) << points;
        EXPECT_LE(b.bottom, 60) << points;     // no descenders: nothing below the baseline
        // The current point stays where it was.
        EXPECT_EQ(toolkit::findGraf(graf)->current, QPoint(30, 60));

        // "AB" at once is "A" and then "B" at A's measured width.
        clear();
        draw(40, 100, "AWAy");
        const std::vector<uint32_t> together = pixels();
        clear();
        int x = 40;
        for (const char* part : {"A", "W", "A", "y"}) {
            draw(x, 100, part);
            x += measureWidth(part);
        }
        EXPECT_EQ(pixels(), together) << points;
    }
}

TEST_F(GrafText, InvertingTextDrawnTwiceLeavesThePixelsAsTheyWere) {
    useFont("Arial", 14, 700, ufontstyle::Italic | ufontstyle::Underline);
    for (UFixed scale : {UFixed{0x10000}, UFixed{0xC000}}) {
        setScale(0x10000);
        clear();
        // Something under the text: a coloured block and a black one.
        UGrafFill red{1, 0, ugrafmode::Copy, {200, 30, 40, 0}, 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &red);
        URect block{20, 20, 120, 70};
        UGRAFDRAWRECT(c, graf, &block, uverb::Fill);
        UGrafFill black{1, 0, ugrafmode::Copy, {0, 0, 0, 0}, 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &black);
        URect dark{120, 20, 200, 70};
        UGRAFDRAWRECT(c, graf, &dark, uverb::Fill);
        const std::vector<uint32_t> before = pixels();

        setScale(scale);
        setPenMode(ugrafmode::NotXor);
        setText(4);
        draw(25, 50, "Feedback text, fi ffl");
        EXPECT_NE(pixels(), before) << scale;
        draw(25, 50, "Feedback text, fi ffl");
        EXPECT_EQ(pixels(), before) << scale;
        setPenMode(ugrafmode::Copy);
    }

    // Overlapping glyphs (italic f's reach into their neighbours) are one
    // set of pixels: inverting them once touches exactly what copying inks.
    setScale(0x10000);
    clear();
    draw(25, 120, "ffffjjj///");
    const std::vector<uint32_t> copied = pixels();
    clear();
    setPenMode(ugrafmode::NotXor);
    draw(25, 120, "ffffjjj///");
    EXPECT_EQ(pixels(), copied);
}

TEST_F(GrafText, TextZoomsWithTheGrafsScale) {
    useFont("Arial", 20);
    const int16_t w1 = measureWidth("HIT");
    draw(10, 60, "HIT");
    const Box normal = ink();
    clear();
    setScale(0x20000);
    // Logical units keep their size; the pixels double.
    EXPECT_NEAR(measureWidth("HIT"), w1, 2);
    draw(5, 30, "HIT");
    const Box zoomed = ink();
    ASSERT_FALSE(normal.empty());
    ASSERT_FALSE(zoomed.empty());
    EXPECT_NEAR(zoomed.bottom - zoomed.top, 2 * (normal.bottom - normal.top), 2);
    EXPECT_NEAR(zoomed.right - zoomed.left, 2 * (normal.right - normal.left), 4);
    EXPECT_EQ(zoomed.bottom, 60);  // flat feet on the baseline at logical 30
}

TEST_F(GrafText, OpaqueTextFillsItsCellWithTheBackColour) {
    useFont("Arial", 12);
    UGrafBack back{1, {0, 0, 255, 0}, 0, {0, 0, 0, 0}};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Back, 0x3, &back));
    setText(0, {255, 0, 0, 0});
    const int16_t w = measureWidth("Cell");
    const int16_t h = lineHeight();
    UFontPhys metrics{};
    ASSERT_TRUE(UFONTGETPHYSATTRS(c, fonts.back(), graf, &metrics, 0x800));
    draw(50, 80, "Cell");
    const Box b = ink();
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.right, 50 + w);
    EXPECT_EQ(b.top, 80 - metrics.ascent);
    EXPECT_EQ(b.bottom, 80 - metrics.ascent + h);
    // Glyph pixels in the text colour, the rest of the cell in the back colour.
    int red = 0, blue = 0;
    for (uint32_t p : pixels()) {
        red += p == 0xFFFF0000u;
        blue += p == 0xFF0000FFu;
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(red + blue, w * h);
}

TEST_F(GrafText, TheFakeBackendDrawsBoxesAtFixedAdvances) {
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
    // A graf takes the font backend when it opens.
    UWNDCLOSEDC(c, window, graf, 0);
    graf = UWNDOPENDC(c, window, 1);
    ASSERT_NE(graf, 0u);
    useFont("Anything", 12);  // em 16: advance 10, ascent 13, boxes 9 rows high
    draw(10, 50, "ab c");
    using toolkit::testing::pixelAt;
    for (int x = 10; x < 50; ++x) {
        const int inBox = x - 10 - (x - 10) / 10 * 10;  // column within its cell
        const bool blank = (x - 10) / 10 == 2;          // the space
        const bool set = !blank && inBox >= 1 && inBox <= 8;
        for (int y = 41; y < 50; ++y) EXPECT_EQ(pixelAt(window, x, y) != kWhite, set) << x << "," << y;
        EXPECT_EQ(pixelAt(window, x, 40), kWhite) << x;
        EXPECT_EQ(pixelAt(window, x, 50), kWhite) << x;
    }
}

struct RectCase {
    int32_t flags;
    int expectLeft;  // -1: centred, -2: right-aligned
    bool vcentre;
};

TEST_F(GrafText, TextInARectangleIsAlignedAndClipped) {
    useFont("Arial", 12);
    const URect r{100, 50, 300, 150};
    const int16_t w = measureWidth("Centre me");
    const int16_t h = lineHeight();
    const RectCase cases[] = {
        {0, 100, false}, {0x2, -1, false}, {0x4, -2, false}, {0x8, 100, true}, {0x3002, -1, true}, {0x1004, -2, true},
    };
    for (const RectCase& k : cases) {
        clear();
        EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "Centre me", 9, &r, k.flags, 0), h) << k.flags;
        const Box b = ink();
        ASSERT_FALSE(b.empty()) << k.flags;
        const int left = k.expectLeft == -1 ? 100 + (200 - w) / 2 : k.expectLeft == -2 ? 300 - w : k.expectLeft;
        EXPECT_GE(b.left, left) << k.flags;
        EXPECT_LE(b.left, left + 2) << k.flags;
        EXPECT_LE(b.right, left + w) << k.flags;
        const int top = k.vcentre ? 50 + (100 - h) / 2 : 50;
        EXPECT_GE(b.top, top) << k.flags;
        EXPECT_LE(b.bottom, top + h) << k.flags;
    }

    // Clipped to the rectangle unless 0x2000 says otherwise.
    const URect narrow{100, 50, 130, 150};
    clear();
    UGRAFDRAWTEXTRECT(c, graf, "Far too long for it", 19, &narrow, 0, 0);
    Box b = ink();
    EXPECT_GE(b.left, 100);
    EXPECT_LE(b.right, 130);
    clear();
    UGRAFDRAWTEXTRECT(c, graf, "Far too long for it", 19, &narrow, 0x2000, 0);
    b = ink();
    EXPECT_GT(b.right, 130);
}

TEST_F(GrafText, LineEndsBreakLinesUnlessOneLineIsAsked) {
    useFont("Arial", 12);
    const int16_t h = lineHeight();
    const URect r{20, 20, 400, 300};
    struct Case {
        const char* text;
        int32_t flags;
        int lines;
    };
    const Case cases[] = {
        {"one\ntwo\r\nthree\rfour", 0, 4},
        {"one\ntwo\r\nthree\rfour", 0x1000, 1},
        {"ends with a break\n", 0, 1},
        {"\n", 0, 1},
        {"gap\n\nafter", 0, 3},
        {"no break at all", 0x2, 1},
    };
    for (const Case& k : cases) {
        clear();
        EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, k.text, static_cast<int32_t>(std::strlen(k.text)), &r, k.flags, 0),
                  k.lines * h)
            << k.text;
    }
    // Each line starts again at the left, one line height further down.
    clear();
    UGRAFDRAWTEXTRECT(c, graf, "I\nI\nI", 5, &r, 0, 0);
    const Box three = ink();
    clear();
    UGRAFDRAWTEXTRECT(c, graf, "I", 1, &r, 0, 0);
    const Box one = ink();
    EXPECT_EQ(three.left, one.left);
    EXPECT_EQ(three.right, one.right);
    EXPECT_EQ(three.top, one.top);
    EXPECT_EQ(three.bottom, one.bottom + 2 * h);
}

TEST_F(GrafText, WordWrapBreaksAtBlanks) {
    useFont("Arial", 12);
    const int16_t h = lineHeight();
    const int16_t two = measureWidth("aaa bbb");
    const URect r{10, 10, static_cast<int16_t>(10 + two), 200};
    EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "aaa bbb ccc", 11, &r, 0x10, 0), 2 * h);
    EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "aaa bbb ccc", 11, &r, 0, 0), h);
    // A word wider than the rectangle keeps a line of its own.
    const URect tiny{10, 10, 12, 200};
    EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "wide words  here", 16, &tiny, 0x2010, 0), 3 * h);
    // Right-aligned wrapped lines end at the edge, without their blanks.
    clear();
    const URect right{10, 10, 210, 200};
    UGRAFDRAWTEXTRECT(c, graf, "x                                                      x", 56, &right, 0x14, 0);
    const Box b = ink();
    EXPECT_LE(b.right, 210);
    EXPECT_GE(b.right, 210 - measureWidth("x"));
    EXPECT_GE(b.left, 210 - measureWidth("x"));  // both x's at the right edge
}

TEST_F(GrafText, BadArgumentsFailCleanly) {
    useFont("Arial", 12);
    const URect r{0, 0, 100, 100};
    int16_t w = 7, h = 7;
    struct Case {
        const char* text;
        int32_t count;
    };
    const Case bad[] = {{nullptr, 3}, {"abc", -1}, {"abc", INT32_MIN}, {"abc", INT32_MAX}, {"abc", 40000}};
    for (const Case& k : bad) {
        moveTo(10, 10);
        EXPECT_FALSE(UGRAFDRAWTEXT(c, graf, k.text, k.count, 0)) << k.count;
        EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
        EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, k.text, k.count, &r, 0, 0), 0) << k.count;
        EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
        w = h = 7;
        EXPECT_FALSE(UGRAFMEASURETEXT(c, graf, k.text, k.count, &w, &h, 0, 0)) << k.count;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    EXPECT_TRUE(ink().empty());
    // Nothing to draw is no fault.
    EXPECT_TRUE(UGRAFDRAWTEXT(c, graf, nullptr, 0, 0));
    EXPECT_TRUE(UGRAFMEASURETEXT(c, graf, nullptr, 0, &w, &h, 0, 0));
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_TRUE(UGRAFMEASURETEXT(c, graf, "abc", 3, nullptr, nullptr, 0, 0));
    EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "abc", 3, nullptr, 0, 0), 0);
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);

    // A width beyond 16 bits is not measured.
    std::string longText(30000, 'W');
    EXPECT_FALSE(UGRAFMEASURETEXT(c, graf, longText.data(), 30000, &w, &h, 0, 0));
    EXPECT_EQ(w, 0);
    moveTo(0, 50);
    EXPECT_TRUE(UGRAFDRAWTEXT(c, graf, longText.data(), 30000, 0));  // drawn as far as the surface goes
    // Far off the surface, or with absurd spacing: nothing drawn, no fault.
    setText(4, {0, 0, 0, 0}, INT32_MAX);
    clear();
    moveTo(-30000, 30000);
    EXPECT_TRUE(UGRAFDRAWTEXT(c, graf, longText.data(), 30000, 0));
    EXPECT_TRUE(ink().empty());

    // A stale font in the text record, a stale graf.
    const UId font = fonts.back();
    UFONTRELEASE(c, font);
    fonts.pop_back();
    EXPECT_FALSE(UGRAFDRAWTEXT(c, graf, "abc", 3, 0));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_FALSE(UGRAFMEASURETEXT(c, graf, "abc", 3, &w, &h, 0, 0));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_EQ(UGRAFDRAWTEXTRECT(c, graf, "abc", 3, &r, 0, 0), 0);
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_FALSE(UGRAFDRAWTEXT(c, 0, "abc", 3, 0));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    EXPECT_FALSE(UGRAFMEASURETEXT(c, 0, "abc", 3, &w, &h, 0, 0));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
}

// A print document graf on a PDF painter, as printing makes it.
TEST(GrafTextOnPaper, APrintDocumentHoldsRealText) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/veltrane-text-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path pdf = dir / "text.pdf";
    Client c;
    unsetenv("VELTRANE_FAKE_FONTS");
    {
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        writer.setResolution(300);
        QPainter painter(&writer);
        auto g = std::make_unique<toolkit::Graf>();
        g->kind = toolkit::GrafKind::PrintDocument;
        g->painter = &painter;
        g->deviceSize = QSize(writer.width(), writer.height());
        g->dpiX = g->dpiY = 300;
        g->baseClip = g->clip = QRegion(0, 0, writer.width(), writer.height());
        const UId graf = toolkit::openGraf(std::move(g));
        UFontDesc d{};
        std::strcpy(d.face, "Arial");
        d.size = kUFontSizeInPoints | 12;
        const UId font = UFONTCREATE(c, 4, graf, &d, 0x102);
        ASSERT_NE(font, 0u);
        UGrafText text{};
        text.font = font;
        text.mode = 0;  // opaque: the cell is filled first, the text stays on top
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x9, &text));
        UGRAFMOVETO(c, graf, 300, 300);
        ASSERT_TRUE(UGRAFDRAWTEXT(c, graf, "Start of process", 16, 0));
        const URect box{300, 400, 1500, 600};
        EXPECT_GT(UGRAFDRAWTEXTRECT(c, graf, "Decision\nYes or no", 18, &box, 0x2, 0), 0);
        toolkit::closeGraf(graf);
        UFONTRELEASE(c, font);
        painter.end();
    }
    auto run = [](const std::string& command) {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
        return out;
    };
    const std::string text = run("pdftotext '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Start of process"), std::string::npos) << text;
    EXPECT_NE(text.find("Decision"), std::string::npos) << text;
    EXPECT_NE(text.find("Yes or no"), std::string::npos) << text;
    const std::string images = run("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
    // Only the two heading lines: no picture of the text.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    fs::remove_all(dir);
}

}  // namespace
