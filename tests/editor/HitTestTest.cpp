// Hit tests and selection handles of each kind of symbol: inside, on the
// outline, just outside, on each handle; and where a line from outside meets
// a shape.

#include <gtest/gtest.h>

#include "editor/ComplexSymbolManager.h"
#include "editor/LineHitTest.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "tests/editor/SymbolFixture.h"

namespace {

class HitTests : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        OpenBitmap(200, 200);
    }

    int32_t Hit(int16_t object, QDPoint where) {
        hitTestStruct request{where, Graf(), -1};
        const int32_t result = LookupSymManager(Obj(object))->HitTest(Obj(object), request);
        EXPECT_EQ(request.result, result);
        return result;
    }
};

struct HitCase {
    const char* what;
    int16_t shape;
    QDRect bounds;
    QDPoint where;  // vertical, horizontal
    int32_t expected;
};

// Shapes whose rectangle is the shape answer without regions.
TEST_F(HitTests, RectangularShapes) {
    const HitCase cases[] = {
        {"process inside", 4, {20, 20, 70, 120}, {45, 70}, 3},
        {"process on its top-left corner", 4, {20, 20, 70, 120}, {20, 20}, 3},
        {"process on its last row", 4, {20, 20, 70, 120}, {69, 119}, 3},
        {"process just above", 4, {20, 20, 70, 120}, {19, 70}, 0},
        {"process just below (bottom excluded)", 4, {20, 20, 70, 120}, {70, 70}, 0},
        {"process just right (right excluded)", 4, {20, 20, 70, 120}, {45, 120}, 0},
        {"data store", 15, {0, 0, 30, 60}, {15, 1}, 3},
        {"caption", 2, {0, 0, 20, 50}, {10, 49}, 3},
        {"caption just outside", 2, {0, 0, 20, 50}, {10, 50}, 0},
        {"vertical data store", 18, {0, 0, 50, 20}, {49, 0}, 3},
        {"picture", 20, {0, 0, 50, 50}, {25, 25}, 3},
        {"a flat process box holds no point", 4, {10, 0, 10, 40}, {10, 20}, 0},
    };
    for (const HitCase& k : cases) {
        const int16_t object = AddObject(k.shape, k.bounds);
        EXPECT_EQ(Hit(object, k.where), k.expected) << k.what;
        Chart()->objects->DeleteObject(object);
    }
}

TEST_F(HitTests, ShapesBoundedByRegions) {
    SKIP_WITHOUT_REGIONS();
    const HitCase cases[] = {
        {"terminal inside", 5, {0, 0, 40, 100}, {20, 50}, 3},
        {"terminal in a rounded corner", 5, {0, 0, 40, 100}, {1, 1}, 1},
        {"connector inside", 6, {0, 0, 40, 40}, {20, 20}, 3},
        {"connector on its outline", 6, {0, 0, 40, 40}, {0, 20}, 3},
        {"connector in its rectangle's corner", 6, {0, 0, 40, 40}, {2, 2}, 1},
        {"connector just outside", 6, {0, 0, 40, 40}, {20, 40}, 0},
        {"flat connector, grown to be hit", 6, {10, 0, 11, 40}, {10, 20}, 3},
        {"input/output inside", 7, {0, 0, 40, 100}, {20, 50}, 3},
        {"input/output left of its slant", 7, {0, 0, 40, 100}, {2, 2}, 1},
        {"input/output right of its slant", 7, {0, 0, 40, 100}, {38, 97}, 1},
        {"decision inside", 8, {0, 0, 40, 80}, {20, 40}, 3},
        {"decision just inside its left corner", 8, {0, 0, 40, 80}, {20, 1}, 3},
        {"decision in its rectangle's corner", 8, {0, 0, 40, 80}, {2, 2}, 1},
        {"document body", 9, {0, 0, 60, 100}, {30, 75}, 3},
        {"document's lower bulge", 9, {0, 0, 60, 100}, {55, 25}, 3},
        {"document's hollow", 9, {0, 0, 60, 100}, {45, 75}, 1},
        {"document below its hollow", 9, {0, 0, 60, 100}, {55, 75}, 1},
        {"display inside", 10, {0, 0, 40, 100}, {20, 50}, 3},
        {"display beside its point", 10, {0, 0, 40, 100}, {2, 1}, 1},
        {"display beside its rounded end", 10, {0, 0, 40, 100}, {2, 98}, 1},
        {"storage inside", 11, {0, 0, 40, 100}, {20, 50}, 3},
        {"storage's rounded end", 11, {0, 0, 40, 100}, {20, 5}, 3},
        {"storage's hollow end", 11, {0, 0, 40, 100}, {20, 95}, 1},
        {"storage beside its rounded end", 11, {0, 0, 40, 100}, {1, 2}, 1},
        {"manual operation inside", 12, {0, 0, 40, 100}, {2, 2}, 3},
        {"manual operation left of its slant", 12, {0, 0, 40, 100}, {38, 2}, 1},
        {"preparation inside", 13, {0, 0, 40, 100}, {20, 2}, 3},
        {"preparation beside its point", 13, {0, 0, 40, 100}, {2, 2}, 1},
        {"tape inside", 14, {0, 0, 40, 40}, {20, 20}, 3},
        {"tape's tail", 14, {0, 0, 40, 40}, {39, 35}, 3},
        {"tape left of its tail", 14, {0, 0, 40, 40}, {39, 5}, 1},
        {"custom polygon answers its rectangle", 17, {0, 0, 40, 40}, {1, 1}, 3},
        {"unknown symbol answers its rectangle", 16, {0, 0, 40, 40}, {39, 39}, 3},
    };
    for (const HitCase& k : cases) {
        const int16_t object = AddObject(k.shape, k.bounds);
        const QDRect before = Obj(object)->bounds;
        EXPECT_EQ(Hit(object, k.where), k.expected) << k.what;
        EXPECT_TRUE(imgEqualRect(Obj(object)->bounds, before)) << k.what << ": a hit test changed the record";
        Chart()->objects->DeleteObject(object);
    }
}

