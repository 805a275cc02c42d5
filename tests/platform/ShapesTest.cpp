// Shapes and lines on image grafs: every verb drawn twice in the inverting
// mode restores every pixel, at full and at reduced scale; each verb's
// pictures at pen widths 1 and 3; pattern brushes tile from the device's
// origin whatever the mapping.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr UGrafColor kBlack{0, 0, 0, 0};
constexpr UGrafColor kBlue{0x20, 0x40, 0xC0, 0};
constexpr UGrafColor kRed{0xDD, 0x08, 0x06, 0};
constexpr UGrafColor kYellow{0xFC, 0xF3, 0x05, 0};
constexpr UFixed kThreeQuarters = 0xC000;

// A white bitmap graf of the given size in logical units starting at (0, 0).
class Shapes : public ::testing::Test {
protected:
    void SetUp() override { Open(360, 140); }
    void TearDown() override { Close(); }

    void Open(int16_t width, int16_t height) {
        screen = UWNDOPENSCREENDC(c);
        ASSERT_NE(screen, 0u);
        URect frame{0, 0, width, height};
        graf = UGRAFOPENBITMAP(c, screen, &frame);
        ASSERT_NE(graf, 0u) << c.code;
    }
    void Close() {
        Client ignored;
        if (graf) UGRAFRELEASE(ignored, UGRAFCLOSEBITMAP(ignored, graf));
        if (screen) UWNDCLOSESCREENDC(ignored, screen);
        graf = screen = 0;
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> p;
        EXPECT_TRUE(toolkit::testing::grafPixels(graf, &width, &height, &p));
        return p;
    }
    PixelImage Image() {
        PixelImage image;
        image.pixels = Pixels();
        image.width = width;
        image.height = height;
        return image;
    }

    void Pen(int32_t width, int32_t mode, UGrafColor colour, int32_t style = ugrafstyle::Solid, int32_t lineStyle = 0) {
        UGrafPen pen{style, lineStyle, mode, colour, 0, width};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x2F, &pen));
    }
    void Fill(int32_t mode, UGrafColor colour, UId brush = 0) {
        UGrafFill fill{brush ? ugrafstyle::Pattern : ugrafstyle::Solid, 0, mode, colour, brush};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1D, &fill));
    }
    void Back(UGrafColor colour) {
        UGrafBack back{ugrafstyle::Solid, colour, 0, kBlack};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Back, 0x7, &back));
    }
    void Scale(UFixed s) {
        UGrafCoords coords{0, s, s};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Coords, 0x7, &coords));
    }

    // Stripes of colour, so that an inverting draw shows on every kind of pixel.
    void Background() {
        const UGrafColor colours[] = {kRed, kYellow, kBlue, kBlack};
        for (int16_t x = 0; x < 360; x += 10) {
            Fill(ugrafmode::Copy, colours[(x / 10) % 4]);
            URect stripe{x, 0, static_cast<int16_t>(x + 10), 140};
            ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &stripe, uverb::Paint));
        }
    }

    Client c;
    UId screen = 0, graf = 0;
    int width = 0, height = 0;
};

// Each drawing call of the shapes and lines, placed in a box of its own.
struct DrawCase {
    const char* name;
    std::function<void(Client&, UId graf, URect box, int32_t verb)> draw;
    bool takesVerb;
};

