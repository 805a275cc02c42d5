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

// Every path type's ends come to rest on the sides its route uses. The
// shapes are chosen so each side shows: the on-line storage's right side lies
// 20 inside its frame, the input/output symbol's left and right sides 5, the
// document's bottom 10, and a line into an icon's top is shifted 20 right
// together with the point before it.
TEST_F(ChartWindowTest, EachPathTypeFitsItsEndsToTheSidesItUses) {
    constexpr int16_t kProcess = 4, kInOut = 7, kPaper = 9, kStorage = 11, kIcon = 22;
    const struct {
        const char* name;
        int16_t fromShape;
        QDRect from;
        int16_t toShape;
        QDRect to;
        int16_t type;
        const char* route;
    } cases[] = {
        {"1: out of the storage's right, into the icon's top", kStorage, {0, 0, 50, 100}, kIcon, {200, 200, 232, 232}, 1,
         "25,80 25,236 200,236"},
        {"1 from the lower symbol: into the icon's top, out of the upper one's left", kIcon, {200, 34, 232, 66}, kInOut,
         {0, 200, 50, 300}, 1, "200,70 25,70 25,205"},
        {"2: out of the document's bottom, into the left side", kPaper, {0, 0, 50, 100}, kInOut, {200, 200, 250, 300}, 2,
         "40,50 225,50 225,205"},
        {"4: out of the storage's right, into the left side", kStorage, {0, 0, 50, 100}, kInOut, {100, 200, 150, 300},
         4, "25,80 25,136 125,136 125,205"},
        {"5: both tops", kIcon, {100, 100, 132, 132}, kIcon, {300, 300, 332, 332}, 5, "100,136 64,136 64,336 300,336"},
        {"6: both bottoms", kPaper, {0, 0, 50, 100}, kPaper, {200, 200, 250, 300}, 6, "40,50 286,50 286,250 240,250"},
        {"7: both left sides", kInOut, {0, 100, 50, 200}, kInOut, {200, 300, 250, 400}, 7,
         "25,105 25,64 225,64 225,305"},
        {"8: both right sides", kStorage, {0, 0, 50, 100}, kStorage, {200, 200, 250, 300}, 8,
         "25,80 25,336 225,336 225,280"},
        {"9: walked along the line onto the slanted sides", kInOut, {0, 0, 50, 100}, kInOut, {0, 200, 50, 300}, 9,
         "25,94 25,205"},
        {"11: the facing sides", kStorage, {0, 0, 50, 100}, kInOut, {100, 200, 150, 300}, 11, "25,80 125,205"},
        {"11 into an icon's side: no shift", kProcess, {0, 0, 50, 100}, kIcon, {100, 200, 132, 232}, 11,
         "25,100 116,200"},
        {"12: out of the document's bottom, into the icon's top, both points shifted", kPaper, {0, 0, 50, 100}, kIcon,
         {200, 200, 232, 232}, 12, "40,70 200,236"},
        {"12 from the icon below", kIcon, {200, 200, 232, 232}, kPaper, {0, 0, 50, 100}, 12, "200,236 40,70"},
    };
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    ASSERT_NE(Open(doc), nullptr);
    for (const auto& k : cases) {
        tyConnectSpec spec{};
        spec.fromSymbol = Symbol(root, k.fromShape, k.from);
        spec.toSymbol = Symbol(root, k.toShape, k.to);
        ASSERT_TRUE(root->ConnectSymbols(spec, kChart, k.type)) << k.name;
        EXPECT_EQ(Route(root, spec), k.route) << k.name;
    }
    doc->CloseAndFree();
}

// Ends that share a coordinate: when the route was laid out from the other
// symbol, the tie counts as "right of" (and "below"), so each end keeps the
// side the swapped route left it on.
TEST_F(ChartWindowTest, SwappedEndsSharingAnAxisKeepTheirSides) {
    constexpr int16_t kInOut = 7;
    OMDocument* doc = NewDocument();
    TDocRoot* root = Root(doc);
    const int16_t left = Symbol(root, kInOut, {0, 0, 50, 100}), right = Symbol(root, kInOut, {100, 100, 150, 200});
    const struct {
        const char* name;
        int16_t from, to;
        QDPoint route[2];
        const char* fitted;
    } cases[] = {
        {"from the right symbol: the left one's right side, the right one's left", right, left,
         {{125, 100}, {25, 100}}, "125,105 25,95"},
        {"in the given order the tie is not to the right", left, right, {{25, 100}, {125, 100}}, "25,105 125,95"},
    };
    SymManContext context(root, kChart);
    for (const auto& k : cases) {
        QDPoint points[2] = {k.route[0], k.route[1]};
        CorrectRoutedEnds(11, Obj(root, k.from), Obj(root, k.to), 2, points, 0);
        const std::string fitted = std::to_string(points[0].v) + "," + std::to_string(points[0].h) + " " +
                                   std::to_string(points[1].v) + "," + std::to_string(points[1].h);
        EXPECT_EQ(fitted, k.fitted) << k.name;
    }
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
