// Connecting two symbols of a chart by a routed line, its ends fitted to the
// symbols' outlines on the chart window's graf.
#include <gtest/gtest.h>

#include <string>

#include "editor/LineRouting.h"
#include "editor/SymbolManager.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

std::string Route(TDocRoot* root, const tyConnectSpec& spec) {
    std::string s;
    for (int16_t v = spec.firstVertex; v != 0;) {
        const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(v);
        s += (s.empty() ? "" : " ") + std::to_string(r->point.v) + "," + std::to_string(r->point.h);
        v = r->next;
    }
    return s;
}

int16_t Symbol(TDocRoot* root, int16_t shape, QDRect bounds) {
    ObjectSpec s;
    s.shape = shape;
    s.bounds = bounds;
    return AddObject(root, s);
}

TEST_F(ChartWindowTest, ConnectingRoutesTheLineAndFitsItsEndsToTheOutlines) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    const int16_t paper = Symbol(root, 9, {0, 0, 50, 100});
    const int16_t process = Symbol(root, 4, {200, 200, 250, 300});
    ASSERT_NE(Open(doc), nullptr);

    tyConnectSpec spec{};
    spec.fromSymbol = paper;
    spec.toSymbol = process;
    ASSERT_TRUE(root->ConnectSymbols(spec, kChart, 3));
    // The document symbol's wavy bottom lies 10 inside its frame.
    const int16_t inside = LookupSymManager(Obj(root, paper))->GetDistToCenter(Obj(root, paper), kSideBottom);
    EXPECT_EQ(inside, 10);
    EXPECT_EQ(Route(root, spec), "40,50 86,50 86,250 200,250");
    const OMConnectRec* c = Con(root, spec.connection);
    EXPECT_EQ(c->pathType, 3);
    EXPECT_EQ(End(root, spec.fromEnd)->farSymbol, process);
    EXPECT_EQ(End(root, spec.toEnd)->farSymbol, paper);
    EXPECT_EQ(Obj(root, paper)->firstEnd, spec.fromEnd);
    EXPECT_EQ(Obj(root, process)->firstEnd, spec.toEnd);

    // A line into an icon's top passes beside its picture.
    const int16_t icon = Symbol(root, 22, {300, 200, 332, 232});
    tyConnectSpec toIcon{};
    toIcon.fromSymbol = paper;
    toIcon.toSymbol = icon;
    ASSERT_TRUE(root->ConnectSymbols(toIcon, kChart, 3));
    EXPECT_EQ(Route(root, toIcon), "40,50 86,50 86,236 300,236");

    // A negative path type takes the defaults'; overlapping symbols get the
    // centre line, unfitted.
    const int16_t over = Symbol(root, 4, {20, 50, 70, 150});
    tyConnectSpec centre{};
    centre.fromSymbol = paper;
    centre.toSymbol = over;
    ASSERT_TRUE(root->ConnectSymbols(centre, kChart, -1));
    EXPECT_EQ(Route(root, centre), "25,50 45,100");
    OMDefaultRec* d = root->LockDefaults();
    EXPECT_EQ(Con(root, centre.connection)->pathType, d->pathType);  // the type asked for is kept
    root->UnlockDefaults();
    doc->CloseAndFree();
}

TEST_F(ChartWindowTest, WithoutAChartWindowConnectingFailsAndMakesNothing) {
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    const int16_t a = Symbol(root, 4, {0, 0, 50, 100});
    const int16_t b = Symbol(root, 4, {200, 200, 250, 300});
    // The front window is a window of another kind.
    auto* other = new VWindow;
    other->IWindow(nullptr, tagRECT{10, 10, 200, 150}, "Other", true, true, nullptr);
    ASSERT_EQ(gApplication->GetFrontWindow(), other);
    tyConnectSpec spec{};
    spec.fromSymbol = a;
    spec.toSymbol = b;
    int16_t error = 0;
    Protect([&] { root->ConnectSymbols(spec, kChart, 3); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, -1);
    EXPECT_EQ(Dwg(root)->connections->Size(), 0);
    EXPECT_EQ(Dwg(root)->vertices->Size(), 0);
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    other->CloseAndFree();
    doc->CloseAndFree();
}

}  // namespace