TEST_F(HitTests, PaletteLinesAreHitNearTheirSegment) {
    const int16_t line = AddLine(QDPoint{10, 10}, QDPoint{50, 90});
    EXPECT_EQ(Hit(line, QDPoint{30, 50}), 3) << "on the segment";
    EXPECT_EQ(Hit(line, QDPoint{31, 50}), 3) << "a pixel off";
    EXPECT_EQ(Hit(line, QDPoint{35, 50}), 1) << "in the rectangle, off the segment";
    EXPECT_EQ(Hit(line, QDPoint{12, 12}), 3) << "near the first end";
    EXPECT_EQ(Hit(line, QDPoint{60, 50}), 0) << "outside the rectangle";
}

TEST(LineHitTest, NearTheSegmentAndItsEnds) {
    const QDPoint a{0, 0}, b{100, 200};
    EXPECT_EQ(HitOneLine(a, b, QDPoint{3, 4}), 1);
    EXPECT_EQ(HitOneLine(a, b, QDPoint{98, 196}), 2);
    EXPECT_EQ(HitOneLine(a, b, QDPoint{50, 100}), 3);
    EXPECT_EQ(HitOneLine(a, b, QDPoint{60, 100}), 0);
    EXPECT_EQ(HitOneLine(a, b, QDPoint{-4, 50}), 0) << "outside the grown box";
    // Level and upright segments are hit anywhere in their grown box.
    EXPECT_EQ(HitOneLine(QDPoint{10, 0}, QDPoint{10, 100}, QDPoint{12, 50}), 3);
    EXPECT_EQ(HitOneLine(QDPoint{10, 0}, QDPoint{10, 100}, QDPoint{7, 50}), 3);
    EXPECT_EQ(HitOneLine(QDPoint{10, 0}, QDPoint{10, 100}, QDPoint{13, 50}), 0) << "the grown box's bottom edge";
    // A long diagonal whose products pass 16 bits.
    EXPECT_EQ(HitOneLine(QDPoint{-30000, -30000}, QDPoint{30000, 30000}, QDPoint{20000, 20000}), 3);
    EXPECT_EQ(HitOneLine(QDPoint{-30000, -30000}, QDPoint{30000, 30000}, QDPoint{20000, 20010}), 0);
}