const std::vector<DrawCase>& drawCases() {
    static const std::vector<DrawCase> cases = {
        {"rect", [](Client& c, UId g, URect b, int32_t v) { UGRAFDRAWRECT(c, g, &b, v); }, true},
        {"roundrect", [](Client& c, UId g, URect b, int32_t v) { UGRAFDRAWROUNDRECT(c, g, &b, 18, 14, v); }, true},
        {"ellipse", [](Client& c, UId g, URect b, int32_t v) { UGRAFDRAWELLIPSE(c, g, &b, v); }, true},
        {"polygon",
         [](Client& c, UId g, URect b, int32_t v) {
             const int16_t cx = (b.left + b.right) / 2;
             UPoint points[] = {{cx, b.top}, {b.right, static_cast<int16_t>(b.bottom - 8)},
                                {static_cast<int16_t>(cx + 4), static_cast<int16_t>(b.top + 20)},
                                {b.left, b.bottom}, {static_cast<int16_t>(b.left + 3), static_cast<int16_t>(b.top + 9)}};
             UId poly = UGRAFCREATEPOLY(c, points, 5, 0, 1);
             UGRAFDRAWPOLY(c, g, poly, v);
             UGRAFRELEASE(c, poly);
         },
         true},
        {"lines",
         [](Client& c, UId g, URect b, int32_t) {
             UGRAFMOVETO(c, g, b.left, b.top);
             UGRAFDRAWLINETO(c, g, b.right, b.bottom, 0);
             UGRAFDRAWLINE(c, g, -20, -37, 0);
             UGRAFDRAWLINETO(c, g, b.left, b.bottom - 5, 0);
         },
         false},
        {"multiline",
         [](Client& c, UId g, URect b, int32_t) {
             UPoint points[] = {{b.left, b.top}, {b.right, static_cast<int16_t>(b.top + 10)},
                                {b.left, static_cast<int16_t>(b.top + 25)}, {b.right, static_cast<int16_t>(b.top + 30)},
                                {static_cast<int16_t>(b.left + 10), b.bottom}};
             UGRAFDRAWMULTILINE(c, g, points, 5);
         },
         false},
        {"arcs",
         [](Client& c, UId g, URect b, int32_t) {
             UGRAFDRAWANGLEARC(c, g, &b, 30 * 65536, 200 * 65536);
             URect inner{static_cast<int16_t>(b.left + 10), static_cast<int16_t>(b.top + 10),
                         static_cast<int16_t>(b.right - 10), static_cast<int16_t>(b.bottom - 10)};
             UGRAFDRAWPTARC(c, g, &inner, UPoint{inner.right, inner.top}, UPoint{inner.left, inner.bottom});
         },
         false},
    };
    return cases;
}

URect boxFor(size_t column, int row) {
    return URect{static_cast<int16_t>(6 + 50 * column), static_cast<int16_t>(8 + 66 * row),
                 static_cast<int16_t>(50 + 50 * column), static_cast<int16_t>(60 + 66 * row)};
}

TEST_F(Shapes, EveryVerbDrawnTwiceInvertingRestoresEveryPixel) {
    struct Setting {
        UFixed scale;
        int32_t width;
    };
    for (const Setting s : {Setting{0x10000, 1}, Setting{0x10000, 3}, Setting{kThreeQuarters, 1},
                            Setting{kThreeQuarters, 3}}) {
        for (const DrawCase& d : drawCases()) {
            for (int32_t verb : {uverb::Frame, uverb::Paint, uverb::Fill, uverb::Invert}) {
                if (!d.takesVerb && verb != uverb::Frame) continue;
                SCOPED_TRACE(std::string(d.name) + " verb " + std::to_string(verb) + " width " +
                             std::to_string(s.width) + " scale " + std::to_string(s.scale));
                Scale(0x10000);
                Background();
                Scale(s.scale);
                Pen(s.width, ugrafmode::NotXor, kBlack);
                Fill(ugrafmode::NotXor, kBlack);
                const std::vector<uint32_t> before = Pixels();
                d.draw(c, graf, URect{20, 20, 120, 110}, verb);
                ASSERT_EQ(c.code, 0);
                const std::vector<uint32_t> once = Pixels();
                EXPECT_NE(once, before) << "the first draw changed nothing";
                d.draw(c, graf, URect{20, 20, 120, 110}, verb);
                EXPECT_EQ(Pixels(), before);
            }
        }
    }
}

