// The click modes as a user meets them, with real input on the offscreen
// platform: linking two symbols, drawing a manual line, binding a caption to
// a line's end, and renumbering by hand. Each mode that ends or cancels
// itself is freed once, which AddressSanitizer checks on every path here.
#include <gtest/gtest.h>

#include "editor/BindTextCommand.h"
#include "editor/CreateManLineCommand.h"
#include "editor/DeleteSymCmd.h"
#include "editor/ManualRenumberCommand.h"
#include "editor/OMModality.h"
#include "editor/StdSizeConnectCommand.h"
#include "editor/SymbolNumber.h"
#include "framework/MemDesc.h"
#include "framework/UndoRedoCommand.h"
#include "shell/MenuModes.h"
#include "text/VarText.h"
#include "tests/editor/ClickModeInput.h"

using namespace chart;

namespace {

constexpr int16_t kArrowTool = 0, kLineTool = 1;

// Shared chart for the mode tests: four numbered rectangles near the corners and one free text in
// the middle. The mode numbers checked below are the document's own: 7 while linking, 2 while
// drawing a manual line, 3 while binding a caption, 1 while renumbering, and 0 when no mode is
// current.
class ClickModes : public ClickModeInput {
protected:
    void SetUp() override {
        ClickModeInput::SetUp();
        SetDefaults(true);
        // QDRect lists top, left, bottom, right, while Click and Drag take the horizontal
        // coordinate first. So a spans 40 to 140 across and 40 to 90 down, and a click at (90, 65)
        // hits its middle. The middles of b, c and d are (390, 65), (390, 280) and (90, 280). The
        // point (250, 330) lies on none of them and serves as empty canvas.
        a = Numbered(QDRect{40, 40, 90, 140}, 1);
        b = Numbered(QDRect{40, 340, 90, 440}, 2);
        c = Numbered(QDRect{260, 340, 300, 440}, 3);
        d = Numbered(QDRect{260, 40, 300, 140}, 4);
        ObjectSpec caption{2, QDRect{180, 200, 200, 280}};
        caption.text = "Note";
        text = AddObject(root, caption);
        // Opened last, so that the window's first drawing already holds every symbol and the
        // pictures taken as baselines are complete.
        OpenWindow();
    }
    // The routing default decides what the line tool does: with it on, a press on a symbol starts
    // linking, and with it off, the same press starts a manual line. SetUp turns it on, so the
    // manual line tests must turn it off before they press.
    void SetDefaults(bool routedLines) {
        OMDefaultRec* r = root->LockDefaults();
        r->systemDefinedLines = routedLines ? 1 : 0;
        r->contextCursor = 0;
        root->UnlockDefaults();
    }
    // A rectangle with a text that carries its symbol number.
    int16_t Numbered(QDRect bounds, int n) {
        ObjectSpec s{4, bounds};
        s.text = "x";
        const int16_t i = AddObject(root, s);
        OMObjectRec* o = Obj(root, i);
        // The number is passed as a length byte followed by its digits: 2 becomes the two bytes
        // 0x01 and '2', and 12 would become 0x02, '1', '2'. The size given to SetSymbolNumber
        // counts the length byte too.
        const std::string number = std::string(1, char(std::to_string(n).size())) + std::to_string(n);
        VVarText varText(o->text);
        varText.SetSymbolNumber(number.c_str(), static_cast<int32_t>(number.size()));
        // Writing the number can change the size of the text's handle, so the size kept in the
        // object's record is read again from the handle afterwards.
        o->dataSize = VMemGetHandleSize(o->text);
        return i;
    }
    // The chart's in-use connections.
    int Lines() {
        int n = 0;
        // The high bound is exclusive. Freed connections keep their slot in the list, so they have
        // to be skipped rather than taken from the bounds.
        for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i)
            if (!Con(root, static_cast<int16_t>(i))->free) ++n;
        return n;
    }
    uint32_t PixelAt(const PixelImage& image, int16_t h, int16_t v) {
        const tagPOINT p = InWindow(h, v);
        // The top byte is masked off so that only the colour counts and a white pixel equals
        // 0xFFFFFF.
        return image.at(p.x, p.y) & 0xFFFFFF;
    }
    int16_t Number(int16_t object) { return GetTheSymbolNumber(Obj(root, object)); }