// Points written (v, h).
TEST(LineHitTest, TheSegmentTable) {
    struct Case {
        const char* what;
        QDPoint a, b, point;
        int16_t expected;
    } cases[] = {
        {"on the diagonal", {0, 0}, {10, 20}, {5, 10}, 3},
        {"two off, still on it", {0, 0}, {10, 20}, {3, 10}, 3},
        {"three off", {0, 0}, {10, 20}, {2, 10}, 0},
        {"near the second point", {0, 0}, {10, 20}, {5, 15}, 2},
        {"near the first point", {0, 0}, {10, 20}, {-2, -3}, 1},
        {"beyond the box, though near the first point", {0, 0}, {10, 20}, {-4, -2}, 0},
        {"the first point's square ends before +5", {0, 0}, {0, 100}, {0, 5}, 3},
        {"the first point's square", {0, 0}, {0, 100}, {0, 4}, 1},
        {"the box's right edge is outside", {0, 0}, {10, 20}, {10, 23}, 0},
        {"the box's left edge is inside", {0, 0}, {10, 20}, {0, -3}, 1},
        {"the box's bottom edge is outside", {0, 0}, {0, 40}, {3, 20}, 0},
        {"a steep segment", {0, 0}, {20, 10}, {10, 5}, 3},
        {"a steep segment, two across", {0, 0}, {20, 10}, {10, 7}, 3},
        {"a steep segment, three across", {0, 0}, {20, 10}, {10, 8}, 0},
        // 32-bit products wrap on this one and read a miss as a hit.
        {"a long diagonal, ten off", {-30000, -30000}, {30000, 30000}, {20000, 20010}, 0},
        {"a long diagonal, on it", {-30000, -30000}, {30000, 30000}, {-12345, -12345}, 3},
    };
    for (const Case& k : cases) EXPECT_EQ(HitOneLine(k.a, k.b, k.point), k.expected) << k.what;
}

TEST_F(HitTests, HandlesOfASelectedSymbol) {
    const int16_t box = AddObject(4, QDRect{0, 0, 50, 100});
    SymbolManager* m = LookupSymManager(Obj(box));
    const QDPoint centres[8] = {{0, 100}, {0, 50}, {0, 0}, {25, 0}, {50, 0}, {50, 50}, {50, 100}, {25, 100}};
    hitTestStruct request{{0, 0}, Graf(), -1};

    // Unselected: no handle is hit, and the 0 is stored.
    request.where = centres[6];
    EXPECT_EQ(m->HitTestHandles(Obj(box), request), 0);
    EXPECT_EQ(request.result, 0);

    m->Select(Obj(box), true);
    for (int16_t i = 0; i < 8; ++i) {
        QDRect handle{};
        m->ComputeHandleRect(Obj(box), handle, i, 0);
        EXPECT_EQ(handle.bottom - handle.top, 4) << i;
        EXPECT_EQ(handle.right - handle.left, 4) << i;
        request.where = centres[i];
        EXPECT_EQ(m->HitTestHandles(Obj(box), request), kHitHandle << i) << i;
        EXPECT_EQ(request.result, kHitHandle << i) << i;
    }
    // A handle is hit two pixels around its square.
    request.where = QDPoint{53, 103};
    EXPECT_EQ(m->HitTestHandles(Obj(box), request), kHitHandle << 6);
    request.where = QDPoint{25, 50};
    EXPECT_EQ(m->HitTestHandles(Obj(box), request), 0) << "the middle of the symbol";
    EXPECT_EQ(request.result, 0);
    // Far from the object: nothing is stored.
    request.result = -1;
    request.where = QDPoint{54, 100};
    EXPECT_EQ(m->HitTestHandles(Obj(box), request), 0);
    EXPECT_EQ(request.result, -1);
    // An index past the handles leaves the rectangle alone.
    QDRect untouched{1, 2, 3, 4};
    m->ComputeHandleRect(Obj(box), untouched, 8, 0);
    EXPECT_TRUE(imgEqualRect(untouched, QDRect{1, 2, 3, 4}));
}

TEST_F(HitTests, HandlesOfAPaletteLineAreItsEnds) {
    const int16_t line = AddLine(QDPoint{10, 10}, QDPoint{50, 90});
    SymbolManager* m = LookupSymManager(Obj(line));
    EXPECT_EQ(m->CountHandles(Obj(line)), 2);
    m->Select(Obj(line), true);
    hitTestStruct request{{10, 10}, Graf(), -1};
    EXPECT_EQ(m->HitTestHandles(Obj(line), request), kHitHandle);
    request.where = QDPoint{51, 91};
    EXPECT_EQ(m->HitTestHandles(Obj(line), request), kHitHandle << 1);
    request.where = QDPoint{30, 50};
    EXPECT_EQ(m->HitTestHandles(Obj(line), request), 0);
    QDRect handle{};
    m->ComputeHandleRect(Obj(line), handle, 1, 1);
    EXPECT_TRUE(imgEqualRect(handle, QDRect{47, 87, 53, 93}));

    // Without a document the line's vertices cannot be found: no handles.
    SymManContext none(nullptr, 0);
    QDRect untouched{1, 2, 3, 4};
    m->ComputeHandleRect(Obj(line), untouched, 0, 0);
    EXPECT_TRUE(imgEqualRect(untouched, QDRect{1, 2, 3, 4}));
}

