// Regions, clips and rectangle routines through the toolkit: regions hold the
// pixels their shapes fill, combine, grow and shrink, answer point tests and
// draw with every verb; clips confine drawing and never leave the base clip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Raster.h"
#include "tests/platform/InstanceFixture.h"

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;
namespace raster = toolkit::raster;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

bool sameRect(const URect& a, const URect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A rectangle to pass where a call takes a pointer to one.
struct RectArg {
    URect r;
    operator const URect*() const { return &r; }
};
RectArg ToRect(int16_t left, int16_t top, int16_t right, int16_t bottom) { return RectArg{{left, top, right, bottom}}; }

PixelSet pixelsOf(const raster::SpanSet& s) {
    PixelSet out;
    for (const raster::Span& span : s.spans) {
        for (int x = span.x0; x < span.x1; ++x) out.insert({x, span.y});
    }
    return out;
}

class Regions : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        app = MakeApp();
        ASSERT_NE(app, 0u);
        UMSGSEND(c, app, umsg::Show, 1, 1);
        window = Ready({0, 0, 240, 180});
        graf = UWNDOPENDC(c, window, 1);
        ASSERT_NE(graf, 0u);
    }
    void TearDown() override {
        Client ignored;
        for (UId g : grafs) UWNDCLOSEDC(ignored, 0, g, 0);
        UWNDCLOSEDC(ignored, window, graf, 0);
        for (UId r : regions) toolkit::releaseGrafObject(r);
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
    }

    UId Ready(URect frame, const UCanvasRec* canvas = nullptr) {
        UId w = MakeWindow(app, frame, 0x301E, canvas);
        UMSGSEND(c, w, umsg::Show, 1, 1);
        Drain();
        return w;
    }

    // Keeps the region for release at the end.
    UId Keep(UId region) {
        if (region) regions.push_back(region);
        return region;
    }

    UId RectRgn(int16_t l, int16_t t, int16_t r, int16_t b) {
        URect rect{l, t, r, b};
        return Keep(UGRAFCREATERECTRGN(c, 0, &rect));
    }

    // The window's pixels after the graf erased everything and drew.
    void Erase(UId g) {
        URect all{-1000, -1000, 1000, 1000};
        UGRAFDRAWRECT(c, g, &all, uverb::Erase);
    }

    PixelSet Black(UId w) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        toolkit::testing::imageSize(w, &width, &height);
        toolkit::testing::imageBytes(w, &pixels);
        PixelSet out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixels[static_cast<size_t>(y) * width + x] == kBlack) out.insert({x, y});
            }
        }
        return out;
    }

    // The pixels of a region by point tests over a box.
    PixelSet Members(UId region, int left, int top, int right, int bottom) {
        PixelSet out;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (UGRAFPTINRGN(c, region, UPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)})) {
                    out.insert({x, y});
                }
            }
        }
        return out;
    }

    void Pen(UId g, UGrafColor colour, int32_t width, int32_t mode = ugrafmode::Copy) {
        UGrafPen pen{ugrafstyle::Solid, 0, mode, colour, 0, width};
        ASSERT_TRUE(UGRAFSETATTRS(c, g, 0, ugrafattr::Pen, 0x3F, &pen));
    }
    void Fill(UId g, UGrafColor colour) {
        UGrafFill fill{ugrafstyle::Solid, 0, ugrafmode::Copy, colour, 0};
        ASSERT_TRUE(UGRAFSETATTRS(c, g, 0, ugrafattr::Fill, 0x1F, &fill));
    }

    UId app = 0, window = 0, graf = 0;
    std::vector<UId> regions, grafs;
};

// --- Making regions -----------------------------------------------------------------

TEST_F(Regions, ARegionHoldsThePixelsItsShapeFills) {
    const URect box{12, 9, 95, 61};
    const UPoint star[] = {{60, 10}, {90, 105}, {10, 45}, {110, 45}, {30, 105}};
    const QPoint starQ[] = {{60, 10}, {90, 105}, {10, 45}, {110, 45}, {30, 105}};
    const QRect boxQ(QPoint(12, 9), QPoint(94, 60));
    struct Case {
        const char* name;
        UId region;
        raster::SpanSet expected;
    };
    std::vector<Case> cases;
    {
        raster::SpanSet s;
        raster::fillRect(boxQ, s);
        cases.push_back({"rect", Keep(UGRAFCREATERECTRGN(c, graf, &box)), s});
    }
    {
        raster::SpanSet s;
        raster::fillRoundRect(boxQ, 25, 25, s);
        cases.push_back({"round rect", Keep(UGRAFCREATEROUNDRECTRGN(c, graf, &box, 25, 25)), s});
    }
    {
        raster::SpanSet s;
        raster::fillEllipse(boxQ, s);
        cases.push_back({"ellipse", Keep(UGRAFCREATEELLIPSERGN(c, 0, &box)), s});
    }
    {
        raster::SpanSet s;
        raster::fillPolygon(starQ, 5, false, s);
        cases.push_back({"star alternate", Keep(UGRAFCREATEPOLYRGN(c, 0, star, 5, 0, 0)), s});
    }
    {
        raster::SpanSet s;
        raster::fillPolygon(starQ, 5, true, s);
        cases.push_back({"star winding", Keep(UGRAFCREATEPOLYRGN(c, graf, star, 5, 2, 0)), s});
    }
    for (const Case& k : cases) {
        ASSERT_NE(k.region, 0u) << k.name;
        const PixelSet expected = pixelsOf(k.expected);
        EXPECT_EQ(Members(k.region, 0, 0, 130, 180), expected) << k.name;
        Erase(graf);
        ASSERT_TRUE(UGRAFDRAWRGN(c, graf, k.region, uverb::Fill)) << k.name;
        EXPECT_EQ(Black(window), expected) << k.name;
    }
    // The rectangle's region is what the rectangle call fills, given either way round.
    Erase(graf);
    UGRAFDRAWRECT(c, graf, &box, uverb::Fill);
    const PixelSet drawn = Black(window);
    const URect reversed{95, 61, 12, 9};
    UId back = Keep(UGRAFCREATERECTRGN(c, 0, &reversed));
    EXPECT_EQ(Members(back, 0, 0, 130, 80), drawn);
    // The winding star has no hole; the alternate one has.
    EXPECT_FALSE(UGRAFPTINRGN(c, cases[3].region, UPoint{60, 55}));
    EXPECT_TRUE(UGRAFPTINRGN(c, cases[4].region, UPoint{60, 55}));
}