    int16_t a = 0, b = 0, c = 0, d = 0, text = 0;
};

// ---- linking ----------------------------------------------------------------

TEST_F(ClickModes, LinkingJoinsTheFirstSymbolToTheNextOtherOneThatTakesLines) {
    const PixelImage before = Picture(w);
    PickTool(kLineTool);
    Click(90, 65);
    EXPECT_EQ(doc->GetCurrentMode(), 7);
    EXPECT_NE(PixelAt(Picture(w), 90, 65), PixelAt(before, 90, 65)) << "the first symbol is highlighted";
    // A full repaint would wipe a highlight that had been drawn only once, so the pixel checked
    // next shows that the update draws it again.
    root->InvalidateAll();
    EXPECT_NE(PixelAt(Picture(w), 90, 65), PixelAt(before, 90, 65)) << "and stays so through an update";
    // Still inside a, though not at the same point. Drag moves the clock on before each press, so
    // this counts as a second single click and not as a double click.
    Click(100, 70);
    EXPECT_EQ(doc->GetCurrentMode(), 7) << "a second press on the first symbol is ignored";
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    Click(390, 65);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    auto* link = Last<StdSizeConnectCommand>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->fNumber, 801);
    EXPECT_EQ(link->fFirst, a);
    EXPECT_EQ(link->fSecond, b);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(PixelAt(Picture(w), 90, 75), PixelAt(before, 90, 75)) << "the highlight is gone";
}

TEST_F(ClickModes, ALineToolPickedWithAltNeverLinks) {
    const PixelImage before = Picture(w);
    // Alt does not keep the mode from starting, only from linking: the first press still enters
    // mode 7, and the press on b ends it without posting a command.
    PickTool(kLineTool, true);
    Click(90, 65);
    EXPECT_EQ(doc->GetCurrentMode(), 7);
    Click(390, 65);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(FirstDifference(before, Picture(w)), "");
}

// Menu commands go on while linking: the first symbol may be cleared away
// before the second press, which then links nothing and draws no highlight
// where the symbol was.
TEST_F(ClickModes, ClearingTheFirstSymbolWhileLinkingLinksNothing) {
    // The second press is tried on b, which would take a link if a were still there, and on empty
    // canvas.
    for (const tagPOINT second : {tagPOINT{390, 65}, tagPOINT{250, 330}}) {
        PickTool(kLineTool);
        Click(90, 65);
        ASSERT_EQ(doc->GetCurrentMode(), 7);
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        root->SelectOneSymbol(kChart, a, 1, 1);
        w->StopDrawing(graf, &info);
        // Clear, as the window posts it.
        auto* clear = new DeleteSymCmd;
        clear->IDeleteSymCmd(348, doc, kChart);
        app->PostCommand(clear);
        app->ProcessCommands();
        Pump();
        // Clearing hides the symbol but leaves its record in the list, so the index a can still be
        // read here.
        ASSERT_EQ(Obj(root, a)->visible, 0);
        EXPECT_EQ(doc->GetCurrentMode(), 7);
        Click(second.x, second.y);
        EXPECT_EQ(doc->GetCurrentMode(), 0) << second.x;
        // The clear is itself the last command, so the check is on the command's type: Last gives
        // null for a command of any other class.
        EXPECT_EQ(Last<StdSizeConnectCommand>(), nullptr) << "no link posted after the clear";
        EXPECT_EQ(Lines(), 0);
        EXPECT_EQ(PixelAt(Picture(w), 90, 65), 0xFFFFFFu) << "no highlight where the first symbol was";
        // Undo brings a back for the next round.
        auto* undo = new VUndoRedoCommand;
        undo->IUndoRedoCommand(343, doc);
        doc->PerformCommand(undo);
        doc->CommitLastCommand();
    }
}

