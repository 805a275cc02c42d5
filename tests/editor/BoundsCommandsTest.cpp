// Moving, resizing and aligning selected symbols through the document's
// commands: the lines attached to them follow as copies that undo and redo
// swap with the old ones, and the commit deletes whichever is hidden; every
// array compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/DrawingSize.h"
#include "document/Extended80.h"
#include "document/OMDefaultRec.h"
#include "editor/AlignCommand.h"
#include "editor/AlignToGridCommand.h"
#include "editor/MoveCommand.h"
#include "editor/OMChartWindow.h"
#include "editor/ResetToStdSizeCommand.h"
#include "editor/ResizeCommand.h"
#include "editor/ResizeOneCommand.h"
#include "framework/Application.h"
#include "framework/Globals.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class BoundsCommands : public ChartDocumentTest {
protected:
    int16_t Box(QDRect r, bool selected = true, int16_t shape = 4) {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = r;
        s.selected = selected;
        const int16_t i = AddObject(root, s);
        root->UpdateSelection(kChart);
        return i;
    }
    void Perform(BoundsCommand* cmd) { doc->PerformCommand(cmd); }
    void Move(int16_t dh, int16_t dv) {
        auto* cmd = new MoveCommand(kChart);
        cmd->IMoveCommand(805, doc, true, true, QDPoint{dv, dh});
        Perform(cmd);
    }
    void UndoOrRedo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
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
    // The shown connection from the symbol's first end.
    int16_t ShownLineOf(int16_t symbol) {
        for (int16_t e = Obj(root, symbol)->firstEnd; e != 0; e = End(root, e)->next)
            if (Con(root, End(root, e)->connection)->visible) return End(root, e)->connection;
        return 0;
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
    QDRect R(int16_t i) { return Obj(root, i)->bounds; }
};

std::string Text(const QDRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

TEST_F(BoundsCommands, AGroupMoveCopiesItsHandRoutedLineAndTheLinesLeavingItFollow) {
    // Routing fits the ends of a line on a chart window.
    Open(doc);
    const int16_t a = Box({40, 40, 90, 140}), b = Box({40, 300, 90, 400});
    const int16_t out = Box({300, 40, 350, 140}, false);
    const int16_t inside = AddLine(root, a, b, {{65, 140}, {20, 140}, {20, 300}, {65, 300}}, 0).connection;
    const int16_t follows = AddLine(root, a, out, {{90, 60}, {200, 60}, {200, 90}, {300, 90}}, 0).connection;
    const int16_t routed = AddLine(root, b, out, {{90, 350}, {320, 350}, {320, 140}}, 2).connection;
    const std::string before = Dump(root);

    Move(10, 5);
    EXPECT_TRUE(imgEqualRect(R(a), QDRect{45, 50, 95, 150}));
    EXPECT_TRUE(imgEqualRect(R(out), QDRect{300, 40, 350, 140}));
    // The old lines are hidden, and each has a shown copy.
    for (int16_t c : {inside, follows, routed}) EXPECT_EQ(Con(root, c)->visible, 0) << c;
    const int16_t insideCopy = ShownLineBetween(a, b);
    EXPECT_EQ(Route(insideCopy), "70,150 25,150 25,310 70,310");
    // The routed line leaving the group is routed again.
    const int16_t reroute = ShownLineBetween(b, out);
    ASSERT_NE(reroute, 0);
    EXPECT_NE(reroute, routed);
    EXPECT_EQ(Con(root, reroute)->pathType, 2);
    // The hand-routed one moved its first end only (then fitted on the
    // outline); its inner vertices stay.
    int16_t followCopy = 0;
    for (int16_t e = Obj(root, out)->firstEnd; e != 0; e = End(root, e)->next) {
        const int16_t c = End(root, e)->connection;
        if (Con(root, c)->visible && Con(root, c)->pathType == 0) followCopy = c;
    }
    ASSERT_NE(followCopy, 0);
    EXPECT_EQ(Route(followCopy), "95,71 200,71 200,90 301,90");
    const std::string moved = Dump(root);

    UndoOrRedo();
    for (int16_t c : {inside, follows, routed}) EXPECT_EQ(Con(root, c)->visible, 1) << c;
    EXPECT_EQ(Con(root, insideCopy)->visible, 0);
    EXPECT_TRUE(imgEqualRect(R(a), QDRect{40, 40, 90, 140}));
    UndoOrRedo();
    EXPECT_EQ(Dump(root), moved);
    // Undone, then committed: the copies go, and everything is as it was.
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);
}

