// Changing what the selected symbols are: their shape to the palette's tool,
// their whole text to a set of text attributes. Both are bounds commands:
// the lines on the changed symbols are rerouted, undo puts everything back,
// and a result off the drawing is refused with nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/DrawingSize.h"
#include "editor/ChangeShapeCommand.h"
#include "editor/ChangeTextCommand.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Application.h"
#include "framework/DrawInfo.h"
#include "framework/Globals.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

using namespace chart;

namespace {

constexpr int16_t kDiamond = 8, kSquare = 14, kCaption = 2;

std::string Text(const QDRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

std::vector<uint8_t> Bytes(VMemDesc* h) {
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(VMemLock(h));
    std::vector<uint8_t> out(p, p + VMemGetHandleSize(h));
    VMemUnlock(h);
    return out;
}

// Memory handles held, over every master block.
int32_t HandlesInUse() {
    int32_t n = 0;
    for (const VMemMaster* m = gMemFirstMaster; m; m = m->next) n += m->entryCount - m->freeCount;
    return n;
}

class ChangeShapeText : public ChartDocumentTest {
protected:
    int16_t Symbol(QDRect r, bool selected = true, int16_t shape = 4, const char* text = nullptr) {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = r;
        s.selected = selected;
        s.text = text;
        const int16_t i = AddObject(root, s);
        root->UpdateSelection(kChart);
        return i;
    }
    void UndoOrRedo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }
    void ChangeShape(int16_t tool) {
        gLastSymbolHit = tool;
        DoChangeShapeCommand(doc, kChart);
        gApplication->ProcessCommands();
    }
    void ChangeText(const tyCurrentFontInfo& attributes) {
        auto* cmd = new ChangeTextCommand(kChart);
        cmd->IChangeTextCommand(1, doc, attributes);
        doc->PerformCommand(cmd);
    }
    // A drawing of one page that may not grow, as tall and wide as a page.
    QDPoint OnePageDrawing() {
        QDPoint page{};
        Dwg_GetPageSize(root, kChart, page);
        Dwg_SetDrawingSizeInPixels(root, kChart, page.h, page.v);
        Dwg(root)->restricted = 1;
        return QDPoint{Dwg(root)->drawingHeight, Dwg(root)->drawingWidth};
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
    std::vector<QDPoint> Points(int16_t connection) {
        std::vector<QDPoint> points;
        for (int16_t v = Con(root, connection)->firstVertex; v != 0; v = Dwg(root)->vertices->GetLinePtr(v)->next)
            points.push_back(Dwg(root)->vertices->GetLinePtr(v)->point);
        return points;
    }
    int16_t ShownLineBetween(int16_t symbol, int16_t other) {
        for (int16_t e = Obj(root, symbol)->firstEnd; e != 0; e = End(root, e)->next)
            if (Con(root, End(root, e)->connection)->visible && End(root, e)->farSymbol == other)
                return End(root, e)->connection;
        return 0;
    }
    int MessagesTitled(const std::string& title) {
        int n = 0;
        for (const auto& line : seams.lines())
            if (line.size() >= 3 && line[0] == "msgbox" && line[2] == title) ++n;
        return n;
    }
    // Where the symbol's text breaks into its second line, as the widget
    // lays it out in the chart window; 0 for one line.
    int32_t SecondLine(int16_t object) {
        OMChartWindow* w = root->GetChartWindowFor(kChart);
        VDrawInfo info;
        const UId dc = w->StartDrawing(1, &info);
        const UId tw = BuildTWFromVarTextHandle(root->fontMapper, Obj(root, object), Obj(root, object)->text, dc,
                                                w->fInstance);
        EXPECT_NE(tw, 0u);
        const auto line = int32_t(UTWSEND(gClient, tw, dc, twmsg::LineStart, 1, nullptr, 0));
        UTWDESTROY(gClient, tw, 0);
        w->StopDrawing(dc, &info);
        return line;
    }
    QDRect R(int16_t i) { return Obj(root, i)->bounds; }
};

// A point on a diamond's outline: |dh| / half width + |dv| / half height
// is 1, give or take the pixel the clipping leaves it inside.
bool OnDiamondOutline(const QDRect& r, QDPoint p) {
    const double hc = (r.left + r.right) / 2.0, vc = (r.top + r.bottom) / 2.0;
    const double hw = (r.right - r.left) / 2.0, hh = (r.bottom - r.top) / 2.0;
    const double d = std::abs(p.h - hc) / hw + std::abs(p.v - vc) / hh;
    return std::abs(d - 1.0) < 0.06;
}

TEST_F(ChangeShapeText, RectanglesBecomeDiamondsThePaletteLineStaysAndTheirLinesAreRerouted) {
    Open(doc);
    const int16_t a = Symbol({40, 40, 90, 140}, true, 4, "Order"), b = Symbol({40, 300, 90, 400});
    const int16_t line = AddPaletteLine(root, {150, 40}, {150, 200}, true);
    const int16_t out = Symbol({300, 40, 350, 140}, false);
    root->UpdateSelection(kChart);
    // By hand between the two, by hand to a symbol left alone, and routed.
    const int16_t inside = AddLine(root, a, b, {{40, 60}, {20, 60}, {20, 380}, {40, 380}}, 0).connection;
    const int16_t down = AddLine(root, a, out, {{90, 60}, {200, 60}, {200, 80}, {300, 80}}, 0).connection;
    const int16_t routed = AddLine(root, b, out, {{90, 350}, {320, 350}, {320, 140}}, 2).connection;
    // The text laid out in the rectangle, as the editor leaves it.
    {
        SymManContext context(root, kChart);
        OMChartWindow* w = root->GetChartWindowFor(kChart);
        VDrawInfo info;
        const UId dc = w->StartDrawing(0, &info);
        SymbolManager* m = LookupSymManager(Obj(root, a));
        QDRect frame{};
        m->CalculateDestRect(Obj(root, a), frame);
        SetDestRect(Obj(root, a), frame);
        m->RecalculateText(Obj(root, a));
        w->StopDrawing(dc, &info);
    }
    QDRect frameBefore{};
    GetDestRect(Obj(root, a), frameBefore);
    const std::string lineBefore = Route(Obj(root, line)->firstVertex) + Text(R(line));
    const std::string before = Dump(root);

    ChangeShape(kDiamond);
    EXPECT_EQ(MessagesTitled("Illegal Move"), 0);
    EXPECT_EQ(Obj(root, a)->shape, kDiamond);
    EXPECT_EQ(Obj(root, b)->shape, kDiamond);
    EXPECT_EQ(Obj(root, out)->shape, 4);
    EXPECT_EQ(Obj(root, line)->shape, 3);
    EXPECT_EQ(Route(Obj(root, line)->firstVertex) + Text(R(line)), lineBefore);
    EXPECT_EQ(Text(R(a)), "40,40,90,140");
    QDRect frame{};
    GetDestRect(Obj(root, a), frame);
    EXPECT_NE(Text(frame), Text(frameBefore));  // the text's frame fits the diamond

    // Every line is hidden and has a shown replacement. The hand-routed one
    // between the two is not moved as a whole, as it would be if they had
    // moved together: its ends are put on the diamonds' outlines, its inner
    // points keep their places along it.
    for (int16_t c : {inside, down, routed}) EXPECT_EQ(Con(root, c)->visible, 0) << c;
    const int16_t insideCopy = ShownLineBetween(a, b), downCopy = ShownLineBetween(a, out);
    const int16_t routedCopy = ShownLineBetween(b, out);
    ASSERT_NE(insideCopy, 0);
    ASSERT_NE(downCopy, 0);
    ASSERT_NE(routedCopy, 0);
    EXPECT_EQ(Con(root, routedCopy)->pathType, 2);
    const std::vector<QDPoint> p = Points(insideCopy);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(OnDiamondOutline(R(a), p.front())) << Route(insideCopy);
    EXPECT_TRUE(OnDiamondOutline(R(b), p.back())) << Route(insideCopy);
    EXPECT_EQ(p[1].v, 20);
    EXPECT_EQ(p[2].v, 20);
    EXPECT_NE(downCopy, down);
    const std::string changed = Dump(root);

    UndoOrRedo();
    EXPECT_EQ(Obj(root, a)->shape, 4);
    EXPECT_EQ(Obj(root, b)->shape, 4);
    GetDestRect(Obj(root, a), frame);
    EXPECT_EQ(Text(frame), Text(frameBefore));
    for (int16_t c : {inside, down, routed}) EXPECT_EQ(Con(root, c)->visible, 1) << c;
    UndoOrRedo();
    EXPECT_EQ(Dump(root), changed);
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);
}

// A square holds its rectangle square from the top-left corner; a palette
// line in the selection keeps its shape, so its rectangle is not squared and
// cannot stop the change, even by the edge of a drawing that may not grow.
TEST_F(ChangeShapeText, ASquareSquaresTheRectangleAndTheLinesFollow) {
    Open(doc);
    const QDPoint size = OnePageDrawing();
    const int16_t a = Symbol({10, 10, 40, 110}), out = Symbol({300, 10, 350, 110}, false);
    const int16_t line = AddPaletteLine(
        root, {static_cast<int16_t>(size.v - 20), 10}, {static_cast<int16_t>(size.v - 20), 400}, true);
    root->UpdateSelection(kChart);
    const int16_t hand = AddLine(root, a, out, {{40, 60}, {300, 60}}, 0).connection;
    const QDRect lineRect = R(line);

    ChangeShape(kSquare);
    EXPECT_EQ(MessagesTitled("Illegal Move"), 0);
    EXPECT_EQ(Obj(root, a)->shape, kSquare);
    EXPECT_EQ(Text(R(a)), "10,10,110,110");
    EXPECT_EQ(Text(R(line)), Text(lineRect));
    const int16_t copy = ShownLineBetween(a, out);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, hand);
    // The line's first end went with the bottom of the square.
    EXPECT_NEAR(Points(copy).front().v, 110, 1);