// One picture per verb: every shape with pen widths 1 (top row) and 3.
TEST_F(Shapes, EachVerbAtPenWidthsOneAndThree) {
    struct VerbCase {
        int32_t verb;
        const char* name;
    };
    for (const VerbCase v : {VerbCase{uverb::Frame, "frame"}, VerbCase{uverb::Paint, "fill"},
                             VerbCase{uverb::PaintFrame, "paint"}, VerbCase{uverb::Erase, "erase"},
                             VerbCase{uverb::Invert, "invert"}}) {
        SCOPED_TRACE(v.name);
        Close();
        Open(360, 140);
        // A grey ground shows erasing and inverting.
        Fill(ugrafmode::Copy, UGrafColor{0xC0, 0xC0, 0xC0, 0});
        URect all{0, 0, 360, 140};
        UGRAFDRAWRECT(c, graf, &all, uverb::Paint);
        Fill(ugrafmode::Copy, kRed);
        Back(kYellow);
        for (int row = 0; row < 2; ++row) {
            Pen(row == 0 ? 1 : 3, ugrafmode::Copy, kBlue);
            for (size_t i = 0; i < drawCases().size(); ++i) {
                const DrawCase& d = drawCases()[i];
                if (!d.takesVerb && v.verb != uverb::Frame) continue;
                d.draw(c, graf, boxFor(i, row), v.verb);
            }
        }
        EXPECT_MATCHES_GOLDEN(std::string("shapes-") + v.name, Image());
    }
}