TEST_F(Regions, BoundsAndEmptiness) {
    URect r{};
    UId ellipse = Keep(UGRAFCREATEELLIPSERGN(c, 0, ToRect(-40, -30, 41, 31)));
    ASSERT_TRUE(UGRAFGETRECT(c, ellipse, &r));
    EXPECT_TRUE(sameRect(r, URect{-40, -30, 41, 31}));
    EXPECT_FALSE(UGRAFEMPTYRGN(c, ellipse));
    EXPECT_EQ(c.code, 0);

    UId empty = Keep(UGRAFCREATEEMPTYRGN(c, 0));
    ASSERT_NE(empty, 0u);
    r = URect{1, 2, 3, 4};
    ASSERT_TRUE(UGRAFGETRECT(c, empty, &r));
    EXPECT_TRUE(sameRect(r, URect{0, 0, 0, 0}));
    EXPECT_TRUE(UGRAFEMPTYRGN(c, empty));
    // An empty rectangle or a polygon of too few points is an empty region.
    EXPECT_TRUE(UGRAFEMPTYRGN(c, RectRgn(5, 5, 5, 50)));
    const UPoint two[] = {{0, 0}, {10, 10}};
    EXPECT_TRUE(UGRAFEMPTYRGN(c, Keep(UGRAFCREATEPOLYRGN(c, 0, two, 2, 0, 0))));
    EXPECT_TRUE(UGRAFEMPTYRGN(c, Keep(UGRAFCREATEPOLYRGN(c, 0, nullptr, 0, 0, 0))));
    EXPECT_EQ(c.code, 0);
}

// --- Combining, growing, shrinking -------------------------------------------------------

TEST_F(Regions, CombineModes) {
    struct Case {
        int32_t mode;
        int count;            // pixels in the result
        bool low, mid, high;  // (5, 5) only in a, (15, 15) in both, (25, 25) only in b
    };
    const Case cases[] = {
        {1, 100, false, true, false},  // intersection
        {2, 700, true, true, true},    // union
        {3, 600, true, false, true},   // exclusive or
        {4, 300, true, false, false},  // a less b
        {5, 400, true, true, false},   // a copied
    };
    for (const Case& k : cases) {
        // Into a third region, into a itself, into b itself: the same answer.
        for (int into = 0; into < 3; ++into) {
            UId first = RectRgn(0, 0, 20, 20), second = RectRgn(10, 10, 30, 30);
            UId dest = into == 0 ? Keep(UGRAFCREATEEMPTYRGN(c, 0)) : into == 1 ? first : second;
            ASSERT_TRUE(UGRAFCOMBINERGN(c, dest, first, second, k.mode)) << k.mode;
            EXPECT_EQ(static_cast<int>(Members(dest, -2, -2, 33, 33).size()), k.count) << k.mode << " into " << into;
            EXPECT_EQ(UGRAFPTINRGN(c, dest, UPoint{5, 5}), k.low) << k.mode;
            EXPECT_EQ(UGRAFPTINRGN(c, dest, UPoint{15, 15}), k.mid) << k.mode;
            EXPECT_EQ(UGRAFPTINRGN(c, dest, UPoint{25, 25}), k.high) << k.mode;
        }
    }
    // A copy needs no second region; an unknown mode leaves the destination alone.
    UId a = RectRgn(0, 0, 20, 20), dest = RectRgn(50, 50, 60, 60);
    ASSERT_TRUE(UGRAFCOMBINERGN(c, dest, a, 0, 5));
    EXPECT_TRUE(UGRAFPTINRGN(c, dest, UPoint{0, 0}));
    dest = RectRgn(50, 50, 60, 60);
    EXPECT_FALSE(UGRAFCOMBINERGN(c, dest, a, a, 6));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    EXPECT_TRUE(UGRAFPTINRGN(c, dest, UPoint{55, 55}));
    EXPECT_FALSE(UGRAFPTINRGN(c, dest, UPoint{5, 5}));
}

