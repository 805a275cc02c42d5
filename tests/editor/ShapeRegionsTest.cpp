// The regions of the shapes, and the geometry that follows from them: where
// the visible edge lies inside the rectangle, the sizes a symbol may take.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "editor/PolygonalSymbolManager.h"
#include "editor/RegularSymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/SymbolFixture.h"

namespace {

class ShapeRegions : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        OpenBitmap(160, 120);
    }
    void TearDown() override {
        toolkit::testing::setFailureSetting(nullptr);
        SymbolTest::TearDown();
    }

    UId RegionOf(int16_t object) { return LookupSymManager(Obj(object))->GetRgn(Obj(object), Graf()); }
};

TEST(PolygonalShapes, CornersOfEachShape) {
    const QDRect r{10, 20, 50, 120};  // top, left, bottom, right
    const struct {
        int16_t shape;
        std::vector<std::pair<int, int>> corners;  // (h, v)
    } cases[] = {
        {7, {{30, 10}, {120, 10}, {110, 50}, {20, 50}, {30, 10}}},
        {8, {{70, 10}, {120, 30}, {70, 50}, {20, 30}}},
        {12, {{20, 10}, {120, 10}, {110, 50}, {30, 50}}},
        {13, {{30, 10}, {110, 10}, {120, 30}, {110, 50}, {30, 50}, {20, 30}}},
        {4, {}},
    };
    for (const auto& k : cases) {
        UPoint points[6];
        const int16_t n = PolygonalShapePoints(k.shape, r, points);
        ASSERT_EQ(n, static_cast<int16_t>(k.corners.size())) << k.shape;
        for (int16_t i = 0; i < n; ++i) {
            EXPECT_EQ(points[i].x, k.corners[size_t(i)].first) << k.shape << " corner " << i;
            EXPECT_EQ(points[i].y, k.corners[size_t(i)].second) << k.shape << " corner " << i;
        }
    }
    // Far from the origin the centres are worked out without overflowing.
    UPoint points[6];
    PolygonalShapePoints(8, QDRect{30000, 30000, 32000, 32760}, points);
    EXPECT_EQ(points[0].x, 31380);
    EXPECT_EQ(points[1].y, 31000);
}

// Whether a pixel's centre lies inside a polygon, and how far it is from the
// nearest edge.
bool InsidePolygon(const UPoint* p, int n, double x, double y, double& edgeDistance) {
    bool inside = false;
    edgeDistance = 1e9;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[i].x, yi = p[i].y, xj = p[j].x, yj = p[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        const double dx = xj - xi, dy = yj - yi, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - xi) * dx + (y - yi) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        edgeDistance = std::min(edgeDistance, std::hypot(x - (xi + t * dx), y - (yi + t * dy)));
    }
    return inside;
}

TEST_F(ShapeRegions, PolygonalRegionsHoldThePixelsInsideTheirCorners) {
    SKIP_WITHOUT_REGIONS();
    const QDRect r{10, 20, 70, 140};
    for (int16_t shape : {7, 8, 12, 13}) {
        const int16_t object = AddObject(shape, r);
        const UId region = RegionOf(object);
        ASSERT_NE(region, 0u) << shape;
        UPoint corners[6];
        const int16_t n = PolygonalShapePoints(shape, r, corners);
        int checked = 0;
        for (int16_t y = 0; y < 80; ++y) {
            for (int16_t x = 10; x < 150; ++x) {
                double distance = 0;
                const bool inside = InsidePolygon(corners, n, x + 0.5, y + 0.5, distance);
                if (distance < 0.75) continue;  // the edge pixels are the toolkit's choice
                ++checked;
                EXPECT_EQ(UGRAFPTINRGN(c, region, UPoint{x, y}), inside) << "shape " << shape << " at " << x << "," << y;
            }
        }
        EXPECT_GT(checked, 8000) << shape;
        UGRAFRELEASE(c, region);
        Chart()->objects->DeleteObject(object);
    }
}

TEST_F(ShapeRegions, AFlatSymbolIsAskedAboutGrownWithoutChangingIt) {
    SKIP_WITHOUT_REGIONS();
    // Height 0, and width 1: both are grown by 2 on every side.
    for (const QDRect flat : {QDRect{40, 10, 40, 90}, QDRect{10, 40, 90, 41}}) {
        const int16_t box = AddObject(4, flat);
        const UId region = RegionOf(box);
        ASSERT_NE(region, 0u);
        URect extent{};
        ASSERT_TRUE(UGRAFGETRECT(c, region, &extent));
        EXPECT_EQ(extent.top, flat.top - 2);
        EXPECT_EQ(extent.left, flat.left - 2);
        EXPECT_EQ(extent.bottom, flat.bottom + 2);
        EXPECT_EQ(extent.right, flat.right + 2);
        UGRAFRELEASE(c, region);
        EXPECT_TRUE(imgEqualRect(Obj(box)->bounds, flat)) << "asking for a region changed the symbol";
    }
    // A symbol two pixels high is not flat.
    const int16_t box = AddObject(4, QDRect{40, 10, 42, 90});
    const UId region = RegionOf(box);
    URect extent{};
    ASSERT_TRUE(UGRAFGETRECT(c, region, &extent));
    EXPECT_EQ(extent.top, 40);
    EXPECT_EQ(extent.bottom, 42);
    UGRAFRELEASE(c, region);
}

