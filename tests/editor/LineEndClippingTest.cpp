// Fitting a line's end onto its symbol's outline: the band along a segment,
// the pixel search, and where the end point comes to rest.

#include "editor/LineEndClipping.h"

#include <gtest/gtest.h>

#include "platform/toolkit/TestSeams.h"
#include "tests/editor/SymbolFixture.h"
#include "tests/support/SeamFiles.h"

namespace {

class LineEnds : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        OpenBitmap(200, 200);
    }

    // The debug boxes shown so far, by their text.
    std::vector<std::string> DebugBoxes() const {
        std::vector<std::string> texts;
        for (const auto& line : seams.lines())
            if (line.size() >= 4 && line[0] == "msgbox" && line[2] == "Debug") texts.push_back(line[3]);
        return texts;
    }

    SeamFiles seams;
};

TEST(LineEndGeometry, ScanDirectionPointsFromTheNeighbourToTheEnd) {
    const struct {
        QDPoint end, neighbour;
        int16_t x, y;
    } cases[] = {
        {{10, 10}, {0, 0}, 1, 1},   {{0, 0}, {10, 10}, -1, -1}, {{0, 10}, {10, 0}, 1, -1},
        {{10, 0}, {0, 10}, -1, 1},  {{5, 5}, {5, 5}, -1, -1},
    };
    for (const auto& k : cases) {
        const QDPoint segment[2] = {k.end, k.neighbour};
        const UPoint d = ScanDirection(segment);
        EXPECT_EQ(d.x, k.x);
        EXPECT_EQ(d.y, k.y);
    }
}

TEST(LineEndGeometry, ASearchRectangleIsClampedIntoTheFrame) {
    OMObjectRec obj{};
    obj.bounds = QDRect{10, 20, 50, 80};  // top, left, bottom, right
    const struct {
        URect in, out;
    } cases[] = {
        {{0, 0, 200, 200}, {20, 10, 80, 50}},
        {{30, 20, 40, 30}, {30, 20, 40, 30}},
        {{90, 60, 100, 70}, {80, 50, 80, 50}},
        // Clamping that crosses the sides puts them back in order.
        {{100, 60, 0, 0}, {20, 10, 80, 50}},
    };
    for (const auto& k : cases) {
        URect r = k.in;
        ClampRectToFrame(r, &obj);
        EXPECT_EQ(r.left, k.out.left);
        EXPECT_EQ(r.top, k.out.top);
        EXPECT_EQ(r.right, k.out.right);
        EXPECT_EQ(r.bottom, k.out.bottom);
    }
}

TEST_F(LineEnds, TheBandAlongASegment) {
    SKIP_WITHOUT_REGIONS();
    const struct {
        QDPoint a, b;
        UPoint inside[2], outside[2];
    } cases[] = {
        {{20, 10}, {20, 90}, {{10, 20}, {89, 20}}, {{50, 23}, {95, 20}}},
        {{10, 30}, {90, 30}, {{30, 10}, {30, 89}}, {{33, 50}, {30, 95}}},
        {{10, 10}, {90, 90}, {{50, 50}, {14, 13}}, {{60, 50}, {50, 60}}},
        {{10, 90}, {90, 10}, {{50, 49}, {69, 29}}, {{60, 60}, {40, 40}}},
    };
    for (const auto& k : cases) {
        const UId band = LineRegion(k.a, k.b, Graf());
        ASSERT_NE(band, 0u);
        for (const UPoint& p : k.inside) EXPECT_TRUE(UGRAFPTINRGN(c, band, p)) << p.x << "," << p.y;
        for (const UPoint& p : k.outside) EXPECT_FALSE(UGRAFPTINRGN(c, band, p)) << p.x << "," << p.y;
        UGRAFRELEASE(c, band);
    }
    EXPECT_TRUE(DebugBoxes().empty());
}