// Shapes of one size are rasterised once and moved: wherever a shape lies,
// even at the ends of the plane, it holds the pixels its fill paints there.
TEST_F(Regions, ShapesMovedIntoPlaceHoldThePixelsMadeInPlace) {
    const QPoint star[] = {{30, 0}, {45, 48}, {0, 18}, {60, 18}, {12, 48}};
    const QPoint places[] = {{0, 0}, {7, 3}, {-1000, 517}, {-32768, -32768}, {32767 - 61, 32767 - 49}, {3, -9}};
    enum Kind { kEllipse, kRound, kRoundOther, kAlternate, kWinding };
    for (int kind = kEllipse; kind <= kWinding; ++kind) {
        for (const QPoint& at : places) {
            const QRect box(at, QSize(61, 49));
            URect u{static_cast<int16_t>(box.left()), static_cast<int16_t>(box.top()),
                    static_cast<int16_t>(box.right() + 1), static_cast<int16_t>(box.bottom() + 1)};
            UPoint points[5];
            QPoint placed[5];
            for (int i = 0; i < 5; ++i) {
                placed[i] = star[i] + at;
                points[i] = UPoint{static_cast<int16_t>(placed[i].x()), static_cast<int16_t>(placed[i].y())};
            }
            raster::SpanSet expected;
            UId region = 0;
            switch (kind) {
            case kEllipse:
                raster::fillEllipse(box, expected);
                region = Keep(UGRAFCREATEELLIPSERGN(c, 0, &u));
                break;
            case kRound:
                raster::fillRoundRect(box, 25, 25, expected);
                region = Keep(UGRAFCREATEROUNDRECTRGN(c, 0, &u, 25, 25));
                break;
            case kRoundOther:  // the same box with other corners
                raster::fillRoundRect(box, 40, 12, expected);
                region = Keep(UGRAFCREATEROUNDRECTRGN(c, 0, &u, 40, 12));
                break;
            case kAlternate:
            case kWinding:
                raster::fillPolygon(placed, 5, kind == kWinding, expected);
                region = Keep(UGRAFCREATEPOLYRGN(c, 0, points, 5, kind == kWinding ? 2 : 0, 0));
                break;
            }
            ASSERT_NE(region, 0u);
            const PixelSet pixels = pixelsOf(expected);
            // Drawn, and combined with another region, where it lies.
            Erase(graf);
            ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Fill));
            int width = 0, height = 0;
            toolkit::testing::imageSize(window, &width, &height);
            PixelSet visible;
            for (const Pixel& p : pixels)
                if (p.first >= 0 && p.first < width && p.second >= 0 && p.second < height) visible.insert(p);
            EXPECT_EQ(Black(window), visible) << "shape " << kind << " at " << at.x() << ", " << at.y();
            const UId cut = Keep(UGRAFCREATEEMPTYRGN(c, 0));
            ASSERT_TRUE(UGRAFCOMBINERGN(c, cut, region, RectRgn(-32768, -32768, 32767, 32767), 1));
            EXPECT_EQ(Members(cut, at.x(), at.y(), at.x() + 61, at.y() + 49), pixels);
            EXPECT_EQ(Members(region, at.x(), at.y(), at.x() + 61, at.y() + 49), pixels)
                << "shape " << kind << " at " << at.x() << ", " << at.y();
            URect bounds{};
            ASSERT_TRUE(UGRAFGETRECT(c, region, &bounds));
            const QRect b = expected.bounds();
            EXPECT_TRUE(sameRect(bounds, URect{static_cast<int16_t>(b.left()), static_cast<int16_t>(b.top()),
                                               static_cast<int16_t>(b.right() + 1),
                                               static_cast<int16_t>(b.bottom() + 1)}))
                << "shape " << kind << " at " << at.x() << ", " << at.y();
        }
    }
}