TEST_F(ShapeRegions, ATerminalRefusedItsRoundedRegionIsARectangle) {
    SKIP_WITHOUT_REGIONS();
    const int16_t terminal = AddObject(5, QDRect{0, 0, 40, 100});
    UId region = RegionOf(terminal);
    EXPECT_FALSE(UGRAFPTINRGN(c, region, UPoint{0, 0}));
    UGRAFRELEASE(c, region);
    toolkit::testing::setFailureSetting("UGRAFCREATEROUNDRECTRGN:8196");
    toolkit::testing::resetFailureCounts();
    region = RegionOf(terminal);
    ASSERT_NE(region, 0u);
    EXPECT_TRUE(UGRAFPTINRGN(c, region, UPoint{0, 0}));
    UGRAFRELEASE(c, region);
}

TEST_F(ShapeRegions, ATapeWithoutItsTailHasNoRegion) {
    SKIP_WITHOUT_REGIONS();
    const int16_t tape = AddObject(14, QDRect{0, 0, 40, 40});
    toolkit::testing::setFailureSetting("UGRAFCREATERECTRGN:8196");
    toolkit::testing::resetFailureCounts();
    EXPECT_EQ(RegionOf(tape), 0u);
}

TEST_F(ShapeRegions, TheVisibleEdgeInsideEachSide) {
    const struct {
        int16_t shape;
        int16_t left, right, top, bottom;
    } cases[] = {
        {4, 0, 0, 0, 0},  {5, 0, 0, 0, 0},  {6, 0, 0, 0, 0},   {7, 5, 5, 0, 0},  {8, 0, 0, 0, 0},
        {9, 0, 0, 0, 10}, {10, 0, 0, 0, 0}, {11, 0, 20, 0, 0}, {12, 5, 5, 0, 0}, {13, 0, 0, 0, 0},
        {14, 0, 0, 0, 0}, {15, 0, 0, 0, 0}, {2, 0, 0, 0, 0},   {3, 0, 0, 0, 0},  {20, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        const int16_t object = AddObject(k.shape, QDRect{0, 0, 40, 100});
        SymbolManager* m = LookupSymManager(Obj(object));
        EXPECT_EQ(m->GetDistToCenter(Obj(object), kSideLeft), k.left) << k.shape;
        EXPECT_EQ(m->GetDistToCenter(Obj(object), kSideRight), k.right) << k.shape;
        EXPECT_EQ(m->GetDistToCenter(Obj(object), kSideTop), k.top) << k.shape;
        EXPECT_EQ(m->GetDistToCenter(Obj(object), kSideBottom), k.bottom) << k.shape;
    }
}

TEST_F(ShapeRegions, ATapeStaysRoundWhileOtherShapesTakeAnySize) {
    SymbolManager* regular = LookupSymManager(int16_t{14});
    const struct {
        QDRect dragged, expected;
    } tapes[] = {
        {{0, 0, 30, 80}, {0, 0, 80, 80}},
        {{0, 0, 80, 30}, {0, 0, 80, 80}},
        {{0, 0, 50, 50}, {0, 0, 50, 50}},
        {{10, 20, 30, 25}, {10, 20, 30, 40}},
    };
    for (const auto& k : tapes) {
        QDRect r = k.dragged;
        EXPECT_TRUE(regular->ConstrainSymbolSize(14, r, nullptr));
        EXPECT_TRUE(imgEqualRect(r, k.expected)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    }
    for (int16_t shape : {4, 6, 8, 9, 2, 3}) {
        QDRect r{0, 0, 30, 80};
        EXPECT_FALSE(LookupSymManager(shape)->ConstrainSymbolSize(shape, r, nullptr)) << shape;
        EXPECT_TRUE(imgEqualRect(r, QDRect{0, 0, 30, 80})) << shape;
    }
    for (int16_t shape : {4, 10, 14, 2, 20}) {
        QDPoint least{};
        LookupSymManager(shape)->GetMinSymbolSize(shape, least);
        EXPECT_EQ(least.v, 25) << shape;
        EXPECT_EQ(least.h, shape == 10 ? 50 : 25) << shape;
    }
}

}  // namespace