TEST_F(LineEnds, ABandThatCannotBeMadeIsReported) {
    if (!RegionsPending()) {
        toolkit::testing::setFailureSetting("UGRAFCREATEPOLYRGN:8196");
        toolkit::testing::resetFailureCounts();
    }
    const UId band = LineRegion(QDPoint{0, 0}, QDPoint{10, 10}, Graf());
    toolkit::testing::setFailureSetting(nullptr);
    if (RegionsPending()) {
        EXPECT_EQ(band, 0u);
        EXPECT_EQ(DebugBoxes(), std::vector<std::string>{"Empty Line Region"});
    } else {
        // The thinnest band was refused: the next width serves.
        EXPECT_NE(band, 0u);
        EXPECT_TRUE(DebugBoxes().empty());
        UGRAFRELEASE(c, band);
    }
}

TEST_F(LineEnds, TheSearchStopsOneStepPastTheHit) {
    SKIP_WITHOUT_REGIONS();
    const URect box{10, 10, 20, 20};
    const UId region = UGRAFCREATERECTRGN(c, Graf(), &box);
    const URect area{0, 0, 30, 30};
    UPoint p{0, 15};
    EXPECT_TRUE(HitPointInRegion(p, region, area, true, UPoint{1, 1}));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 16);
    // Walking the other way first finds it on the mirror pass.
    p = UPoint{0, 15};
    EXPECT_TRUE(HitPointInRegion(p, region, area, true, UPoint{-1, 1}));
    EXPECT_EQ(p.x, 11);
    // Columns instead of rows.
    p = UPoint{15, 0};
    EXPECT_TRUE(HitPointInRegion(p, region, area, false, UPoint{1, 1}));
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 11);
    // Nothing within the rectangle: not found.
    p = UPoint{0, 0};
    EXPECT_FALSE(HitPointInRegion(p, region, URect{0, 0, 9, 9}, true, UPoint{1, 1}));
    UGRAFRELEASE(c, region);
}

TEST_F(LineEnds, AnEndComesToRestOnTheOutline) {
    SKIP_WITHOUT_REGIONS();
    const int16_t box = AddObject(4, QDRect{40, 40, 80, 100});

    // From the left, level: the end stops at the left side, the segment
    // stays level.
    QDPoint level[2] = {{60, 70}, {60, 0}};
    CorrectOneSide(Obj(box), level, Graf());
    EXPECT_GE(level[0].h, 40);
    EXPECT_LE(level[0].h, 41);
    EXPECT_EQ(level[0].v, level[1].v);

    // From above, upright: the neighbour moves sideways with the end.
    QDPoint upright[2] = {{60, 70}, {10, 70}};
    CorrectOneSide(Obj(box), upright, Graf());
    EXPECT_GE(upright[0].v, 40);
    EXPECT_LE(upright[0].v, 41);
    EXPECT_EQ(upright[0].h, upright[1].h);

    // A segment that misses the symbol ends on its frame, at the end point
    // clamped into it.
    QDPoint wide[2] = {{20, 150}, {20, 200}};
    CorrectOneSide(Obj(box), wide, Graf());
    EXPECT_EQ(wide[0].h, 100);
    EXPECT_EQ(wide[0].v, 40);
    EXPECT_EQ(wide[1].v, 40);
    EXPECT_TRUE(imgEqualRect(Obj(box)->bounds, QDRect{40, 40, 80, 100}));
    EXPECT_TRUE(DebugBoxes().empty());

    // An oval: the end lands where the band meets the ellipse.
    const int16_t oval = AddObject(6, QDRect{40, 40, 80, 100});
    QDPoint toOval[2] = {{60, 70}, {60, 0}};
    CorrectOneSide(Obj(oval), toOval, Graf());
    EXPECT_GE(toOval[0].h, 40);
    EXPECT_LE(toOval[0].h, 42);
}

TEST_F(LineEnds, AFailureOnTheWayIsReportedAndPassedOn) {
    const int16_t box = AddObject(4, QDRect{40, 40, 80, 100});
    DestroySymbolManager();
    QDPoint segment[2] = {{60, 70}, {60, 0}};
    EXPECT_EQ(FailureOf([&] { CorrectOneSide(Obj(box), segment, Graf()); }), -1);
    const auto boxes = DebugBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "We failed trying to reroute a manual line");
    EXPECT_EQ(segment[0].h, 70) << "the end stays where it was";
}

}  // namespace