// A union of many shapes, made two by two, one at a time or into a third
// region, holds the pixels of all of them: drawn, set as the clip (at scale
// 1 and zoomed), bounded, combined further and tested point by point.
TEST_F(Regions, AUnionOfManyShapesHoldsThePixelsOfAll) {
    std::vector<UId> pairwise, single;
    raster::SpanSet all;
    UId oneByOne = UGRAFCREATEEMPTYRGN(c, 0);
    for (int i = 0; i < 240; ++i) {
        const int x = (i * 37) % 300 - 40, y = (i * 53) % 230 - 30, w = 6 + i % 23, h = 5 + (i * 7) % 19;
        const QRect box(x, y, w, h);
        const URect u{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + w),
                      static_cast<int16_t>(y + h)};
        const QPoint tri[] = {{x, y + h}, {x + w / 2, y}, {x + w, y + h}};
        const UPoint triU[] = {{static_cast<int16_t>(x), static_cast<int16_t>(y + h)},
                               {static_cast<int16_t>(x + w / 2), static_cast<int16_t>(y)},
                               {static_cast<int16_t>(x + w), static_cast<int16_t>(y + h)}};
        raster::SpanSet s;
        for (int copy = 0; copy < 2; ++copy) {
            UId r = 0;
            s.clear();
            switch (i % 4) {
            case 0: raster::fillRect(box, s); r = UGRAFCREATERECTRGN(c, 0, &u); break;
            case 1: raster::fillEllipse(box, s); r = UGRAFCREATEELLIPSERGN(c, 0, &u); break;
            case 2: raster::fillRoundRect(box, 9, 7, s); r = UGRAFCREATEROUNDRECTRGN(c, 0, &u, 9, 7); break;
            default: raster::fillPolygon(tri, 3, false, s); r = UGRAFCREATEPOLYRGN(c, 0, triU, 3, 0, 0); break;
            }
            ASSERT_NE(r, 0u);
            (copy ? single : pairwise).push_back(r);
        }
        all.unite(s);
        // Into the growing region, or the growing region into the new one.
        if (i % 2) {
            ASSERT_TRUE(UGRAFCOMBINERGN(c, oneByOne, oneByOne, single.back(), 2));
            UGRAFRELEASE(c, single.back());
        } else {
            ASSERT_TRUE(UGRAFCOMBINERGN(c, single.back(), oneByOne, single.back(), 2));
            UGRAFRELEASE(c, oneByOne);
            oneByOne = single.back();
        }
    }
    regions.push_back(oneByOne);
    while (pairwise.size() > 1) {
        size_t out = 0;
        for (size_t i = 0; i < pairwise.size(); i += 2) {
            if (i + 1 < pairwise.size()) {
                ASSERT_TRUE(UGRAFCOMBINERGN(c, pairwise[i], pairwise[i], pairwise[i + 1], 2));
                UGRAFRELEASE(c, pairwise[i + 1]);
            }
            pairwise[out++] = pairwise[i];
        }
        pairwise.resize(out);
    }
    const UId twoByTwo = Keep(pairwise.front());
    const UId third = Keep(UGRAFCREATEEMPTYRGN(c, 0));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, third, twoByTwo, oneByOne, 2));
    const PixelSet expected = pixelsOf(all);
    int width = 0, height = 0;
    toolkit::testing::imageSize(window, &width, &height);
    PixelSet inWindow;
    for (const Pixel& p : expected)
        if (p.first >= 0 && p.first < width && p.second >= 0 && p.second < height) inWindow.insert(p);
    const QRect b = all.bounds();
    const URect bounds{static_cast<int16_t>(b.left()), static_cast<int16_t>(b.top()), static_cast<int16_t>(b.right() + 1),
                       static_cast<int16_t>(b.bottom() + 1)};
    URect whole{-1000, -1000, 1000, 1000};
    for (UId region : {twoByTwo, oneByOne, third}) {
        // Before anything asks for its pixels one by one.
        URect got{};
        ASSERT_TRUE(UGRAFGETRECT(c, region, &got));
        EXPECT_TRUE(sameRect(got, bounds));
        EXPECT_FALSE(UGRAFEMPTYRGN(c, region));
        Erase(graf);
        ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Fill));
        EXPECT_EQ(Black(window), inWindow);
        Erase(graf);
        ASSERT_TRUE(UGRAFSETCLIPRGN(c, graf, region));
        UGRAFDRAWRECT(c, graf, &whole, uverb::Fill);
        ASSERT_TRUE(UGRAFSETCLIPRGN(c, graf, 0));
        EXPECT_EQ(Black(window), inWindow);
    }
    // A union wholly in view, drawn again and again.
    {
        const URect e{30, 20, 90, 70};
        raster::SpanSet inView;
        raster::fillEllipse(QRect(QPoint(30, 20), QPoint(89, 69)), inView);
        raster::SpanSet square;
        raster::fillRect(QRect(QPoint(70, 60), QPoint(119, 99)), square);
        inView.unite(square);
        const UId both = Keep(UGRAFCREATEELLIPSERGN(c, 0, &e));
        ASSERT_TRUE(UGRAFCOMBINERGN(c, both, both, RectRgn(70, 60, 120, 100), 2));
        for (int time = 0; time < 2; ++time) {
            Erase(graf);
            ASSERT_TRUE(UGRAFDRAWRGN(c, graf, both, uverb::Fill));
            EXPECT_EQ(Black(window), pixelsOf(inView)) << time;
        }
        EXPECT_EQ(Members(both, 0, 0, 130, 110), pixelsOf(inView));
    }
    // Zoomed in, a union still draws as its pixels taken together do.
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On;
    canvas.hScale = canvas.vScale = 0x30000;
    canvas.extentX = canvas.extentY = 2000;
    canvas.originX = 20;
    canvas.originY = 10;
    UId zoomed = Ready({0, 0, 240, 180}, &canvas);
    UId g = UWNDOPENDC(c, zoomed, 0);
    ASSERT_NE(g, 0u);
    grafs.push_back(g);
    Fill(g, {0, 0, 0, 0});
    const UId settled = Keep(UGRAFCREATEEMPTYRGN(c, 0));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, settled, third, 0, 5));
    (void)UGRAFPTINRGN(c, settled, UPoint{0, 0});
    Erase(g);
    ASSERT_TRUE(UGRAFDRAWRGN(c, g, third, uverb::Fill));
    const PixelSet drawn = Black(zoomed);
    Erase(g);
    ASSERT_TRUE(UGRAFDRAWRGN(c, g, settled, uverb::Fill));
    EXPECT_EQ(Black(zoomed), drawn);
    EXPECT_FALSE(drawn.empty());
    // Combined further, and point by point.
    const UId cut = Keep(UGRAFCREATEEMPTYRGN(c, 0)), rest = Keep(UGRAFCREATEEMPTYRGN(c, 0));
    const UId box = RectRgn(20, 30, 130, 110);
    ASSERT_TRUE(UGRAFCOMBINERGN(c, cut, third, box, 1));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, rest, twoByTwo, box, 4));
    PixelSet inBox, outOfBox;
    for (const Pixel& p : expected) {
        const bool in = p.first >= 20 && p.first < 130 && p.second >= 30 && p.second < 110;
        (in ? inBox : outOfBox).insert(p);
    }
    EXPECT_EQ(Members(cut, -60, -40, 300, 240), inBox);
    EXPECT_EQ(Members(rest, -60, -40, 300, 240), outOfBox);
    for (UId region : {twoByTwo, oneByOne, third}) EXPECT_EQ(Members(region, -60, -40, 300, 240), expected);
}