// A modality refused because another is current is its maker's to free:
// Manually Renumber... while linking fails, and nothing leaks.
TEST_F(ClickModes, ARefusedModeIsFreedByItsMaker) {
    PickTool(kLineTool);
    Click(90, 65);
    ASSERT_EQ(doc->GetCurrentMode(), 7);
    // The command goes straight to the window and not through the menu bar, so that the failure it
    // raises comes back through RaisedBy. The linking mode stays current, and TearDown ends it.
    EXPECT_EQ(RaisedBy([&] { w->DoMenuCommand(712); }), kModalityBusy);
    EXPECT_EQ(doc->GetCurrentMode(), 7);
}

// ---- manual lines -----------------------------------------------------------

TEST_F(ClickModes, AManualLineIsDrawnBendByBendAndAMenuCommandAbandonsIt) {
    SetDefaults(false);
    PickTool(kLineTool);
    // Released on empty canvas, the first drag only fixes a bend and the mode goes on. The second
    // drag starts at another point and ends on b, and that release completes the line.
    Drag({90, 65}, {200, 150});
    EXPECT_EQ(doc->GetCurrentMode(), 2);
    Drag({250, 150}, {390, 65});
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    ASSERT_NE(Last<CreateManLineCommand>(), nullptr);
    EXPECT_EQ(Lines(), 1);

    // Taken after the first line is finished, so that later differences come from the second line
    // alone.
    const PixelImage drawn = Picture(w);
    Drag({90, 280}, {200, 240});
    ASSERT_EQ(doc->GetCurrentMode(), 2);
    // The middle of the dragged segment: (90 + 200) / 2 = 145 and (280 + 240) / 2 = 260. It lies
    // just right of d, whose edge is at 140, so the symbol does not cover it.
    EXPECT_NE(PixelAt(Picture(w), 145, 260), PixelAt(drawn, 145, 260)) << "the fixed segment shows";
    ASSERT_TRUE(Choose(352));
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(Lines(), 1) << "no second line";
    EXPECT_EQ(PixelAt(Picture(w), 145, 260), PixelAt(drawn, 145, 260)) << "the abandoned line is erased";
}

TEST_F(ClickModes, ADoubleClickAbandonsAManualLine) {
    SetDefaults(false);
    const PixelImage before = Picture(w);
    PickTool(kLineTool);
    Drag({90, 65}, {200, 150});
    ASSERT_EQ(doc->GetCurrentMode(), 2);
    // Mouse does not move the clock as Drag does. Without this step the press could pair with the
    // drag's press, and the double click has to come from the events sent below.
    toolkit::testing::advanceClock(1000);
    Mouse(toolkit::testing::MouseKind::Press, 250, 150, 0);
    Mouse(toolkit::testing::MouseKind::Release, 250, 150, 0);
    Mouse(toolkit::testing::MouseKind::Double, 250, 150, 0);
    Mouse(toolkit::testing::MouseKind::Release, 250, 150, 0);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(FirstDifference(before, Picture(w)), "");
}