TEST_F(Shapes, DashedAndDottedPensRestartAtEachCall) {
    Close();
    Open(120, 40);
    Pen(1, ugrafmode::Copy, kBlack, ugrafstyle::Styled, 1);
    UGRAFMOVETO(c, graf, 0, 5);
    UGRAFDRAWLINETO(c, graf, 30, 5, 0);
    Pen(1, ugrafmode::Copy, kBlack, ugrafstyle::Styled, 2);
    UGRAFMOVETO(c, graf, 0, 10);
    UGRAFDRAWLINETO(c, graf, 30, 10, 0);
    const std::vector<uint32_t> p = Pixels();
    std::string dashed, dotted;
    for (int x = 0; x < 30; ++x) {
        dashed += p[5 * width + x] == 0xFF000000u ? '#' : '.';
        dotted += p[10 * width + x] == 0xFF000000u ? '#' : '.';
    }
    EXPECT_EQ(dashed, "####..####..####..####..####..");
    EXPECT_EQ(dotted, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.");
}

// A styled pen frames a shape as it draws the lines that trace the same
// outline: a rectangle as the closed polyline through its corner pixels, a
// polygon as its points joined up, an ellipse as its whole arc, a rounded
// rectangle as the ellipse when its oval fills the box and as the rectangle
// when it has none.
TEST_F(Shapes, StyledPensFrameShapesAsTheyDrawTheirLines) {
    const URect b{7, 5, 71, 45};
    auto polyline = [&](std::vector<UPoint> points) {
        points.push_back(points.front());
        UGRAFDRAWMULTILINE(c, graf, points.data(), static_cast<int32_t>(points.size()));
    };
    auto corners = [&] { polyline({{b.left, b.top}, {int16_t(b.right - 1), b.top}, {int16_t(b.right - 1), int16_t(b.bottom - 1)}, {b.left, int16_t(b.bottom - 1)}}); };
    const std::vector<UPoint> star = {{40, 3}, {70, 30}, {44, 22}, {8, 44}, {12, 12}};
    struct Case {
        const char* name;
        std::function<void()> frame, lines;
    };
    const std::vector<Case> cases = {
        {"rect", [&] { UGRAFDRAWRECT(c, graf, &b, uverb::Frame); }, corners},
        {"polygon",
         [&] {
             UId poly = UGRAFCREATEPOLY(c, star.data(), static_cast<int32_t>(star.size()), 0, 1);
             UGRAFDRAWPOLY(c, graf, poly, uverb::Frame);
             UGRAFRELEASE(c, poly);
         },
         [&] { polyline(star); }},
        {"ellipse", [&] { UGRAFDRAWELLIPSE(c, graf, &b, uverb::Frame); },
         [&] { UGRAFDRAWANGLEARC(c, graf, &b, 0, 360 * 65536); }},
        {"roundrect with the whole oval", [&] { UGRAFDRAWROUNDRECT(c, graf, &b, 64, 40, uverb::Frame); },
         [&] { UGRAFDRAWANGLEARC(c, graf, &b, 0, 360 * 65536); }},
        {"roundrect without an oval", [&] { UGRAFDRAWROUNDRECT(c, graf, &b, 0, 0, uverb::Frame); }, corners},
    };
    Close();
    Open(80, 50);
    for (const Case& k : cases) {
        for (int32_t lineStyle : {1, 2}) {
            SCOPED_TRACE(std::string(k.name) + (lineStyle == 1 ? " dashed" : " dotted"));
            Pen(1, ugrafmode::Copy, kBlack, ugrafstyle::Styled, lineStyle);
            URect all{0, 0, 80, 50};
            UGRAFDRAWRECT(c, graf, &all, uverb::Erase);
            k.lines();
            const std::vector<uint32_t> lines = Pixels();
            UGRAFDRAWRECT(c, graf, &all, uverb::Erase);
            k.frame();
            ASSERT_EQ(c.code, 0);
            EXPECT_EQ(Pixels(), lines);
        }
    }
}

// A rounded rectangle's sides are dashed as lines are, its corners as arcs,
// the pattern running on round it; and every dashed frame, thin or thick,
// keeps only pixels of its solid frame.
TEST_F(Shapes, StyledFramesKeepThePatternAlongStraightSides) {
    Close();
    Open(100, 60);
    const URect b{5, 5, 95, 55};
    auto row = [&](int y, int from, int to) {
        const std::vector<uint32_t> p = Pixels();
        std::string s;
        for (int x = from; x < to; ++x) s += p[y * width + x] == 0xFF000000u ? '#' : '.';
        return s;
    };
    auto column = [&](int x, int from, int to) {
        const std::vector<uint32_t> p = Pixels();
        std::string s;
        for (int y = from; y < to; ++y) s += p[y * width + x] == 0xFF000000u ? '#' : '.';
        return s;
    };
    URect all{0, 0, 100, 60};
    Pen(1, ugrafmode::Copy, kBlack, ugrafstyle::Styled, 2);
    UGRAFDRAWROUNDRECT(c, graf, &b, 20, 16, uverb::Frame);
    // The straight part of the top runs from x 15 to 84, of the left side from y 13 to 46.
    const std::string top = row(5, 16, 84), left = column(5, 14, 46);
    for (size_t i = 1; i < top.size(); ++i) EXPECT_NE(top[i], top[i - 1]) << "top at " << i << ": " << top;
    for (size_t i = 1; i < left.size(); ++i) EXPECT_NE(left[i], left[i - 1]) << "left at " << i << ": " << left;
    UGRAFDRAWRECT(c, graf, &all, uverb::Erase);
    Pen(1, ugrafmode::Copy, kBlack, ugrafstyle::Styled, 1);
    UGRAFDRAWROUNDRECT(c, graf, &b, 20, 16, uverb::Frame);
    const std::string dashes = row(54, 16, 84);
    EXPECT_NE(dashes.find("####..####..####"), std::string::npos) << dashes;
    EXPECT_EQ(dashes.find("#####"), std::string::npos) << dashes;
    EXPECT_EQ(dashes.find("..."), std::string::npos) << dashes;

    for (int32_t w : {1, 3}) {
        for (const DrawCase& d : drawCases()) {
            if (!d.takesVerb) continue;
            SCOPED_TRACE(std::string(d.name) + " width " + std::to_string(w));
            UGRAFDRAWRECT(c, graf, &all, uverb::Erase);
            Pen(w, ugrafmode::Copy, kBlack);
            d.draw(c, graf, URect{4, 4, 90, 56}, uverb::Frame);
            const std::vector<uint32_t> solid = Pixels();
            UGRAFDRAWRECT(c, graf, &all, uverb::Erase);
            Pen(w, ugrafmode::Copy, kBlack, ugrafstyle::Styled, 1);
            d.draw(c, graf, URect{4, 4, 90, 56}, uverb::Frame);
            const std::vector<uint32_t> dashed = Pixels();
            size_t kept = 0, all = 0;
            for (size_t i = 0; i < solid.size(); ++i) {
                if (solid[i] == 0xFF000000u) ++all;
                if (dashed[i] != 0xFF000000u) continue;
                ++kept;
                ASSERT_EQ(solid[i], 0xFF000000u) << "a dash outside the frame at " << i % width << "," << i / width;
            }
            // Four of every six pixels along the outline.
            EXPECT_GT(kept, all / 2);
            EXPECT_LT(kept, all * 5 / 6);
        }
    }
}

// Dotted and dashed frames, thin and thick, drawn twice in the inverting
// mode restore every pixel, at full and at reduced scale.
TEST_F(Shapes, StyledFramesDrawnTwiceInvertingRestoreEveryPixel) {
    for (const UFixed scale : {UFixed(0x10000), kThreeQuarters}) {
        for (int32_t w : {1, 3}) {
            for (const DrawCase& d : drawCases()) {
                if (!d.takesVerb) continue;
                SCOPED_TRACE(std::string(d.name) + " width " + std::to_string(w) + " scale " + std::to_string(scale));
                Scale(0x10000);
                Background();
                Scale(scale);
                const std::vector<uint32_t> before = Pixels();
                Pen(w, ugrafmode::NotXor, kBlack);
                d.draw(c, graf, URect{20, 20, 120, 110}, uverb::Frame);
                const std::vector<uint32_t> solid = Pixels();
                d.draw(c, graf, URect{20, 20, 120, 110}, uverb::Frame);
                Pen(w, ugrafmode::NotXor, kBlack, ugrafstyle::Styled, 2);
                d.draw(c, graf, URect{20, 20, 120, 110}, uverb::Frame);
                ASSERT_EQ(c.code, 0);
                const std::vector<uint32_t> once = Pixels();
                EXPECT_NE(once, before) << "the first draw changed nothing";
                EXPECT_NE(once, solid) << "the dotted frame came out solid";
                d.draw(c, graf, URect{20, 20, 120, 110}, uverb::Frame);
                EXPECT_EQ(Pixels(), before);
            }
        }
    }
}

// Every shape framed with dashed pens (top rows) and dotted ones, at widths 1
// and 3.
TEST_F(Shapes, StyledFramesPicture) {
    Close();
    Open(210, 270);
    Fill(ugrafmode::Copy, UGrafColor{0xC0, 0xC0, 0xC0, 0});
    URect all{0, 0, 210, 270};
    UGRAFDRAWRECT(c, graf, &all, uverb::Paint);
    int row = 0;
    for (int32_t lineStyle : {1, 2}) {
        for (int32_t w : {1, 3}) {
            Pen(w, ugrafmode::Copy, kBlue, ugrafstyle::Styled, lineStyle);
            for (size_t i = 0; i < 4; ++i) drawCases()[i].draw(c, graf, boxFor(i, row), uverb::Frame);
            ++row;
        }
    }
    ASSERT_EQ(c.code, 0);
    EXPECT_MATCHES_GOLDEN("shapes-styled-frames", Image());
}

TEST_F(Shapes, PatternBrushesTileFromTheDeviceOriginAndAreNeverScaled) {
    // Row r holds one pixel at column r: a diagonal, each row doubled into its word.
    uint16_t rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = static_cast<uint16_t>((0x80 >> r) * 0x0101);
    UId brush = UGRAFCREATEMONOPATTERN(c, 8, 8, rows, 0, 4);
    ASSERT_NE(brush, 0u);
    for (UFixed scale : {0x10000, kThreeQuarters, 0x20000}) {
        SCOPED_TRACE(scale);
        Scale(0x10000);
        Fill(ugrafmode::Copy, UGrafColor{255, 255, 255, 0});
        URect all{0, 0, 360, 140};
        UGRAFDRAWRECT(c, graf, &all, uverb::Paint);
        Scale(scale);
        ASSERT_TRUE(UGRAFSETORIGIN(c, graf, -13, -7));
        Back(kYellow);
        Fill(ugrafmode::Copy, kBlue, brush);
        URect box{3, 5, 90, 70};
        ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &box, uverb::Paint));
        ASSERT_TRUE(UGRAFSETORIGIN(c, graf, 0, 0));
        const std::vector<uint32_t> p = Pixels();
        int checked = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t v = p[static_cast<size_t>(y) * width + x];
                if (v == 0xFFFFFFFFu) continue;  // outside the box
                const bool set = (x % 8) == (y % 8);
                ASSERT_EQ(v, set ? 0xFF2040C0u : 0xFFFCF305u) << x << "," << y;
                ++checked;
            }
        }
        EXPECT_GT(checked, 500);
    }
    UGRAFRELEASE(c, brush);
}