// A region grown by a great many unions one part at a time is released and
// merged without running out of stack.
TEST_F(Regions, ALongChainOfUnionsIsMergedAndReleased) {
    constexpr int kParts = 100000;
    UId grown = UGRAFCREATEEMPTYRGN(c, 0);
    ASSERT_NE(grown, 0u);
    for (int i = 0; i < kParts; ++i) {
        const int16_t x = static_cast<int16_t>(i % 400 * 2), y = static_cast<int16_t>(i / 400 * 2);
        const URect r{x, y, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1)};
        const UId part = UGRAFCREATERECTRGN(c, 0, &r);
        ASSERT_TRUE(UGRAFCOMBINERGN(c, grown, grown, part, 2));
        UGRAFRELEASE(c, part);
    }
    const UId copy = Keep(UGRAFCREATEEMPTYRGN(c, 0));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, copy, grown, 0, 5));
    UGRAFRELEASE(c, grown);
    EXPECT_TRUE(UGRAFPTINRGN(c, copy, UPoint{798, 498}));
    EXPECT_FALSE(UGRAFPTINRGN(c, copy, UPoint{799, 498}));
    URect got{};
    ASSERT_TRUE(UGRAFGETRECT(c, copy, &got));
    EXPECT_TRUE(sameRect(got, URect{0, 0, 799, 499}));
    // Released while still a chain.
    UId chain = UGRAFCREATEEMPTYRGN(c, 0);
    for (int i = 0; i < kParts; ++i) {
        const URect r{static_cast<int16_t>(i % 300), static_cast<int16_t>(i / 300), static_cast<int16_t>(i % 300 + 1),
                      static_cast<int16_t>(i / 300 + 1)};
        const UId part = UGRAFCREATERECTRGN(c, 0, &r);
        ASSERT_TRUE(UGRAFCOMBINERGN(c, chain, chain, part, 2));
        UGRAFRELEASE(c, part);
    }
    UGRAFRELEASE(c, chain);
    EXPECT_EQ(c.code, 0);
}

TEST_F(Regions, InsetGrowsAndShrinksEachSide) {
    struct Case {
        int32_t dx, dy;
        URect expected;
    };
    const Case cases[] = {
        {2, 3, {12, 13, 28, 37}},   {-2, -3, {8, 7, 32, 43}}, {2, -3, {12, 7, 28, 43}},
        {-2, 3, {8, 13, 32, 37}},   {0, 0, {10, 10, 30, 40}}, {10, 0, {0, 0, 0, 0}},
        {-100000, -100000, {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}},  // the whole plane, no further
        {100000, 0, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        UId r = RectRgn(10, 10, 30, 40);
        ASSERT_TRUE(UGRAFINSETRGN(c, r, k.dx, k.dy));
        URect got{};
        ASSERT_TRUE(UGRAFGETRECT(c, r, &got));
        EXPECT_TRUE(sameRect(got, k.expected)) << k.dx << "," << k.dy << ": " << got.left << " " << got.top << " "
                                               << got.right << " " << got.bottom;
    }
}

TEST_F(Regions, InsetIsSquareDilationAndErosion) {
    // An L with a notch: growing and shrinking it are checked pixel by pixel
    // against the definitions.
    UId shape = RectRgn(10, 10, 40, 20);
    UId leg = RectRgn(10, 20, 18, 45);
    UId notch = RectRgn(25, 10, 27, 14);
    ASSERT_TRUE(UGRAFCOMBINERGN(c, shape, shape, leg, 2));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, shape, shape, notch, 4));
    const PixelSet original = Members(shape, 0, 0, 60, 60);
    for (int d : {1, 2, 3}) {
        for (bool grow : {true, false}) {
            UId copy = Keep(UGRAFCREATEEMPTYRGN(c, 0));
            ASSERT_TRUE(UGRAFCOMBINERGN(c, copy, shape, 0, 5));
            ASSERT_TRUE(UGRAFINSETRGN(c, copy, grow ? -d : d, grow ? -(d + 1) : d + 1));
            PixelSet expected;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 60; ++x) {
                    bool any = false, all = true;
                    for (int j = -(d + 1); j <= d + 1; ++j) {
                        for (int i = -d; i <= d; ++i) {
                            const bool in = original.count({x + i, y + j}) > 0;
                            any = any || in;
                            all = all && in;
                        }
                    }
                    if (grow ? any : all) expected.insert({x, y});
                }
            }
            EXPECT_EQ(Members(copy, 0, 0, 60, 60), expected) << (grow ? "grow " : "shrink ") << d;
        }
    }
}