TEST_F(HitTests, HandlesAreDrawnByInvertingSoTwiceRemovesThem) {
    const int16_t box = AddObject(4, QDRect{20, 20, 70, 120});
    SymbolManager* m = LookupSymManager(Obj(box));
    const PixelImage before = Capture();
    m->DrawHandles(Obj(box));
    const PixelImage shown = Capture();
    EXPECT_EQ(shown.at(119, 19), kBlackPixel) << "top-right handle";
    EXPECT_EQ(shown.at(20 - 2, 45 - 2), kBlackPixel) << "left-centre handle";
    EXPECT_EQ(shown.at(70, 45), kWhitePixel) << "the middle of the symbol";
    m->DrawHandles(Obj(box));
    EXPECT_EQ(FirstDifference(before, Capture()), "");
    // A hidden object shows no handles.
    m->ShowHide(Obj(box), false);
    m->DrawHandles(Obj(box));
    EXPECT_EQ(FirstDifference(before, Capture()), "");
}

TEST_F(HitTests, WhereALineFromOutsideMeetsTheShape) {
    // A process box is its rectangle: the start point answers.
    const int16_t box = AddObject(4, QDRect{0, 0, 40, 40});
    QDPoint out{};
    LookupSymManager(Obj(box))->GetDistToPoint(Obj(box), QDPoint{20, -10}, out, Graf(), true, false);
    EXPECT_EQ(out.h, -10);
    EXPECT_EQ(out.v, 20);

    SKIP_WITHOUT_REGIONS();
    const int16_t oval = AddObject(6, QDRect{0, 0, 40, 40});
    SymbolManager* m = LookupSymManager(Obj(oval));
    m->GetDistToPoint(Obj(oval), QDPoint{5, 0}, out, Graf(), true, false);
    EXPECT_EQ(out.v, 5);
    const UId region = m->GetRgn(Obj(oval), Graf());
    ASSERT_NE(region, 0u);
    EXPECT_TRUE(UGRAFPTINRGN(c, region, UPoint{out.h, out.v})) << out.h;
    EXPECT_FALSE(UGRAFPTINRGN(c, region, UPoint{static_cast<int16_t>(out.h - 1), out.v})) << out.h;
    UGRAFRELEASE(c, region);

    // A symbol whose area passes 16 bits still has its edge found.
    const int16_t large = AddObject(6, QDRect{0, 0, 256, 256});
    LookupSymManager(Obj(large))->GetDistToPoint(Obj(large), QDPoint{128, -50}, out, Graf(), true, false);
    EXPECT_EQ(out.v, 128);
    EXPECT_GE(out.h, 0);
}

TEST_F(HitTests, AnOutlineNeedsBothRegions) {
    // The complex manager has no region for a process box.
    const int16_t box = AddObject(4, QDRect{0, 0, 40, 40});
    EXPECT_EQ(gComplexSymbolManager->GetOutlineRgn(Obj(box), Graf()), 0u);
    EXPECT_TRUE(imgEqualRect(Obj(box)->bounds, QDRect{0, 0, 40, 40}));

    SKIP_WITHOUT_REGIONS();
    const UId ring = LookupSymManager(Obj(box))->GetOutlineRgn(Obj(box), Graf());
    ASSERT_NE(ring, 0u);
    EXPECT_TRUE(UGRAFPTINRGN(c, ring, UPoint{0, 20}));
    EXPECT_TRUE(UGRAFPTINRGN(c, ring, UPoint{39, 39}));
    EXPECT_FALSE(UGRAFPTINRGN(c, ring, UPoint{1, 20}));
    EXPECT_FALSE(UGRAFPTINRGN(c, ring, UPoint{20, 20}));
    UGRAFRELEASE(c, ring);
    EXPECT_TRUE(imgEqualRect(Obj(box)->bounds, QDRect{0, 0, 40, 40}));
}

}  // namespace