TEST_F(Shapes, BadGrafsAndObjectsAreRefused) {
    URect box{0, 0, 10, 10};
    EXPECT_FALSE(UGRAFDRAWELLIPSE(c, 0, &box, uverb::Paint));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    EXPECT_FALSE(UGRAFDRAWPOLY(c, graf, 0x12345, uverb::Paint));
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    UPoint points[] = {{0, 0}, {5, 5}, {0, 9}};
    UId poly = UGRAFCREATEPOLY(c, points, 3, 0, 1);
    ASSERT_NE(poly, 0u);
    UGRAFRELEASE(c, poly);
    EXPECT_EQ(c.code, 0);
    EXPECT_FALSE(UGRAFDRAWPOLY(c, graf, poly, uverb::Paint));
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    UGRAFRELEASE(c, poly);
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    EXPECT_EQ(UGRAFCREATEPOLY(c, points, 0, 0, 1), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEPOLY(c, nullptr, 3, 0, 1), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
}

TEST_F(Shapes, OriginsAndConversionsKeepTheirWidth) {
    Scale(kThreeQuarters);
    ASSERT_TRUE(UGRAFSETORIGIN(c, graf, 40000, -3));
    UPoint origin{};
    EXPECT_FALSE(UGRAFGETORIGIN(c, graf, &origin));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    ASSERT_TRUE(UGRAFSETORIGIN(c, graf, 100, -4));
    ASSERT_TRUE(UGRAFGETORIGIN(c, graf, &origin));
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, -4);
    // Logical to device and back at 3/4.
    URect r{100, -4, 140, 36};
    ASSERT_TRUE(UGRAFCONVERTRECTCOORD(c, graf, &r, 1, 2));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 30);
    ASSERT_TRUE(UGRAFCONVERTRECTCOORD(c, graf, &r, 1, 1));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 140);
    UPoint p{104, 0};
    ASSERT_TRUE(UGRAFCONVERTPTCOORD(c, graf, &p, 1, 2));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 3);
}