    UndoOrRedo();
    EXPECT_EQ(Obj(root, a)->shape, 4);
    EXPECT_EQ(Text(R(a)), "10,10,40,110");
    EXPECT_EQ(Con(root, hand)->visible, 1);
}

// A restyle changes only the symbols that have text. Undo gives back each
// record byte for byte; redo gives back the very record the restyle made,
// without restyling again; whichever version is left hidden is freed by the
// commit.
TEST_F(ChangeShapeText, ChangingTheTextKeepsEachOldRecordForUndo) {
    Open(doc);
    const int16_t a = Symbol({40, 40, 90, 200}, true, 4, "Order received");
    const int16_t b = Symbol({40, 300, 90, 400});
    const int16_t c = Symbol({150, 40, 200, 200}, true, 9, "Invoice");
    const int16_t line = AddPaletteLine(root, {250, 40}, {250, 200}, true);
    root->UpdateSelection(kChart);
    const std::vector<uint8_t> oldA = Bytes(Obj(root, a)->text), oldC = Bytes(Obj(root, c)->text);
    const uint32_t sizeA = Obj(root, a)->dataSize, sizeC = Obj(root, c)->dataSize;
    const std::string before = Dump(root);
    const int32_t handles = HandlesInUse();

    tyCurrentFontInfo bigger{};
    bigger.mask = kFontInfoSize | kFontInfoStyle;
    bigger.size = 24;
    bigger.style = 1;
    ChangeText(bigger);
    ASSERT_NE(doc->fLastCommand, nullptr);
    VMemDesc* newA = Obj(root, a)->text;
    VMemDesc* newC = Obj(root, c)->text;
    const std::vector<uint8_t> restyledA = Bytes(newA), restyledC = Bytes(newC);
    EXPECT_NE(restyledA, oldA);
    EXPECT_NE(restyledC, oldC);
    EXPECT_EQ(Obj(root, b)->text, nullptr);
    EXPECT_EQ(Obj(root, line)->text, nullptr);
    EXPECT_EQ(Text(R(a)), "40,40,90,200");  // only a caption changes width

    UndoOrRedo();
    EXPECT_EQ(Bytes(Obj(root, a)->text), oldA);
    EXPECT_EQ(Bytes(Obj(root, c)->text), oldC);
    EXPECT_EQ(Obj(root, a)->dataSize, sizeA);
    EXPECT_EQ(Obj(root, c)->dataSize, sizeC);
    EXPECT_EQ(Obj(root, b)->text, nullptr);

    UndoOrRedo();
    EXPECT_EQ(Obj(root, a)->text, newA);
    EXPECT_EQ(Obj(root, c)->text, newC);
    EXPECT_EQ(Bytes(newA), restyledA);
    EXPECT_EQ(Bytes(newC), restyledC);

    // Undone and committed: the restyled records go, the old ones stay.
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Bytes(Obj(root, a)->text), oldA);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(HandlesInUse(), handles);
}

