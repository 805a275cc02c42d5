// Marking, counting, bounding and connecting by plane in a chart drawing.
#include <gtest/gtest.h>

#include "document/MarkPlanes.h"
#include "editor/ConnectionPrimitives.h"
#include "framework/Array.h"
#include "framework/Failure.h"
#include "tests/editor/ChartRecords.h"
#include "tests/support/ProgramHome.h"

using namespace chart;

namespace {

class Marking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.ok());
        root = new TDocRoot;
        root->IDocRoot(nullptr);
        ASSERT_TRUE(root->IUsingDefaults());
    }
    void TearDown() override { root->Free(); }

    int16_t Symbol(QDRect bounds, bool selected = false, int16_t shape = 4) {
        ObjectSpec s;
        s.bounds = bounds;
        s.selected = selected;
        s.shape = shape;
        return AddObject(root, s);
    }
    bool Marked(int16_t object, uint16_t plane) { return (Obj(root, object)->marks & plane) != 0; }
    bool ConMarked(int16_t connection, uint16_t plane) { return (Con(root, connection)->marks & plane) != 0; }

    TDocRoot* root = nullptr;
    ProgramHome home_;
};

TEST_F(Marking, SymbolNumbersCountUpFromOne) {
    EXPECT_EQ(root->GetNextSymbolNumber(kChart), 1);
    EXPECT_EQ(root->GetNextSymbolNumber(kChart), 2);
}

TEST_F(Marking, BoundsOfWhatIsMarked) {
    QDRect r{1, 1, 1, 1};
    root->FindMarkedBounds(kChart, r, kMarkCommand);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 0);  // nothing marked: empty

    const int16_t a = Symbol({100, 100, 150, 180});
    Symbol({50, 40, 90, 72}, false, 22);  // an icon
    root->MarkAll(kChart, kMarkCommand);
    root->FindMarkedBounds(kChart, r, kMarkCommand);
    EXPECT_EQ(r.top, 50 - 32);  // the icon's picture above it
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom, 150);
    EXPECT_EQ(r.right, 180);

    root->UnmarkAll(kChart, kMarkCommand);
    Obj(root, a)->marks |= kMarkTemporary;  // left over from someone else
    root->FindBounds(kChart, r);
    EXPECT_EQ(r.top, 18);
    TObjArray* objects = Dwg(root)->objects;
    for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i)
        EXPECT_FALSE(objects->GetObjectPtr(i)->marks & kMarkTemporary) << i;
}

TEST_F(Marking, ShapesRectanglesAndSelection) {
    const int16_t a = Symbol({0, 0, 50, 80}, true);
    const int16_t b = Symbol({100, 100, 150, 180});
    const int16_t line = AddPaletteLine(root, QDPoint{10, 300}, QDPoint{60, 300}, true);

    root->MarkShape(kChart, 0, kMarkCommand);
    EXPECT_FALSE(root->IsAnyMarked(kChart, kMarkCommand));
    root->MarkShape(kChart, 3, kMarkCommand);
    EXPECT_TRUE(Marked(line, kMarkCommand));
    EXPECT_FALSE(Marked(a, kMarkCommand));
    // The palette line's vertices go with it.
    EXPECT_TRUE(Dwg(root)->vertices->GetLinePtr(Obj(root, line)->firstVertex)->marks & kMarkCommand);
    root->UnmarkAll(kChart, kMarkCommand);

    // Wholly inside only: b is cut by the rectangle.
    root->MarkSymbolsInRect(kChart, QDRect{-1, -1, 120, 400}, kMarkCommand);
    EXPECT_TRUE(Marked(a, kMarkCommand));
    EXPECT_FALSE(Marked(b, kMarkCommand));
    EXPECT_TRUE(Marked(line, kMarkCommand));
    EXPECT_EQ(root->GetCountMarked(kChart, kMarkCommand), 2);
    root->UnmarkAll(kChart, kMarkCommand);

    root->MarkSelectedSymbols(kChart, kMarkCommand);
    EXPECT_TRUE(Marked(a, kMarkCommand));
    EXPECT_FALSE(Marked(b, kMarkCommand));
    EXPECT_TRUE(Marked(line, kMarkCommand));
}