// The command's own lists hold one item for every symbol and every line
// whatever their fields: an object index of 256 or 512, a line routed by the
// router (not by hand), each one after another.
TEST_F(BoundsCommands, EverySymbolAndEveryLineOfAMoveIsKept) {
    Open(doc);
    int16_t last = 0;
    while (last < 257) last = Box({0, 0, 20, 20}, false);
    const int16_t a = static_cast<int16_t>(last - 1), b = last;  // 256 and 257
    Obj(root, a)->bounds = QDRect{40, 40, 90, 140};
    Obj(root, b)->bounds = QDRect{40, 300, 90, 400};
    const int16_t out = Box({300, 40, 350, 140}, false), other = Box({300, 300, 350, 400}, false);
    for (int16_t s : {a, b}) Obj(root, s)->selected = 1;
    root->UpdateSelection(kChart);
    const int16_t lines[] = {AddLine(root, a, out, {{90, 90}, {300, 90}}, 2).connection,
                             AddLine(root, b, other, {{90, 350}, {300, 350}}, 2).connection,
                             AddLine(root, a, other, {{90, 120}, {200, 120}, {200, 320}, {300, 320}}, 2).connection};

    Move(10, 5);
    EXPECT_EQ(Text(R(a)), "45,50,95,150");
    EXPECT_EQ(Text(R(b)), "45,310,95,410");
    for (int16_t c : lines) EXPECT_EQ(Con(root, c)->visible, 0) << c;
    EXPECT_NE(ShownLineBetween(a, out), 0);
    EXPECT_NE(ShownLineBetween(b, other), 0);
    EXPECT_NE(ShownLineBetween(a, other), 0);
    EXPECT_EQ(MessagesTitled("Debug"), 0);
    UndoOrRedo();
    EXPECT_EQ(Text(R(a)), "40,40,90,140");
    for (int16_t c : lines) EXPECT_EQ(Con(root, c)->visible, 1) << c;
}

TEST_F(BoundsCommands, ACommittedMoveDeletesTheOldLines) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({40, 300, 90, 400});
    const int16_t old = AddLine(root, a, b, {{65, 140}, {20, 140}, {20, 300}, {65, 300}}, 0).connection;
    Move(10, 5);
    doc->CommitLastCommand();
    EXPECT_TRUE(Con(root, old)->free);
    EXPECT_EQ(Route(ShownLineOf(a)), "70,150 25,150 25,310 70,310");
    // The mark planes of the lines are cleared by the commit.
    EXPECT_EQ(Con(root, ShownLineOf(a))->marks & kMarkBoundsLines, 0);
}

TEST_F(BoundsCommands, AResizeScalesTheEndVertexAboutTheOldTopLeftAndClipsIt) {
    Open(doc);
    const int16_t a = Box({100, 100, 150, 200}, false), b = Box({300, 100, 350, 200}, false);
    const int16_t line = AddLine(root, a, b, {{150, 180}, {250, 180}, {250, 150}, {300, 150}}, 0).connection;
    // Twice as wide and high from the top-left: the end at h 180 goes to
    // 100 + 80 * 2 = 260 and v 150 to 100 + 50 * 2 = 200, then each end is
    // fitted on its outline (one pixel inside it, with its neighbour).
    QDRect r{100, 100, 200, 300};
    auto* cmd = new ResizeOneCommand(kChart);
    cmd->IResizeOneCommand(1, doc, true, true, a, &r);
    Perform(cmd);
    EXPECT_TRUE(imgEqualRect(R(a), r));
    EXPECT_EQ(Con(root, line)->visible, 0);
    EXPECT_EQ(Route(ShownLineOf(b)), "200,261 250,261 250,150 301,150");
}

