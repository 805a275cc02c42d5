// The registry of symbol managers: which manager serves each shape, the
// shared document context, and the free functions on (root, drawing, object).

#include "editor/SymbolManagerRegistry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "document/LineAttributes.h"
#include "document/OMShortRec.h"
#include "document/TShortArray.h"
#include "editor/ComplexSymbolManager.h"
#include "editor/LineSymbolManager.h"
#include "editor/PICTSymbolManager.h"
#include "editor/PolygonalSymbolManager.h"
#include "editor/RegularSymbolManager.h"
#include "editor/TextSymbolManager.h"
#include "framework/Object.h"
#include "tests/editor/SymbolFixture.h"

namespace {

using Registry = SymbolTest;

TEST_F(Registry, EveryShapeGoesToItsManager) {
    struct Case {
        int16_t shape;
        const char* manager;
    };
    const Case cases[] = {
        {-1, "SymbolManager"},          {0, "SymbolManager"},           {1, "SymbolManager"},
        {2, "TextSymbolManager"},       {3, "LineSymbolManager"},       {4, "RegularSymbolManager"},
        {5, "RegularSymbolManager"},    {6, "RegularSymbolManager"},    {7, "PolygonalSymbolManager"},
        {8, "PolygonalSymbolManager"},  {9, "ComplexSymbolManager"},    {10, "ComplexSymbolManager"},
        {11, "ComplexSymbolManager"},   {12, "PolygonalSymbolManager"}, {13, "PolygonalSymbolManager"},
        {14, "RegularSymbolManager"},   {15, "RegularSymbolManager"},   {16, "SymbolManager"},
        {17, "SymbolManager"},          {19, "SymbolManager"},          {20, "SymbolManager"},
        {30, "SymbolManager"},          {101, "SymbolManager"},         {255, "SymbolManager"},
    };
    for (const Case& k : cases) EXPECT_STREQ(LookupSymManager(k.shape)->GetClassName(), k.manager) << k.shape;
    // The picture manager exists and has the document context, but no shape
    // reaches it.
    ASSERT_NE(gPICTSymbolManager, nullptr);
    EXPECT_EQ(static_cast<SymbolManager*>(gPICTSymbolManager)->GetDocRoot(), root);
    for (int16_t shape = -1; shape < 130; ++shape)
        EXPECT_NE(LookupSymManager(shape), static_cast<SymbolManager*>(gPICTSymbolManager)) << shape;
}

TEST_F(Registry, StartingUpAgainKeepsTheManagersMadeAndMakesOnlyTheMissing) {
    SymbolManager* const first[] = {gSymbolManager,          gLineSymbolManager,      gPICTSymbolManager,
                                    gRegularSymbolManager,   gPolygonalSymbolManager, gComplexSymbolManager,
                                    gTextSymbolManager};
    const auto current = [] {
        return std::vector<SymbolManager*>{gSymbolManager,          gLineSymbolManager,      gPICTSymbolManager,
                                           gRegularSymbolManager,   gPolygonalSymbolManager, gComplexSymbolManager,
                                           gTextSymbolManager};
    };
    ASSERT_TRUE(InitSymbolManager());
    EXPECT_EQ(current(), std::vector<SymbolManager*>(std::begin(first), std::end(first)));
    EXPECT_EQ(LookupSymManager(int16_t{3}), first[1]);
    // One manager gone: only it is made again.
    ForgetObject(&gTextSymbolManager);
    ASSERT_TRUE(InitSymbolManager());
    ASSERT_NE(gTextSymbolManager, nullptr);
    EXPECT_EQ(LookupSymManager(int16_t{2}), static_cast<SymbolManager*>(gTextSymbolManager));
    EXPECT_EQ(LookupSymManager(int16_t{4}), first[3]);
}

TEST_F(Registry, ARecreatedRegistryServesFromItsNewManagers) {
    DestroySymbolManager();
    for (SymbolManager* entry : gShapeManagerTable) EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(gSymbolManager, nullptr);
    // No registry: a clear failure instead of a null manager.
    EXPECT_EQ(FailureOf([] { LookupSymManager(int16_t{4}); }), -1);
    EXPECT_EQ(FailureOf([] { LookupSymManager(int16_t{40}); }), -1);

    ASSERT_TRUE(InitSymbolManager());
    EXPECT_EQ(LookupSymManager(int16_t{4}), static_cast<SymbolManager*>(gRegularSymbolManager));
    EXPECT_EQ(LookupSymManager(int16_t{3}), static_cast<SymbolManager*>(gLineSymbolManager));
    EXPECT_EQ(LookupSymManager(int16_t{2}), static_cast<SymbolManager*>(gTextSymbolManager));
    EXPECT_EQ(LookupSymManager(int16_t{40}), gSymbolManager);
    EXPECT_EQ(gSymbolManager->GetHandleSize(), 4);
}

TEST_F(Registry, TheContextIsSharedAndComesBackOnEveryWayOut) {
    TDocRoot* r = nullptr;
    int16_t d = 0;
    GetSymManDocRoot(r, d);
    EXPECT_EQ(r, root);
    EXPECT_EQ(d, kChart);
    {
        SymManContext other(nullptr, 7);
        GetSymManDocRoot(r, d);
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(d, 7);
        // Any manager answers the base manager's root.
        EXPECT_EQ(LookupSymManager(int16_t{9})->GetDocRoot(), nullptr);
        EXPECT_EQ(LookupSymManager(int16_t{9})->GetDrawing(), 7);
    }
    GetSymManDocRoot(r, d);
    EXPECT_EQ(r, root);
    EXPECT_EQ(d, kChart);

    // CanConnectToSymbol works in the context it is given and restores the
    // caller's even when it fails.
    SetSymManDocRoot(nullptr, 0);
    EXPECT_EQ(FailureOf([&] { CanConnectToSymbol(root, kChart, 99); }), -1);
    GetSymManDocRoot(r, d);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(d, 0);
}

TEST_F(Registry, ObjectQueriesThroughTheDocument) {
    const int16_t box = AddObject(4, QDRect{0, 0, 40, 60});
    const int16_t caption = AddObject(2, QDRect{50, 0, 70, 60});
    const int16_t offPage = AddObject(19, QDRect{80, 0, 100, 60});
    EXPECT_EQ(GetShape(root, kChart, box), 4);
    EXPECT_TRUE(CanHaveLowerLevel(root, kChart, box));
    EXPECT_FALSE(CanHaveLowerLevel(root, kChart, caption));
    EXPECT_FALSE(CanHaveLowerLevel(root, kChart, offPage));
    EXPECT_TRUE(CanConnectToSymbol(root, kChart, box));
    EXPECT_EQ(FailureOf([&] { CanHaveLowerLevel(root, kChart, 50); }), -1);
    Chart()->objects->DeleteObject(box);
    EXPECT_EQ(FailureOf([&] { GetShape(root, kChart, box); }), -1);
}

TEST_F(Registry, ACaptionBoundToALineRefusesConnections) {
    const int16_t caption = AddObject(2, QDRect{0, 0, 20, 60});
    EXPECT_TRUE(CanConnectToSymbol(root, kChart, caption));
    const int16_t end = Chart()->ends->InsertShort();
    Chart()->ends->GetShortPtr(end)->boundText = caption;
    EXPECT_FALSE(CanConnectToSymbol(root, kChart, caption));
    // Without a document the caption cannot be asked about its bindings.
    SymManContext none(nullptr, 0);
    EXPECT_TRUE(gTextSymbolManager->CanConnectTo(Obj(caption)));
}

TEST_F(Registry, LinePointsOfPaletteLinesAndCustomPolygons) {
    const int16_t line = AddLine(QDPoint{10, 10}, QDPoint{10, 50}, 2);
    EXPECT_EQ(Obj(line)->bounds.top, 8);
    EXPECT_EQ(Obj(line)->bounds.left, 8);
    EXPECT_EQ(Obj(line)->bounds.bottom, 12);
    EXPECT_EQ(Obj(line)->bounds.right, 52);
    QDPoint a{}, b{};
    ASSERT_TRUE(GetLinePoints(Obj(line), root, kChart, a, b));
    EXPECT_EQ(a.h, 10);
    EXPECT_EQ(b.h, 50);

    // A hairline keeps its place: its rectangle is the two points'.
    const int16_t hair = AddLine(QDPoint{30, 5}, QDPoint{30, 45}, SetHairline(0));
    EXPECT_EQ(Obj(hair)->bounds.top, 30);
    EXPECT_EQ(Obj(hair)->bounds.left, 5);
    EXPECT_EQ(Obj(hair)->bounds.bottom, 30);
    EXPECT_EQ(Obj(hair)->bounds.right, 45);

    // A custom polygon answers its first two vertices but is not moved.
    const int16_t polygon = AddLine(QDPoint{60, 0}, QDPoint{90, 30});
    Obj(polygon)->shape = 17;
    const QDRect before = Obj(polygon)->bounds;
    ASSERT_TRUE(GetLinePoints(Obj(polygon), root, kChart, a, b));
    EXPECT_EQ(a.v, 60);
    EXPECT_EQ(b.v, 90);
    SetLinePoints(Obj(polygon), root, kChart, QDPoint{0, 0}, QDPoint{5, 5});
    EXPECT_EQ(Vertex(Obj(polygon)->firstVertex)->point.v, 60);
    EXPECT_EQ(Obj(polygon)->bounds.right, before.right);

    // Other shapes have no line points.
    const int16_t box = AddObject(4, QDRect{0, 0, 10, 10});
    a = QDPoint{-7, -7};
    EXPECT_FALSE(GetLinePoints(Obj(box), root, kChart, a, b));
    EXPECT_EQ(a.v, -7);

    // A vertex gone is a failure.
    Chart()->vertices->DeleteLine(Vertex(Obj(line)->firstVertex)->next);
    EXPECT_EQ(FailureOf([&] { GetLinePoints(Obj(line), root, kChart, a, b); }), -1);
}

}  // namespace
