// The records of connecting lines kept consistent: vertex chains, copies,
// reroutes, ends fitted to outlines, captions that travel with line ends, and
// a damaged line that the drawing passes over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/OMDefaultRec.h"
#include "editor/BindTextCommand.h"
#include "editor/BoundText.h"
#include "editor/LineEndClipping.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolTextRecord.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/Graphics.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class Connections : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
    }
    int16_t Symbol(int16_t shape, QDRect r, const char* text = nullptr) {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = r;
        s.text = text;
        return AddObject(root, s);
    }
    std::string Route(int16_t connection) {
        std::string s;
        for (int16_t v = Con(root, connection)->firstVertex; v != 0;) {
            const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(v);
            s += (s.empty() ? "" : " ") + std::to_string(r->point.v) + "," + std::to_string(r->point.h);
            v = r->next;
        }
        return s;
    }
    void SetArrowDirection(uint8_t direction) {
        root->LockDefaults()->arrowDirection = direction;
        root->UnlockDefaults();
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
};

TEST_F(Connections, VertexChains) {
    const int16_t a = Symbol(4, {0, 0, 50, 100}), b = Symbol(4, {200, 200, 250, 300});
    const tyConnectSpec s = AddLine(root, a, b, {{50, 50}, {100, 50}, {100, 250}, {200, 250}});
    const int16_t c = s.connection;
    EXPECT_EQ(CountPointsInCon(root, kChart, c), 4);
    EXPECT_EQ(FindNthPtInCon(root, kChart, c, 0), s.firstVertex);
    EXPECT_EQ(FindNthPtInCon(root, kChart, c, 9), s.lastVertex);
    tagPOINT p;
    EXPECT_NE(GetPtFromCon(root, kChart, c, 3, p), 0);
    EXPECT_EQ(p.x, 250);
    EXPECT_EQ(p.y, 100);
    // Ends and end segments stay; inner ones may go.
    EXPECT_FALSE(CanRemovePoint(root, kChart, c, 1));
    EXPECT_TRUE(CanRemovePoint(root, kChart, c, 2));
    EXPECT_FALSE(CanRemovePoint(root, kChart, c, 4));
    EXPECT_FALSE(CanMoveSegment(root, kChart, c, 1));
    EXPECT_TRUE(CanMoveSegment(root, kChart, c, 2));
    EXPECT_FALSE(CanMoveSegment(root, kChart, c, 3));

    // Moving an end takes its neighbour along the shared coordinate.
    SmartSetPtInCon(root, kChart, c, 1, tagPOINT{60, 50});
    EXPECT_EQ(Route(c), "50,60 100,60 100,250 200,250");
    EXPECT_TRUE(imgEqualRect(Con(root, c)->bounds, QDRect{49, 59, 201, 251}));

    // The first vertex out of the chain: its successor is the line's first
    // vertex and the from end's.
    const int16_t first = s.firstVertex;
    UnlinkPoint(root, kChart, c, first);
    EXPECT_EQ(Con(root, c)->firstVertex, End(root, s.fromEnd)->vertex);
    EXPECT_EQ(Route(c), "100,60 100,250 200,250");
    // Linked back in after the new first: not after the last.
    LinkInNewPoint(root, kChart, first, Con(root, c)->firstVertex);
    EXPECT_EQ(Route(c), "100,60 50,60 100,250 200,250");
    EXPECT_EQ(RaisedBy([&] { LinkInNewPoint(root, kChart, first, s.lastVertex); }), kBadLineError);

    // A two-point line moves only the end.
    const tyConnectSpec two = AddLine(root, a, b, {{50, 50}, {200, 50}});
    SmartSetPtInCon(root, kChart, two.connection, 2, tagPOINT{60, 210});
    EXPECT_EQ(Route(two.connection), "50,50 210,60");
    // Fewer than two points is no line.
    EXPECT_EQ(RaisedBy([&] { AddLine(root, a, b, {{1, 1}}); }), kBadLineError);
}