// --- Point tests --------------------------------------------------------------------------------

TEST_F(Regions, PointTestsFollowTheRegionAsItChanges) {
    UId ring = Keep(UGRAFCREATEELLIPSERGN(c, 0, ToRect(-50, -40, 51, 41)));
    UId hole = Keep(UGRAFCREATEELLIPSERGN(c, 0, ToRect(-30, -20, 31, 21)));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, ring, ring, hole, 4));
    raster::SpanSet outer, inner;
    raster::fillEllipse(QRect(QPoint(-50, -40), QPoint(50, 40)), outer);
    raster::fillEllipse(QRect(QPoint(-30, -20), QPoint(30, 20)), inner);
    outer.subtract(inner);
    EXPECT_EQ(Members(ring, -55, -45, 56, 46), pixelsOf(outer));
    // The same region changed: the answers change with it.
    UId bar = RectRgn(-5, -5, 5, 5);
    EXPECT_FALSE(UGRAFPTINRGN(c, ring, UPoint{0, 0}));
    ASSERT_TRUE(UGRAFCOMBINERGN(c, ring, ring, bar, 2));
    EXPECT_TRUE(UGRAFPTINRGN(c, ring, UPoint{0, 0}));
    ASSERT_TRUE(UGRAFINSETRGN(c, ring, 1, 1));
    EXPECT_TRUE(UGRAFPTINRGN(c, ring, UPoint{0, 0}));
    EXPECT_FALSE(UGRAFPTINRGN(c, ring, UPoint{-5, -5}));
    // Points far away, and regions other than the last one asked about.
    EXPECT_FALSE(UGRAFPTINRGN(c, ring, UPoint{INT16_MIN, INT16_MAX}));
    EXPECT_TRUE(UGRAFPTINRGN(c, bar, UPoint{-5, 4}));
    EXPECT_FALSE(UGRAFPTINRGN(c, bar, UPoint{5, 4}));
    EXPECT_TRUE(UGRAFPTINRGN(c, ring, UPoint{0, 0}));
    EXPECT_EQ(c.code, 0);
}

// --- Drawing regions -------------------------------------------------------------------------------

TEST_F(Regions, DrawingVerbs) {
    UId region = Keep(UGRAFCREATEROUNDRECTRGN(c, graf, ToRect(20, 20, 120, 90), 40, 30));
    const PixelSet inside = Members(region, 0, 0, 240, 180);
    // The frame: the pixels of the region within two pixels (a square) of one outside.
    PixelSet frame;
    for (const Pixel& p : inside) {
        bool edge = false;
        for (int j = -2; j <= 2 && !edge; ++j) {
            for (int i = -2; i <= 2 && !edge; ++i) edge = !inside.count({p.first + i, p.second + j});
        }
        if (edge) frame.insert(p);
    }
    Pen(graf, {0, 0, 0, 0}, 2);
    Erase(graf);
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Frame));
    EXPECT_EQ(Black(window), frame);

    // Fill then frame: the fill inside, the pen on the frame.
    Pen(graf, {255, 0, 0, 0}, 2);
    Fill(graf, {0, 0, 255, 0});
    for (int32_t verb : {uverb::FillFrame, uverb::PaintFrame}) {
        Erase(graf);
        ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, verb));
        for (const Pixel& p : inside) {
            const uint32_t expected = frame.count(p) ? 0xFFFF0000u : 0xFF0000FFu;
            ASSERT_EQ(toolkit::testing::pixelAt(window, p.first, p.second), expected) << verb;
        }
        EXPECT_EQ(toolkit::testing::pixelAt(window, 20, 20), kWhite);  // a rounded corner
    }
    // Fill alone, erase, invert twice, nothing.
    Fill(graf, {0, 0, 0, 0});
    Erase(graf);
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Paint));
    EXPECT_EQ(Black(window), inside);
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Erase));
    EXPECT_TRUE(Black(window).empty());
    std::vector<uint32_t> before, after;
    toolkit::testing::imageBytes(window, &before);
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Invert));
    EXPECT_EQ(Black(window), inside);
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::Invert));
    ASSERT_TRUE(UGRAFDRAWRGN(c, graf, region, uverb::None));
    toolkit::testing::imageBytes(window, &after);
    EXPECT_EQ(after, before);
}