// A restyle that fails on a later symbol (here a record whose run count
// claims more runs than it holds) puts back the records it already made:
// the failure goes on and every symbol keeps its old text.
TEST_F(ChangeShapeText, ARestyleFailingPartWayPutsEveryRecordBack) {
    Open(doc);
    const int16_t a = Symbol({40, 40, 90, 200}, true, 4, "Order received");
    const int16_t damaged = Symbol({150, 40, 200, 200}, true, 4, "Invoice");
    {
        auto* p = static_cast<uint8_t*>(VMemLock(Obj(root, damaged)->text));
        const int16_t count = 5;
        std::memcpy(p + VVarText::kHeadSize + std::strlen("Invoice") + 1, &count, 2);
        VMemUnlock(Obj(root, damaged)->text);
    }
    const std::vector<uint8_t> oldA = Bytes(Obj(root, a)->text), oldDamaged = Bytes(Obj(root, damaged)->text);
    const std::string before = Dump(root);

    tyCurrentFontInfo bigger{};
    bigger.mask = kFontInfoSize;
    bigger.size = 24;
    EXPECT_NE(RaisedBy([&] { ChangeText(bigger); }), 0);
    EXPECT_EQ(Bytes(Obj(root, a)->text), oldA);
    EXPECT_EQ(Bytes(Obj(root, damaged)->text), oldDamaged);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(doc->fLastCommand, nullptr);
}