TEST_F(Connections, ANewLinesBoundsAndArrowheads) {
    const int16_t a = Symbol(4, {0, 0, 50, 100}), b = Symbol(4, {200, 200, 250, 300});
    const int16_t special = Symbol(101, {300, 0, 340, 40});
    struct Case {
        uint8_t direction;
        int16_t to;
        uint8_t fromArrow, toArrow;
    } cases[] = {{0, b, 0, 0}, {1, b, 0, 1}, {2, b, 0, 1}, {3, b, 1, 1}, {3, special, 1, 0}};
    for (const Case& k : cases) {
        SetArrowDirection(k.direction);
        const tyConnectSpec s = AddLine(root, a, k.to, {{50, 50}, {200, 250}});
        EXPECT_EQ(End(root, s.fromEnd)->arrow, k.fromArrow) << int(k.direction);
        EXPECT_EQ(End(root, s.toEnd)->arrow, k.toArrow) << int(k.direction);
        const uint8_t attr = root->LockDefaults()->lineAttr;
        root->UnlockDefaults();
        EXPECT_TRUE(imgEqualRect(Con(root, s.connection)->bounds, QDRect{50, 50, int16_t(200 + attr), int16_t(250 + attr)}));
    }
}

TEST_F(Connections, CopiesAndUnlinking) {
    const int16_t a = Symbol(4, {0, 0, 50, 100}), b = Symbol(4, {200, 200, 250, 300});
    const tyConnectSpec s = AddLine(root, a, b, {{50, 50}, {100, 50}, {100, 250}, {200, 250}});
    End(root, s.toEnd)->arrow = 1;
    const int16_t copy = DuplicateCon(root, kChart, s.connection);
    EXPECT_EQ(Route(copy), Route(s.connection));
    EXPECT_NE(Con(root, copy)->firstVertex, s.firstVertex);
    EXPECT_EQ(CountPointsInCon(root, kChart, copy), 4);

    const int16_t moved = DuplicateAndOffsetCon(root, kChart, s.connection, 10, 5);
    EXPECT_EQ(Route(moved), "55,60 105,60 105,260 205,260");
    tyConnectSpec ms{};
    ms.connection = moved;
    root->BuildConSpec(ms, kChart);
    EXPECT_EQ(ms.fromSymbol, a);
    EXPECT_EQ(ms.toSymbol, b);
    EXPECT_EQ(End(root, ms.toEnd)->arrow, 1);

    tyConnectSpec ds{};
    DuplicateConnection(root, kChart, s.connection, ds);
    EXPECT_EQ(Obj(root, a)->firstEnd, ds.fromEnd);
    EXPECT_EQ(End(root, ds.fromEnd)->vertex, ds.firstVertex);
    EXPECT_EQ(End(root, ds.toEnd)->farSymbol, a);

    // The only end of a symbol out of its list leaves the list empty.
    const int16_t c = Symbol(4, {400, 0, 450, 100});
    const tyConnectSpec lone = AddLine(root, c, b, {{400, 50}, {250, 250}});
    UnlinkShort(root, kChart, c, lone.fromEnd);
    EXPECT_EQ(Obj(root, c)->firstEnd, 0);
    EXPECT_EQ(Obj(root, c)->lastEnd, 0);
}

TEST_F(Connections, ARerouteKeepsTheOldLineAndItsAttributes) {
    const int16_t a = Symbol(4, {0, 0, 50, 100}), b = Symbol(4, {200, 200, 250, 300});
    ASSERT_NE(Open(doc), nullptr);
    const tyConnectSpec s = AddLine(root, a, b, {{50, 50}, {200, 250}}, 0);
    Con(root, s.connection)->penColor = 5;
    Con(root, s.connection)->selected = 1;
    End(root, s.fromEnd)->arrow = 1;
    const std::string old = Route(s.connection);
    const int16_t fresh = RerouteOneConn(root, kChart, s.connection, 3);
    EXPECT_EQ(Route(fresh), "50,50 86,50 86,250 200,250");
    EXPECT_EQ(Route(s.connection), old);
    EXPECT_EQ(Con(root, fresh)->penColor, 5u);
    EXPECT_EQ(Con(root, fresh)->selected, 1);
    EXPECT_EQ(Con(root, fresh)->pathType, 3);
    tyConnectSpec fs{};
    fs.connection = fresh;
    root->BuildConSpec(fs, kChart);
    EXPECT_EQ(End(root, fs.fromEnd)->arrow, 1);
    HideCon(root, kChart, s.connection, true);
    EXPECT_FALSE(IsConVisible(root, kChart, s.connection));
    EXPECT_FALSE(IsManualRoute(*Con(root, fresh)));
    EXPECT_TRUE(IsManualRoute(*Con(root, s.connection)));
    doc->CloseAndFree();
}