TEST_F(Regions, DrawingMapsTheRegionThroughTheGraf) {
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On | ucanvas::MarginLeft | ucanvas::MarginTop;
    canvas.marginLeft = 20;
    canvas.marginTop = 10;
    canvas.hScale = canvas.vScale = 0x20000;  // 2.0
    canvas.extentX = canvas.extentY = 2000;
    canvas.originX = canvas.originY = 5;
    UId w = Ready({0, 0, 240, 180}, &canvas);
    ASSERT_NE(w, 0u);
    UId g = UWNDOPENDC(c, w, 0);
    ASSERT_NE(g, 0u);
    grafs.push_back(g);
    Fill(g, {0, 0, 0, 0});
    Erase(g);
    UId region = RectRgn(5, 5, 10, 10);  // canvas units: window (20, 10) to (30, 20)
    ASSERT_TRUE(UGRAFDRAWRGN(c, g, region, uverb::Fill));
    const PixelSet drawn = Black(w);
    PixelSet expected;
    for (int y = 10; y < 20; ++y) {
        for (int x = 20; x < 30; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(drawn, expected);
    // The rectangle call on the same graf fills the same pixels.
    Erase(g);
    URect rect{5, 5, 10, 10};
    UGRAFDRAWRECT(c, g, &rect, uverb::Fill);
    EXPECT_EQ(Black(w), drawn);
    // The frame's width is the pen's in device pixels: one pixel for a pen
    // of 1 at any scale, a wider pen following the scale.
    Pen(g, {0, 0, 0, 0}, 1);
    Erase(g);
    ASSERT_TRUE(UGRAFDRAWRGN(c, g, region, uverb::Frame));
    EXPECT_EQ(Black(w).size(), 36u);  // the ring of a 10 x 10 square
    Pen(g, {0, 0, 0, 0}, 2);
    Erase(g);
    ASSERT_TRUE(UGRAFDRAWRGN(c, g, region, uverb::Frame));
    EXPECT_EQ(Black(w).size(), 96u);  // four pixels thick: a 2 x 2 hole
}

// --- Clips -------------------------------------------------------------------------------------------

TEST_F(Regions, ClipsConfineDrawingWithinTheBaseClip) {
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On | ucanvas::MarginLeft | ucanvas::MarginTop;
    canvas.marginLeft = 20;
    canvas.marginTop = 10;
    canvas.hScale = canvas.vScale = 0x10000;
    canvas.extentX = canvas.extentY = 2000;
    UId w = Ready({0, 0, 240, 180}, &canvas);
    UId g = UWNDOPENDC(c, w, 0);
    ASSERT_NE(g, 0u);
    grafs.push_back(g);
    Fill(g, {0, 0, 0, 0});
    Erase(g);
    const uint32_t margin = toolkit::testing::pixelAt(w, 5, 50);
    URect everything{-2000, -2000, 2000, 2000};

    // A clip rectangle in logical units: only it is drawn on.
    URect clip{30, 40, 70, 60};  // window (50, 50) to (90, 70)
    ASSERT_TRUE(UGRAFSETCLIPRECT(c, g, &clip));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    PixelSet expected;
    for (int y = 50; y < 70; ++y) {
        for (int x = 50; x < 90; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(Black(w), expected);

    // Saved as a region, in logical units.
    UId saved = Keep(UGRAFGETCLIPRGN(c, g));
    ASSERT_NE(saved, 0u);
    URect bounds{};
    ASSERT_TRUE(UGRAFGETRECT(c, saved, &bounds));
    EXPECT_TRUE(sameRect(bounds, clip));

    // A clip reaching over the margins still never leaves the base clip.
    ASSERT_TRUE(UGRAFSETCLIPRECT(c, g, &everything));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 5, 50), margin);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 100, 5), margin);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 20, 10), kBlack);
    UId whole = RectRgn(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX);
    ASSERT_TRUE(UGRAFSETCLIPRGN(c, g, whole));
    Erase(g);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 5, 50), margin);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 20, 10), kWhite);

    // The saved clip put back, then the base clip again.
    ASSERT_TRUE(UGRAFSETCLIPRGN(c, g, saved));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    EXPECT_EQ(Black(w), expected);
    ASSERT_TRUE(UGRAFSETCLIPRGN(c, g, 0));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 20, 10), kBlack);
    EXPECT_EQ(toolkit::testing::pixelAt(w, 5, 50), margin);

    // An empty clip draws nothing; a region clip draws just the region.
    Erase(g);
    URect none{10, 10, 10, 30};
    ASSERT_TRUE(UGRAFSETCLIPRECT(c, g, &none));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    EXPECT_TRUE(Black(w).empty());
    UId disc = Keep(UGRAFCREATEELLIPSERGN(c, 0, ToRect(0, 0, 31, 21)));
    ASSERT_TRUE(UGRAFSETCLIPRGN(c, g, disc));
    UGRAFDRAWRECT(c, g, &everything, uverb::Fill);
    PixelSet shifted;
    for (const Pixel& p : Members(disc, 0, 0, 31, 21)) shifted.insert({p.first + 20, p.second + 10});
    EXPECT_EQ(Black(w), shifted);
}

// --- Rectangle routines ----------------------------------------------------------------------------

TEST_F(Regions, InsetRect) {
    struct Case {
        URect in;
        int32_t dx, dy;
        URect out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 2, 3, {2, 3, 8, 7}},
        {{0, 0, 10, 10}, -3, -1, {-3, -1, 13, 11}},
        {{0, 0, 10, 10}, 5, 0, {0, 0, 0, 0}},           // nothing left
        {{4, 4, 4, 4}, -2, -2, {2, 2, 6, 6}},           // an empty rectangle grown
        {{32000, 0, 32700, 10}, -1000, 0, {31000, 0, INT16_MAX, 10}},  // stops at the 16-bit end
        {{-32000, 0, 0, 10}, -100000, 0, {INT16_MIN, 0, INT16_MAX, 10}},
    };
    for (const Case& k : cases) {
        URect r = k.in;
        UGRAFINSETRECT(c, &r, k.dx, k.dy);
        EXPECT_EQ(c.code, 0);
        EXPECT_TRUE(sameRect(r, k.out)) << k.dx << "," << k.dy << ": " << r.left << " " << r.top << " " << r.right
                                        << " " << r.bottom;
    }
    UGRAFINSETRECT(c, nullptr, 1, 1);
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
}