TEST_F(Marking, InternalAndExternalLines) {
    const int16_t a = Symbol({0, 0, 50, 80}, true), b = Symbol({100, 0, 150, 80}, true);
    const int16_t c = Symbol({200, 0, 250, 80});
    const tyConnectSpec ab = AddLine(root, a, b, {{50, 40}, {100, 40}});
    const tyConnectSpec bc = AddLine(root, b, c, {{150, 40}, {200, 40}});
    const int16_t caption = Symbol({160, 50, 180, 90}, false, 2);
    End(root, bc.fromEnd)->boundText = caption;  // bound at b's end of the external line

    root->MarkInternalLines(kChart, kMarkCommand);
    EXPECT_TRUE(ConMarked(ab.connection, kMarkCommand));
    EXPECT_FALSE(ConMarked(bc.connection, kMarkCommand));
    EXPECT_TRUE(Marked(caption, kMarkCommand));
    root->UnmarkAll(kChart, kMarkCommand);

    root->MarkExternalLines(kChart, kMarkCommand);
    EXPECT_FALSE(ConMarked(ab.connection, kMarkCommand));
    EXPECT_TRUE(ConMarked(bc.connection, kMarkCommand));
    // The connection record only: its route is not marked.
    EXPECT_FALSE(Dwg(root)->vertices->GetLinePtr(bc.firstVertex)->marks & kMarkCommand);
    root->UnmarkAll(kChart, kMarkCommand);

    // From marks of the test plane, with routes and ends.
    Obj(root, a)->marks |= kMarkTemporary;
    Obj(root, b)->marks |= kMarkTemporary;
    root->MarkInternalLinesFromMarked(kChart, kMarkCommand, kMarkTemporary);
    EXPECT_TRUE(ConMarked(ab.connection, kMarkCommand));
    EXPECT_TRUE(Dwg(root)->vertices->GetLinePtr(ab.lastVertex)->marks & kMarkCommand);
    EXPECT_TRUE(End(root, ab.fromEnd)->marks & kMarkCommand);
    EXPECT_FALSE(ConMarked(bc.connection, kMarkCommand));
    root->UnmarkAll(kChart, kMarkCommand);
    root->MarkExternalLinesFromMarked(kChart, kMarkCommand, kMarkTemporary);
    EXPECT_TRUE(ConMarked(bc.connection, kMarkCommand));
    EXPECT_FALSE(ConMarked(ab.connection, kMarkCommand));
    EXPECT_FALSE(End(root, bc.fromEnd)->marks & kMarkCommand);  // ends marked before, none then
}