TEST_F(Connections, LineEndsLandOnEachShapesOutline) {
    ASSERT_NE(Open(doc, tagRECT{0, 0, 620, 620}), nullptr);
    OMChartWindow* w = root->GetChartWindowFor(kChart);
    for (int16_t shape : {6, 8, 7, 12, 13, 5}) {
        const int16_t a = Symbol(shape, {40, 40, 120, 200}), b = Symbol(shape, {300, 260, 380, 420});
        tyConnectSpec s{};
        s.fromSymbol = a;
        s.toSymbol = b;
        ASSERT_TRUE(root->ConnectSymbols(s, kChart, 10));
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        ASSERT_NE(graf, 0u);
        for (int16_t end : {s.firstVertex, s.lastVertex}) {
            const OMObjectRec* obj = Obj(root, end == s.firstVertex ? a : b);
            const QDPoint p = Dwg(root)->vertices->GetLinePtr(end)->point;
            const UId region = LookupSymManager(obj)->GetRgn(obj, graf);
            bool in = false, out = false;
            for (int dv = -2; dv <= 2; ++dv)
                for (int dh = -2; dh <= 2; ++dh) {
                    const bool hit = UGRAFPTINRGN(gClient, region, UPoint{int16_t(p.h + dh), int16_t(p.v + dv)});
                    in = in || hit;
                    out = out || !hit;
                }
            UGRAFRELEASE(gClient, region);
            EXPECT_TRUE(in && out) << "shape " << shape << " end at " << p.v << "," << p.h;
        }
        w->StopDrawing(graf, &info);
    }
    doc->CloseAndFree();
}

TEST_F(Connections, ClippingAManualLineDropsTheVerticesInsideItsSymbol) {
    const int16_t a = Symbol(4, {0, 0, 50, 100}), b = Symbol(4, {200, 200, 260, 300});
    ASSERT_NE(Open(doc), nullptr);
    // The last two vertices lie inside b: the inner one goes, and the
    // caption bound at that end stays bound at the new end.
    const tyConnectSpec s = AddLine(root, a, b, {{25, 50}, {25, 250}, {220, 250}, {230, 250}}, 0);
    BindCaption(root, kChart, s.toEnd, Symbol(2, {300, 300, 320, 360}, "Yes"));
    ClipOneEnd(root, kChart, 2, s.connection);
    EXPECT_EQ(CountPointsInCon(root, kChart, s.connection), 3);
    EXPECT_TRUE(HasBoundTextAtVertex(root, kChart, s.connection, 3));
    const OMLineRec* last = Dwg(root)->vertices->GetLinePtr(Con(root, s.connection)->lastVertex);
    EXPECT_EQ(last->point.h, 250) << "the upright end segment stays upright";
    EXPECT_GE(last->point.v, 199);
    EXPECT_LE(last->point.v, 202);
    // A two-point line never loses a vertex.
    const tyConnectSpec two = AddLine(root, a, b, {{25, 50}, {230, 250}}, 0);
    ClipOneEnd(root, kChart, 2, two.connection);
    ClipOneEnd(root, kChart, 1, two.connection);
    EXPECT_EQ(CountPointsInCon(root, kChart, two.connection), 2);
    // Clipping one end of a two-point line leaves the other where it was,
    // though the level end segment, meeting the oval's curve a row higher,
    // would take its neighbour along.
    const int16_t oval = Symbol(6, {300, 200, 360, 300});
    const tyConnectSpec level = AddLine(root, a, oval, {{310, 150}, {310, 250}}, 0);
    ClipOneEnd(root, kChart, 2, level.connection);
    const QDPoint far = Dwg(root)->vertices->GetLinePtr(level.firstVertex)->point;
    EXPECT_EQ(far.v, 310);
    EXPECT_EQ(far.h, 150);
    doc->CloseAndFree();
}