TEST_F(BoundsCommands, AMoveOffTheDrawingIsRefusedAndTheDrawingKeepsItsSize) {
    QDPoint page{};
    Dwg_GetPageSize(root, kChart, page);
    int16_t across = 0, down = 0;
    Dwg_GetPageLimit(root, kChart, across, down);
    ASSERT_GT(across, 2);
    Dwg_SetDrawingSizeInPixels(root, kChart, static_cast<int16_t>((across - 1) * page.h), page.v);
    const int16_t width = Dwg(root)->drawingWidth, height = Dwg(root)->drawingHeight;
    // The first would only grow the drawing downwards; the second goes past
    // the most pages the drawing may have.
    const int16_t low = Box({static_cast<int16_t>(page.v - 60), 0, static_cast<int16_t>(page.v - 10), 50});
    const int16_t right = static_cast<int16_t>(width - 10);
    Box({0, static_cast<int16_t>(right - 50), 40, right});
    const std::string before = Dump(root);
    const int32_t changes = doc->GetChangeCount();

    struct Case {
        int16_t dh, dv;
    } cases[] = {{-100, 0}, {0, -700}, {static_cast<int16_t>(page.h + 20), 60}};
    int expected = 0;
    for (const Case& k : cases) {
        Move(k.dh, k.dv);
        EXPECT_EQ(MessagesTitled("Illegal Move"), ++expected) << k.dh << "," << k.dv;
        EXPECT_EQ(Dump(root), before);
        EXPECT_EQ(Dwg(root)->drawingWidth, width);
        EXPECT_EQ(Dwg(root)->drawingHeight, height);
        EXPECT_EQ(doc->fLastCommand, nullptr);
        EXPECT_EQ(doc->GetChangeCount(), changes);
    }
    // Only more pages down: the drawing grows.
    Move(0, 60);
    EXPECT_EQ(MessagesTitled("Illegal Move"), expected);
    EXPECT_GT(Dwg(root)->drawingHeight, height);
    EXPECT_EQ(R(low).top, page.v);
}

TEST_F(BoundsCommands, NothingSelectedLeavesNothingToUndo) {
    Box({40, 40, 90, 140}, false);
    const std::string before = Dump(root);
    Move(1, 0);
    EXPECT_EQ(doc->fLastCommand, nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(Dump(root), before);
}

TEST_F(BoundsCommands, AMoveFailingOnTheVertexLimitPutsEverythingBack) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({40, 300, 90, 400});
    AddLine(root, a, b, {{65, 140}, {20, 140}, {20, 300}, {65, 300}}, 0);
    AddLine(root, a, b, {{90, 60}, {120, 60}, {120, 350}, {90, 350}}, 0);
    // The vertex array filled so that the first copy fits and the second
    // does not.
    TLineArray* vertices = Dwg(root)->vertices;
    while (vertices->Size() < 32767 - 5) vertices->InsertLine();
    const std::string before = Dump(root);
    const int16_t error = RaisedBy([&] { Move(10, 5); });
    EXPECT_NE(error, 0);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(doc->fLastCommand, nullptr);
}

TEST_F(BoundsCommands, ProportionalResize) {
    // Three equal rectangles; the middle one is dragged by its right edge
    // from 100 to 160 wide.
    struct Case {
        uint8_t fixedH, flippedH;
        QDRect expected;  // of the first, at (0, 300, 40, 400)
    } cases[] = {
        {0, 0, {0, 300, 40, 460}},
        {0, 1, {0, 140, 40, 301}},
        {1, 0, {0, 240, 40, 400}},
        {1, 1, {0, 399, 40, 560}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.fixedH) * 10 + k.flippedH);
        doc->CommitLastCommand();
        doc = NewDocument();
        root = Root(doc);
        const int16_t first = Box({0, 300, 40, 400}), tracked = Box({100, 300, 140, 400});
        const int16_t text = Box({200, 300, 216, 400}, true, 2);
        tyResizeStruct block{};
        block.fixedH = k.fixedH;
        block.fixedV = 0;
        block.penSize = 1;
        block.flippedH = k.flippedH;
        block.object = tracked;
        block.oldRect = R(tracked);
        block.newRect = QDRect{100, 300, 140, 460};
        block.oldWidth = 100;
        block.oldHeight = 40;
        block.newWidth = 160;
        block.newHeight = 40;
        auto* cmd = new ResizeCommand(kChart);
        cmd->IResizeCommand(806, doc, true, true, block);
        Perform(cmd);
        EXPECT_EQ(Text(R(first)), Text(k.expected));
        EXPECT_EQ(Text(R(tracked)), "100,300,140,460");
        EXPECT_EQ(Text(R(text)), "200,300,216,400");
    }
}