TEST_F(Shapes, APolygonMovedPastThe16BitRangeStopsAtItsEnd) {
    // Device x = logical x - 32600: the polygon's band shows from device 0.
    ASSERT_TRUE(UGRAFSETORIGIN(c, graf, 32600, 0));
    UPoint points[] = {{32600, 10}, {32700, 10}, {32700, 50}, {32600, 50}};
    const UId poly = UGRAFCREATEPOLY(c, points, 4, 0, 1);
    ASSERT_NE(poly, 0u);
    ASSERT_TRUE(UGRAFOFFSETPOLY(c, poly, 100, 0));
    Fill(ugrafmode::Copy, kBlack);
    ASSERT_TRUE(UGRAFDRAWPOLY(c, graf, poly, uverb::Paint));
    UGRAFRELEASE(c, poly);
    const std::vector<uint32_t> p = Pixels();
    const auto at = [&](int x, int y) { return p[static_cast<size_t>(y * width + x)]; };
    // From 32,700 to the last x a point can name, not wrapped round to the
    // far left.
    EXPECT_EQ(at(130, 30), 0xFF000000u);
    EXPECT_EQ(at(165, 30), 0xFF000000u);
    EXPECT_EQ(at(50, 30), 0xFFFFFFFFu);
    EXPECT_EQ(at(200, 30), 0xFFFFFFFFu);
}

}  // namespace
