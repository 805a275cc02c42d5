// The drawing-selection command: the drawing's window brought forward, made
// when the drawing has none, undo bringing back the one it came from, and a
// drawing number that names no drawing doing nothing.
#include "editor/SelectADrawingCommand.h"
#include "tests/editor/ChartWindowFixture.h"

namespace {

using SelectADrawing = ChartDocumentTest;

TEST_F(SelectADrawing, BringsTheDrawingsWindowForwardMakingItWhenNeeded) {
    OMChartWindow* first = Open(doc);
    ASSERT_NE(first, nullptr);
    first->CloseAndFree();
    Turns();
    ASSERT_EQ(root->GetChartWindowFor(chart::kChart), nullptr);

    auto* select = new SelectADrawingCommand;
    select->ISelectADrawingCommand(root, 0, chart::kChart);
    EXPECT_EQ(select->fNumber, 7000);
    EXPECT_TRUE(select->fCanUndo);
    EXPECT_FALSE(select->fCausesChange);
    const int32_t changes = doc->GetChangeCount();
    doc->PerformCommand(select);
    OMChartWindow* made = root->GetChartWindowFor(chart::kChart);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, made->fInstance));
    EXPECT_EQ(UWNDGETACTIVE(gClient), made->fInstance);
    EXPECT_EQ(doc->GetChangeCount(), changes);
    doc->CommitLastCommand();

    // Undo goes back to the drawing the command came from.
    auto* back = new SelectADrawingCommand;
    back->ISelectADrawingCommand(root, chart::kChart, 9);
    doc->PerformCommand(back);
    EXPECT_EQ(back->fToDrawing, 9) << "no drawing 9: nothing done";
    made->ShowHide(false);
    back->UndoIt();
    EXPECT_TRUE(UWNDISVISIBLE(gClient, made->fInstance));
    EXPECT_EQ(back->fToDrawing, 9);
}

}  // namespace