TEST_F(Regions, CombineRect) {
    struct Case {
        URect a, b;
        int32_t mode;
        URect out;
        bool nonEmpty;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 8}, 1, {5, 5, 10, 8}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 1, {0, 0, 0, 0}, false},  // touching is not overlapping
        {{0, 0, 10, 10}, {5, 5, 20, 8}, 2, {0, 0, 20, 10}, true},
        {{0, 0, 10, 10}, {50, 50, 50, 60}, 2, {0, 0, 10, 10}, true},  // an empty one counts for nothing
        {{7, 7, 3, 3}, {50, 50, 60, 60}, 2, {50, 50, 60, 60}, true},
        {{7, 7, 3, 3}, {1, 1, 1, 1}, 2, {0, 0, 0, 0}, false},
    };
    for (const Case& k : cases) {
        URect out{9, 9, 9, 9};
        EXPECT_EQ(UGRAFCOMBINERECT(c, &out, &k.a, &k.b, k.mode), k.nonEmpty) << k.mode;
        EXPECT_TRUE(sameRect(out, k.out)) << k.mode << ": " << out.left << " " << out.top << " " << out.right << " "
                                          << out.bottom;
        // The answer may go into either input.
        URect a = k.a;
        UGRAFCOMBINERECT(c, &a, &a, &k.b, k.mode);
        EXPECT_TRUE(sameRect(a, k.out));
    }
    URect out{}, a{0, 0, 1, 1};
    EXPECT_FALSE(UGRAFCOMBINERECT(c, &out, &a, &a, 3));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    EXPECT_FALSE(UGRAFCOMBINERECT(c, &out, nullptr, &a, 1));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
}

// --- Bad input ----------------------------------------------------------------------------------------

TEST_F(Regions, BadIdsAndInputFailCleanly) {
    UId region = RectRgn(0, 0, 10, 10);
    UId stale = RectRgn(0, 0, 10, 10);
    ASSERT_TRUE(toolkit::releaseGrafObject(stale));
    URect r{};
    // Stale regions and ids of other kinds.
    for (UId bad : {stale, graf, UId(0), UId(0x7FFFFFFF)}) {
        EXPECT_FALSE(UGRAFCOMBINERGN(c, bad, region, region, 2));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFCOMBINERGN(c, region, region, bad, 2));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFINSETRGN(c, bad, 1, 1));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFGETRECT(c, bad, &r));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFEMPTYRGN(c, bad));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFPTINRGN(c, bad, UPoint{1, 1}));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
        EXPECT_FALSE(UGRAFDRAWRGN(c, graf, bad, uverb::Fill));
        EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    }
    EXPECT_FALSE(UGRAFSETCLIPRGN(c, graf, stale));
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    // Bad grafs: a region id is not one; a graf closed is stale.
    UId closed = UWNDOPENDC(c, window, 1);
    ASSERT_TRUE(UWNDCLOSEDC(c, window, closed, 0));
    for (UId bad : {region, closed}) {
        EXPECT_FALSE(UGRAFDRAWRGN(c, bad, region, uverb::Fill));
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_FALSE(UGRAFSETCLIPRECT(c, bad, &r));
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_EQ(UGRAFGETCLIPRGN(c, bad), 0u);
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_FALSE(UGRAFSETCLIPRGN(c, bad, 0));
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_EQ(UGRAFCREATERECTRGN(c, bad, &r), 0u);
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
        EXPECT_EQ(UGRAFCREATEEMPTYRGN(c, bad), 0u);
        EXPECT_EQ(c.code, ustatus::kGrafBadId);
    }
    // Regions that cannot be made.
    const UPoint pts[] = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_EQ(UGRAFCREATERECTRGN(c, 0, nullptr), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEROUNDRECTRGN(c, 0, nullptr, 5, 5), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEELLIPSERGN(c, 0, nullptr), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEPOLYRGN(c, 0, pts, -1, 0, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEPOLYRGN(c, 0, pts, 1 << 30, 0, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEPOLYRGN(c, 0, nullptr, 3, 0, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_EQ(UGRAFCREATEPOLYRGN(c, 0, pts, 3, 7, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafCannotMake);
    EXPECT_NE(Keep(UGRAFCREATEPOLYRGN(c, 0, pts, 3, 1, 0)), 0u);  // the Windows alternate value
    // Null records.
    EXPECT_FALSE(UGRAFGETRECT(c, region, nullptr));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    EXPECT_FALSE(UGRAFSETCLIPRECT(c, graf, nullptr));
    EXPECT_EQ(c.code, ustatus::kGrafBadAttr);
    // A success clears the status.
    EXPECT_TRUE(UGRAFGETRECT(c, region, &r));
    EXPECT_EQ(c.code, 0);
}

}  // namespace