// A caption restyled larger would break its first line earlier; it widens
// until the break comes back, and when that takes it past the edge of a
// drawing that may not grow it is moved back inside.
TEST_F(ChangeShapeText, AWidenedCaptionKeepsItsFirstBreakInsideTheDrawing) {
    Open(doc);
    const QDPoint size = OnePageDrawing();
    const auto right = static_cast<int16_t>(size.h - 2);
    const int16_t caption = Symbol({100, static_cast<int16_t>(right - 90), 160, right}, true, kCaption,
                                   "alpha beta gamma delta epsilon");
    SymManContext context(root, kChart);
    {
        VDrawInfo info;
        OMChartWindow* w = root->GetChartWindowFor(kChart);
        const UId dc = w->StartDrawing(1, &info);
        LookupSymManager(Obj(root, caption))->RecalculateText(Obj(root, caption));
        w->StopDrawing(dc, &info);
    }
    const int32_t breakBefore = SecondLine(caption);
    ASSERT_GT(breakBefore, 0);
    const QDRect old = R(caption);

    tyCurrentFontInfo bigger{};
    bigger.mask = kFontInfoSize;
    bigger.size = 20;
    ChangeText(bigger);
    EXPECT_EQ(SecondLine(caption), breakBefore);
    const QDRect now = R(caption);
    EXPECT_GT(now.right - now.left, old.right - old.left) << Text(now);
    EXPECT_LE(now.right, size.h) << Text(now);
    EXPECT_LT(now.left, old.left) << Text(now);
    EXPECT_EQ(Dwg(root)->drawingWidth, size.h);

    UndoOrRedo();
    EXPECT_EQ(Text(R(caption)), Text(old));
    EXPECT_EQ(SecondLine(caption), breakBefore);
}

// Either command with a result off a drawing that may not grow shows its
// refusal and changes nothing: no record, no text, nothing to undo, and no
// copy of a text left behind.
TEST_F(ChangeShapeText, AChangeOffTheDrawingIsRefusedAndChangesNothing) {
    struct Case {
        const char* title;
        bool restyle;  // a change of text, else a change to a square
    } cases[] = {{"Illegal Move", false}, {"Illegal Resize", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        doc->CommitLastCommand();
        doc = NewDocument();
        root = Root(doc);
        Open(doc);
        const QDPoint size = OnePageDrawing();
        // Squared, the wide one passes the bottom; the other already
        // stands past the right edge.
        const int16_t symbol =
            k.restyle ? Symbol({10, static_cast<int16_t>(size.h - 50), 60, static_cast<int16_t>(size.h + 40)}, true, 4,
                               "Late")
                      : Symbol({static_cast<int16_t>(size.v - 60), 10, static_cast<int16_t>(size.v - 10), 300}, true,
                               4, "Wide");
        const std::vector<uint8_t> record = Bytes(Obj(root, symbol)->text);
        const std::string before = Dump(root);
        const int32_t changes = doc->GetChangeCount();
        const int32_t handles = HandlesInUse();

        if (k.restyle) {
            tyCurrentFontInfo bigger{};
            bigger.mask = kFontInfoSize;
            bigger.size = 24;
            ChangeText(bigger);
        } else {
            ChangeShape(kSquare);
        }
        EXPECT_EQ(MessagesTitled(k.title), 1);
        EXPECT_EQ(Dump(root), before);
        EXPECT_EQ(Obj(root, symbol)->shape, 4);
        EXPECT_EQ(Bytes(Obj(root, symbol)->text), record);
        EXPECT_EQ(doc->fLastCommand, nullptr);
        EXPECT_EQ(doc->GetChangeCount(), changes);
        EXPECT_EQ(HandlesInUse(), handles);
        EXPECT_EQ(Dwg(root)->drawingWidth, size.h);
        EXPECT_EQ(Dwg(root)->drawingHeight, size.v);
    }
}

}  // namespace