TEST_F(Connections, ACaptionTravelsWithItsLineEnd) {
    const int16_t top = Symbol(4, {0, 100, 50, 200}), bottom = Symbol(4, {300, 100, 350, 200});
    const int16_t caption = Symbol(2, {400, 400, 420, 460}, "Yes");
    // A vertical line leaving the upper symbol downward; no arrowheads.
    const tyConnectSpec s = AddLine(root, top, bottom, {{50, 150}, {300, 150}});
    End(root, s.fromEnd)->arrow = End(root, s.toEnd)->arrow = 0;
    End(root, s.fromEnd)->bindStyle = kBindBeside;
    EXPECT_TRUE(CanBindObj(root, kChart, caption));
    const QDRect before = Obj(root, caption)->bounds;

    auto* bind = new BindTextCommand;
    bind->IBindTextCommand(root, kChart, s.connection, 1, caption, doc, 1);
    doc->PerformCommand(bind);
    EXPECT_TRUE(IsBoundToAnything(root, kChart, caption));
    EXPECT_FALSE(CanBindObj(root, kChart, caption));
    EXPECT_TRUE(HasBoundTextAtVertex(root, kChart, s.connection, 1));
    EXPECT_EQ(BoundEndsMask(root, kChart, s.connection), 1);
    QDRect dest;
    GetDestRect(Obj(root, caption), dest);
    const int16_t g = static_cast<int16_t>((Con(root, s.connection)->lineAttr & 0x0F) + 1);
    // Below the symbol, 5 + gap under the end point, beside the line.
    EXPECT_EQ(Obj(root, caption)->bounds.top, 50 + g + 5);
    EXPECT_EQ(Obj(root, caption)->bounds.left, 150 + g + (g >= 2 ? 1 : 0));

    // An arrowhead at the end moves it 10 further from the symbol.
    End(root, s.fromEnd)->arrow = 1;
    MoveBoundText(root, kChart, s.connection);
    EXPECT_EQ(Obj(root, caption)->bounds.top, 50 + g + 10 + 5);
    End(root, s.fromEnd)->arrow = 0;
    MoveBoundText(root, kChart, s.connection);

    // Centred on the line: half the caption on either side of it.
    const int16_t width = static_cast<int16_t>(dest.right - dest.left);
    End(root, s.fromEnd)->bindStyle = kBindCentred;
    MoveBoundText(root, kChart, s.connection);
    EXPECT_EQ(Obj(root, caption)->bounds.left, 150 - width / 2 + (g >= 2 ? 1 : 0));
    EXPECT_EQ(Obj(root, caption)->bounds.right, Obj(root, caption)->bounds.left + width);
    EXPECT_EQ(Obj(root, caption)->bounds.top, 50 + g + 5);

    // A level line leaving the symbol's right side: the centred caption sits
    // across the line, one higher for a thin line, and 5 + gap out from the
    // symbol.
    const int16_t right = Symbol(4, {0, 300, 50, 400});
    const int16_t label = Symbol(2, {400, 0, 420, 60}, "No");
    const tyConnectSpec across = AddLine(root, top, right, {{25, 200}, {25, 300}});
    End(root, across.fromEnd)->arrow = End(root, across.toEnd)->arrow = 0;
    End(root, across.fromEnd)->bindStyle = kBindCentred;
    BindCaption(root, kChart, across.fromEnd, label);
    GetDestRect(Obj(root, label), dest);
    const int16_t height = static_cast<int16_t>(dest.bottom - dest.top);
    for (uint8_t thickness : {0, 3}) {
        Con(root, across.connection)->lineAttr = thickness;
        MoveBoundText(root, kChart, across.connection);
        const int16_t gl = static_cast<int16_t>(thickness + 1);
        EXPECT_EQ(Obj(root, label)->bounds.top, 25 - height / 2 - (gl <= 2 ? 1 : 0)) << int(thickness);
        EXPECT_EQ(Obj(root, label)->bounds.bottom, Obj(root, label)->bounds.top + height) << int(thickness);
        EXPECT_EQ(Obj(root, label)->bounds.left, 200 + gl + 5) << int(thickness);
    }
    UnbindCaption(root, kChart, across.fromEnd);

    // Undoing the bind puts the caption back where it was.
    auto* undo = new VUndoRedoCommand;
    undo->IUndoRedoCommand(343, doc);
    doc->PerformCommand(undo);
    EXPECT_TRUE(imgEqualRect(Obj(root, caption)->bounds, before));
    EXPECT_FALSE(IsBoundToAnything(root, kChart, caption));
    EXPECT_FALSE(HasBoundTextAtVertex(root, kChart, s.connection, 1));

    // A caption with ends of its own cannot be bound.
    const int16_t busy = Symbol(2, {500, 0, 520, 60}, "No");
    AddLine(root, busy, bottom, {{510, 30}, {325, 150}});
    EXPECT_FALSE(CanBindObj(root, kChart, busy));
    doc->CommitLastCommand();
}