// A key that stands for a menu command, pressed while the button is still
// held on the line's first segment: the line is abandoned there and the
// release that follows makes nothing.
TEST_F(ClickModes, AManualLineAbandonedInTheMiddleOfADragMakesNothing) {
    SetDefaults(false);
    const PixelImage before = Picture(w);
    PickTool(kLineTool);
    toolkit::testing::advanceClock(1000);
    Mouse(toolkit::testing::MouseKind::Press, 90, 65, 0);
    Mouse(toolkit::testing::MouseKind::Move, 200, 150, 0);
    // This point is inside b, where a release would complete the line if the mode were still
    // current. That is why the release after the key proves something.
    Mouse(toolkit::testing::MouseKind::Move, 380, 70, 0);
    ASSERT_EQ(doc->GetCurrentMode(), 2);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    Mouse(toolkit::testing::MouseKind::Release, 380, 70, 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(FirstDifference(before, Picture(w)), "");
}

// ---- bound text -------------------------------------------------------------

class BoundTextMode : public ClickModes {
protected:
    void SetUp() override {
        ClickModes::SetUp();
        // QDPoint takes the vertical coordinate first: the line runs straight down from the bottom
        // of a at (90, 90) to the top of d at (90, 260). Its middle is at height (90 + 260) / 2 =
        // 175, where the click below selects it.
        line = AddLine(root, a, d, {QDPoint{90, 90}, QDPoint{260, 90}}).connection;
        ASSERT_NE(line, 0);
        // The line went into the records directly and not through a command, so the window has to
        // be told to draw it.
        root->InvalidateAll();
        PickTool(kArrowTool);
        Click(90, 175);  // selects the line
        ASSERT_EQ(Con(root, line)->selected, 1);
    }
    // Gives the object number of the text bound to that end of the line, or 0 when there is none.
    // The spec is built afresh on each call, so it reflects the last command.
    int16_t Caption(bool first) {
        const tyConnectSpec spec = Spec();
        return End(root, first ? spec.fromEnd : spec.toEnd)->boundText;
    }
    tyConnectSpec Spec() {
        tyConnectSpec spec{};
        spec.connection = line;
        root->BuildConSpec(spec, kChart);
        return spec;
    }
    tagPOINT EndPoint(bool first) {
        const OMLineRec* v = Dwg(root)->vertices->GetLinePtr(first ? Con(root, line)->firstVertex
                                                                    : Con(root, line)->lastVertex);
        return tagPOINT{v->point.h, v->point.v};
    }
    int16_t line = 0;
};

TEST_F(BoundTextMode, ACtrlPressOnALineEndBindsTheNextFreeTextAndASecondUnbindsIt) {
    const tagPOINT end = EndPoint(true);
    const PixelImage before = Picture(w);
    Click(end.x, end.y, Qt::ControlModifier);
    EXPECT_EQ(doc->GetCurrentMode(), 3);
    EXPECT_EQ(doc->GetCurrentTool(), kLineTool);
    EXPECT_NE(FirstDifference(before, Picture(w)), "") << "the end shows the round handle";
    Click(390, 65);  // a symbol that is no free text: nothing
    EXPECT_EQ(doc->GetCurrentMode(), 3);
    Click(240, 190);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    ASSERT_NE(Last<BindTextCommand>(), nullptr);
    EXPECT_EQ(Last<BindTextCommand>()->fNumber, 810);
    EXPECT_EQ(Caption(true), text);

    // The binding mode had switched to the line tool, so the arrow is picked again. This time the
    // end already has a caption, and the Ctrl press unbinds it at once with command 811 without
    // entering a mode.
    PickTool(kArrowTool);
    Click(end.x, end.y, Qt::ControlModifier);
    ASSERT_NE(Last<BindTextCommand>(), nullptr);
    EXPECT_EQ(Last<BindTextCommand>()->fNumber, 811);
    EXPECT_EQ(doc->GetCurrentMode(), 0) << "no mode left behind";
    EXPECT_EQ(Caption(true), 0);
}

TEST_F(BoundTextMode, APressOnEmptyCanvasOrAMenuCommandGivesUpAndTakesTheRoundHandleOff) {
    const tagPOINT end = EndPoint(false);
    for (const bool byMenu : {false, true}) {
        PickTool(kArrowTool);
        // Taken anew in each round, so that a round is compared with its own start and not with
        // what the one before left.
        const std::string records = Dump(root);
        const PixelImage before = Picture(w);
        Click(end.x, end.y, Qt::ControlModifier);
        ASSERT_EQ(doc->GetCurrentMode(), 3) << byMenu;
        if (byMenu)
            ASSERT_TRUE(Choose(352));
        else
            Click(250, 330);
        EXPECT_EQ(doc->GetCurrentMode(), 0) << byMenu;
        EXPECT_EQ(doc->GetLastCommand(), nullptr) << byMenu;
        EXPECT_EQ(Caption(false), 0);
        if (!byMenu) {
            EXPECT_EQ(Dump(root), records);
            EXPECT_EQ(FirstDifference(before, Picture(w)), "");
        }
    }
}

// ---- manual renumbering -----------------------------------------------------

class RenumberingMode : public ClickModes {
protected:
    void Start(const char* number) {
        // The script must be in place before the menu item is chosen, because the dialog runs
        // inside that choice. For "5" it types 5 into item 11001 of dialog 1008 and clicks 10001.
        // With no number the script holds only a remark, and the dialog ends as cancelled.
        seams.script(number ? std::string("dialog 1008 text 11001 \"") + number + "\"; click 10001\n"
                            : std::string("# nothing answers\n"));
        PickTool(kArrowTool);
        ASSERT_TRUE(Choose(712));
    }
};

TEST_F(RenumberingMode, SymbolsAreNumberedInTheOrderClickedAndASecondClickTakesOneOut) {
    const int16_t oldA = Number(a);
    // Something to undo: a moved a pixel to the right.
    PickTool(kArrowTool);
    Click(90, 65);
    Key(Qt::Key_Right);
    VCommand* moved = doc->GetLastCommand();
    ASSERT_NE(moved, nullptr);
    Start("5");
    ASSERT_EQ(doc->GetCurrentMode(), 1);
    // Enabled only reads the state of the menu items, so the menus have to be set up again after
    // the mode changes.
    app->SetupTheMenus(0);
    for (int32_t off : {300, 301, 302, 304, 310, 343, 345, 347, 348, 351, 460}) EXPECT_FALSE(Enabled(off)) << off;
    EXPECT_TRUE(Enabled(10)) << "Exit stays";

    const PixelImage plain = Picture(w);
    // The clicks go to c, a, b, a and d. The second one on a takes it out and the rest move up,
    // leaving c, b, d to be numbered 5, 6, 7 while a keeps its old number.
    for (const tagPOINT p : {tagPOINT{390, 280}, tagPOINT{90, 65}, tagPOINT{390, 65}, tagPOINT{90, 65},
                             tagPOINT{90, 280}})
        Click(p.x, p.y);
    EXPECT_EQ(PixelAt(Picture(w), 90, 65), PixelAt(plain, 90, 65)) << "a is out again";
    EXPECT_NE(PixelAt(Picture(w), 390, 280), PixelAt(plain, 390, 280)) << "c is highlighted";
    const std::string records = Dump(root);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Dump(root), records) << "the keys clear, cut and undo nothing";
    // The same command object, still done, shows that the keys neither posted a new command nor
    // undid the move.
    EXPECT_EQ(doc->GetLastCommand(), moved);
    EXPECT_TRUE(moved->fDone);

    // A plain click on empty canvas finishes the mode and posts the renumbering; with Shift held,
    // as in the next test, the same click drops it.
    Click(250, 330);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    ASSERT_NE(Last<ManualRenumberCommand>(), nullptr);
    EXPECT_EQ(Number(c), 5);
    EXPECT_EQ(Number(b), 6);
    EXPECT_EQ(Number(d), 7);
    EXPECT_EQ(Number(a), oldA);
    EXPECT_EQ(PixelAt(Picture(w), 390, 280), PixelAt(plain, 390, 280)) << "the highlights are gone";
    app->SetupTheMenus(0);
    for (int32_t on : {300, 301, 304, 351, 460, 712}) EXPECT_TRUE(Enabled(on)) << on;
}

TEST_F(RenumberingMode, AShiftClickOrACancelledStartNumberRenumbersNothing) {
    const std::string before = Dump(root);
    Start("5");
    // With c in the list there is something to renumber, so the unchanged records below come from
    // the Shift click and not from an empty list.
    Click(390, 280);
    Click(250, 330, Qt::ShiftModifier);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Dump(root), before);

    // Choosing the item still succeeds, since it was enabled; it is the unanswered dialog that
    // keeps the mode from starting.
    Start(nullptr);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    app->SetupTheMenus(0);
    EXPECT_TRUE(Enabled(460)) << "the menus are back";
}

}  // namespace