TEST_F(BoundsCommands, AnOldSizeOfNothingScalesByOne) {
    const int16_t other = Box({0, 0, 40, 50}), tracked = Box({100, 0, 140, 100});
    tyResizeStruct block{};
    block.penSize = 1;
    block.object = tracked;
    block.oldRect = R(tracked);
    block.newRect = QDRect{100, 0, 140, 120};
    block.oldWidth = 0;
    block.oldHeight = 0;
    block.newWidth = 120;
    block.newHeight = 40;
    auto* cmd = new ResizeCommand(kChart);
    cmd->IResizeCommand(806, doc, true, true, block);
    Perform(cmd);
    EXPECT_EQ(Text(R(other)), "0,0,40,50");
}

TEST_F(BoundsCommands, AlignByCentresEdgesAndToTheGrid) {
    const int16_t a = Box({10, 10, 31, 60}), b = Box({0, 100, 100, 150});
    tyDlgAlignSym middles{1, 0, -1, 0, 5, {}};
    auto* align = new AlignCommand(kChart);
    align->IAlignCommand(681, doc, true, true, &middles);
    Perform(align);
    // (0 + 100) / 2 - (10 + 31) / 2 = 50 - 20.
    EXPECT_EQ(Text(R(a)), "40,10,61,60");
    EXPECT_EQ(Text(R(b)), "0,100,100,150");

    tyDlgAlignSym rights{0, 1, 1, -1, 3, {}};
    align = new AlignCommand(kChart);
    align->IAlignCommand(681, doc, true, true, &rights);
    Perform(align);
    EXPECT_EQ(Text(R(a)), "40,100,61,150");

    OMDefaultRec* d = root->LockDefaults();
    d->gridUnits = 0;
    DoubleToExtended80(36, d->gridSpacingH);
    DoubleToExtended80(36, d->gridSpacingV);
    root->UnlockDefaults();
    Obj(root, a)->bounds = QDRect{53, 53, 70, 100};
    Obj(root, b)->bounds = QDRect{54, 54, 70, 100};
    auto* grid = new AlignToGridCommand(kChart);
    grid->IAlignToGridCommand(682, doc, true, true);
    Perform(grid);
    EXPECT_EQ(Text(R(a)), "36,36,53,83");
    EXPECT_EQ(Text(R(b)), "72,72,88,118");
    // A step below 1 counts as 1.
    EXPECT_EQ(NearestGridLine(53, 0), 53);
    EXPECT_EQ(NearestGridLine(53, -4), 53);
}

// The Align menu command asks the dialog; OK aligns the selection as chosen
// and keeps the choice for the next time, Cancel changes nothing.
TEST_F(BoundsCommands, TheAlignMenuCommandAlignsAsTheDialogChose) {
    OMChartWindow* window = Open(doc);
    const int16_t a = Box({10, 10, 31, 60}), b = Box({0, 100, 100, 150});
    const std::string before = Dump(root);
    seams.script("dialog 1001 click 11003; click 10002\n");
    window->DoMenuCommand(681);
    gApplication->ProcessCommands();
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(doc->fLastCommand, nullptr);

    seams.script("dialog 1001 click 11003; click 10001\n");
    window->DoMenuCommand(681);
    gApplication->ProcessCommands();
    EXPECT_EQ(Text(R(a)), "10,100,31,150");
    EXPECT_EQ(Text(R(b)), "0,100,100,150");
    EXPECT_EQ(gCurrentAlignment.alignHorizontally, 1);
    EXPECT_EQ(gCurrentAlignment.horizontalChoice, 1);
    UndoOrRedo();
    EXPECT_EQ(Text(R(a)), "10,10,31,60");
}

TEST_F(BoundsCommands, ResetToStandardSize) {
    OMDefaultRec* d = root->LockDefaults();
    d->stdWidth = 90;
    d->stdHeight = 60;
    root->UnlockDefaults();
    const int16_t box = Box({10, 10, 20, 20}), connector = Box({100, 10, 200, 300}, true, 19);
    const int16_t text = Box({300, 10, 316, 210}, true, 2);
    const int16_t line = AddPaletteLine(root, {400, 10}, {450, 200}, true);
    root->UpdateSelection(kChart);
    const QDRect lineBefore = R(line);
    auto* cmd = new ResetToStdSizeCommand(kChart);
    cmd->IResetToStdSizeCommand(684, doc, true, true);
    Perform(cmd);
    EXPECT_EQ(Text(R(box)), "10,10,70,100");
    EXPECT_EQ(Text(R(connector)), "100,10,132,42");
    EXPECT_EQ(Text(R(text)), "300,10,316,210");
    EXPECT_EQ(Text(R(line)), Text(lineBefore));
}

}  // namespace