TEST_F(Marking, ADamagedEndIsRepairedAndTheFailureGoesOn) {
    const int16_t a = Symbol({0, 0, 50, 80}, true), b = Symbol({100, 0, 150, 80}, true);
    const tyConnectSpec ab = AddLine(root, a, b, {{50, 40}, {100, 40}});
    End(root, ab.fromEnd)->connection = 30000;  // names no connection
    int16_t error = 0;
    Protect([&] { root->MarkInternalLines(kChart, kMarkCommand); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, kArrayBadIndex);  // the lookup's own failure
    // Both ends are gone and both lists are empty.
    EXPECT_FALSE(Dwg(root)->ends->IsItemInUse(End(root, ab.fromEnd)));
    EXPECT_FALSE(Dwg(root)->ends->IsItemInUse(End(root, ab.toEnd)));
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    EXPECT_EQ(Obj(root, b)->firstEnd, 0);
    EXPECT_EQ(Obj(root, b)->lastEnd, 0);
    // Marking runs clean afterwards.
    root->MarkInternalLines(kChart, kMarkCommand);
}

TEST_F(Marking, ConnectionSpecAndRemoval) {
    const int16_t a = Symbol({0, 0, 50, 80}), b = Symbol({100, 0, 150, 80});
    const tyConnectSpec made = AddLine(root, a, b, {{50, 40}, {75, 40}, {100, 40}});
    // The to end comes first in slot order: the from end is still found by
    // its vertex.
    tyConnectSpec spec{};
    spec.connection = made.connection;
    std::swap(End(root, made.fromEnd)->vertex, End(root, made.toEnd)->vertex);
    root->BuildConSpec(spec, kChart);
    EXPECT_EQ(spec.fromEnd, made.toEnd);
    EXPECT_EQ(spec.fromSymbol, b);
    EXPECT_EQ(spec.toSymbol, a);
    std::swap(End(root, made.fromEnd)->vertex, End(root, made.toEnd)->vertex);

    spec = tyConnectSpec{};
    spec.connection = made.connection;
    root->BuildConSpec(spec, kChart);
    EXPECT_EQ(spec.fromSymbol, a);
    EXPECT_EQ(spec.toSymbol, b);
    EXPECT_EQ(spec.fromEnd, made.fromEnd);
    EXPECT_EQ(spec.firstVertex, made.firstVertex);
    EXPECT_EQ(spec.lastVertex, made.lastVertex);

    EXPECT_TRUE(root->RemoveConnection(kChart, made.connection));
    EXPECT_EQ(Dwg(root)->connections->Size(), 0);
    EXPECT_EQ(Dwg(root)->vertices->Size(), 0);
    EXPECT_EQ(Dwg(root)->ends->Size(), 0);
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    EXPECT_EQ(Obj(root, b)->lastEnd, 0);

    // A connection no end names still goes, and its route with it.
    const tyConnectSpec orphan = AddLine(root, a, b, {{50, 40}, {100, 40}});
    End(root, orphan.fromEnd)->connection = 0;
    End(root, orphan.toEnd)->connection = 0;
    EXPECT_TRUE(root->RemoveConnection(kChart, orphan.connection));
    EXPECT_FALSE(Dwg(root)->connections->IsItemInUse(Con(root, orphan.connection)));
}

TEST_F(Marking, ANewLineTakesTheDefaults) {
    const int16_t a = Symbol({0, 0, 50, 80}), b = Symbol({100, 0, 150, 80});
    const int16_t special = Symbol({300, 0, 350, 80}, false, 110);
    OMDefaultRec* d = root->LockDefaults();
    d->lineAttr = 2;
    const struct { uint8_t direction; uint8_t fromArrow, toArrow; int16_t to; } cases[] = {
        {0, 0, 0, b}, {1, 0, 1, b}, {2, 0, 1, b}, {3, 1, 1, b}, {3, 1, 0, special}};
    root->UnlockDefaults();
    for (const auto& k : cases) {
        root->LockDefaults()->arrowDirection = k.direction;
        root->UnlockDefaults();
        const tyConnectSpec s = AddLine(root, a, k.to, {{50, 40}, {100, 60}});
        EXPECT_EQ(End(root, s.fromEnd)->arrow, k.fromArrow) << int(k.direction);
        EXPECT_EQ(End(root, s.toEnd)->arrow, k.toArrow) << int(k.direction);
        const OMConnectRec* c = Con(root, s.connection);
        EXPECT_EQ(c->bounds.top, 50);
        EXPECT_EQ(c->bounds.left, 40);
        EXPECT_EQ(c->bounds.bottom, 102);  // grown by the defaults' line byte
        EXPECT_EQ(c->bounds.right, 62);
        EXPECT_EQ(c->visible, 1);
        EXPECT_EQ(End(root, s.fromEnd)->farSymbol, k.to);
        EXPECT_EQ(Obj(root, a)->firstEnd, s.fromEnd);  // new ends enter at the head
    }
}

TEST_F(Marking, UnlinkingTheOnlyEndEmptiesTheList) {
    const int16_t a = Symbol({0, 0, 50, 80}), b = Symbol({100, 0, 150, 80});
    const tyConnectSpec s = AddLine(root, a, b, {{50, 40}, {100, 40}});
    UnlinkShort(root, kChart, a, s.fromEnd);
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    EXPECT_EQ(Obj(root, a)->lastEnd, 0);
    EXPECT_EQ(CountPointsInCon(root, kChart, s.connection), 2);
}

}  // namespace