TEST_F(Connections, ADamagedLineIsNotDrawnAndIsReportedOnceAPass) {
    SeamFiles seams;
    const int16_t a = Symbol(4, {20, 20, 70, 120}), b = Symbol(4, {200, 200, 250, 300});
    const tyConnectSpec s = AddLine(root, a, b, {{70, 70}, {200, 250}});
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    // The route's vertices freed under a connection that still has its ends.
    Dwg(root)->vertices->DeleteLine(s.lastVertex);
    UWNDINVALIDATERECT(gClient, w->fInstance, nullptr);
    UWNDUPDATE(gClient, w->fInstance);
    int reports = 0;
    for (const auto& line : seams.lines())
        if (line.size() >= 4 && line[0] == "msgbox" && line[2] == "Debug") ++reports;
    EXPECT_EQ(reports, 1);
    // Both ends took their turn: the next pass starts clear.
    EXPECT_EQ(End(root, s.fromEnd)->drawToggle, End(root, s.toEnd)->drawToggle);
    doc->CloseAndFree();
}

TEST_F(Connections, DamagedPaletteLinesAreNotDrawnNorChangedAndAreReportedOnceAPass) {
    SeamFiles seams;
    const int16_t a = AddPaletteLine(root, QDPoint{40, 40}, QDPoint{40, 200}, false);
    const int16_t b = AddPaletteLine(root, QDPoint{120, 40}, QDPoint{120, 200}, false);
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const int32_t changes = doc->GetChangeCount();
    TLineArray* vertices = Dwg(root)->vertices;
    // Each line's second vertex freed under it.
    for (int16_t line : {a, b}) vertices->DeleteLine(vertices->GetLinePtr(Obj(root, line)->firstVertex)->next);
    UWNDINVALIDATERECT(gClient, w->fInstance, nullptr);
    UWNDUPDATE(gClient, w->fInstance);
    int reports = 0;
    for (const auto& line : seams.lines())
        if (line.size() >= 4 && line[0] == "msgbox" && line[2] == "Debug") ++reports;
    EXPECT_EQ(reports, 1);
    // A paint leaves the document as it was: nothing deleted, nothing to undo.
    EXPECT_EQ(doc->GetChangeCount(), changes);
    for (int16_t line : {a, b}) {
        EXPECT_EQ(Obj(root, line)->free, 0) << line;
        EXPECT_EQ(vertices->GetLinePtr(Obj(root, line)->firstVertex)->free, 0) << line;
    }
    doc->CloseAndFree();
}

}  // namespace
