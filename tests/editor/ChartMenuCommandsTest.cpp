// The chart window's menu commands on the real application, chosen from the
// Qt menu bar as the user chooses them: what each command changes, what the
// Undo item then offers, and whether the document counts a change. Three
// text symbols a, b and c, back to front, on the chart of the start-up's
// untitled document.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "document/OMConnectRec.h"
#include "document/DrawingSize.h"
#include "document/OMDefaultRec.h"
#include "editor/OrderSymbolCommand.h"
#include "editor/SelectADrawingCommand.h"
#include "framework/List.h"
#include "imaging/Geometry.h"
#include "text/OMNotecardWindow.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Windows.h"
#include "shell/ToolPalette.h"
#include "tests/editor/ChartRecords.h"
#include "tests/shell/OMAppFixture.h"
#include "tests/support/PdfPages.h"

using namespace chart;

namespace {

class ChartMenuCommands : public OMAppTest {
protected:
    void SetUp() override {
        OMAppTest::SetUp();
        ASSERT_TRUE(Start());
        app->DoStartupAction();
        Turns();
        ASSERT_EQ(app->fDocuments->Size(), 1);
        doc = dynamic_cast<OMDocument*>(app->fDocuments->At(1));
        ASSERT_NE(doc, nullptr);
        root = doc->GetDocRoot();
        w = root->GetChartWindowFor(kChart);
        ASSERT_NE(w, nullptr);
        OMDefaultRec* d = root->LockDefaults();
        d->snapToGrid = 0;
        root->UnlockDefaults();
        for (QDRect r : {QDRect{40, 40, 90, 140}, QDRect{40, 200, 90, 300}, QDRect{140, 40, 190, 140}}) {
            ObjectSpec s{4, r};
            s.text = "x";
            symbols.push_back(AddObject(root, s));
            Obj(root, symbols.back())->dataSize = VMemGetHandleSize(Obj(root, symbols.back())->text);
        }
        line = AddLine(root, symbols[0], symbols[1], {{65, 140}, {65, 200}}).connection;
        Turns();
    }
    void TearDown() override {
        unsetenv("VELTRANE_PRINT_TO");
        if (app && app->fDocuments)
            for (int16_t i = 1; i <= app->fDocuments->Size(); ++i)
                static_cast<VDocument*>(app->fDocuments->At(i))->SetChangeCount(0);
        OMAppTest::TearDown();
    }

    void Select(std::initializer_list<int16_t> which) {
        for (int16_t s : symbols) Obj(root, s)->selected = 0;
        for (int16_t s : which) Obj(root, s)->selected = 1;
        root->UpdateSelection(kChart);
    }
    // The menus set up as when one opens, then the item chosen from Qt's
    // menu bar; false when it is not there or greyed.
    bool Choose(int32_t command) {
        app->SetupTheMenus(0);
        QAction* item = QtItemOf(command);
        EXPECT_NE(item, nullptr) << command;
        if (!item || !item->isEnabled()) return false;
        item->trigger();
        Turns();
        return true;
    }
    bool Enabled(int32_t command) {
        app->SetupTheMenus(0);
        QAction* item = QtItemOf(command);
        return item && item->isEnabled();
    }
    // The Undo item's text as Qt shows it, without its shortcut.
    std::string UndoText() {
        app->SetupTheMenus(0);
        QAction* item = QtItemOf(343);
        if (!item) return "";
        const std::string text = item->text().toStdString();
        return text.substr(0, text.find('\t'));
    }
    // The document's state before a command: its last command committed and
    // no change counted.
    void Fresh() {
        doc->CommitLastCommand();
        doc->SetChangeCount(0);
    }
    std::string TextOf(int16_t object) {
        VMemDesc* t = Obj(root, object)->text;
        if (!t) return "";
        const auto* p = static_cast<const char*>(VMemLock(t));
        std::string bytes(p, VMemGetHandleSize(t));
        VMemUnlock(t);
        return bytes;
    }
    uint8_t DefaultStyle() {
        const uint8_t style = root->LockDefaults()->textStyle;
        root->UnlockDefaults();
        return style;
    }
    // The objects back to front.
    std::vector<int16_t> ZOrder() {
        std::vector<int16_t> order;
        for (int16_t i = Dwg(root)->objects->head; i != 0; i = Obj(root, i)->next) order.push_back(i);
        return order;
    }
    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    void Click(int16_t h, int16_t v) {
        using toolkit::testing::MouseKind;
        toolkit::testing::advanceClock(1000);
        const tagPOINT p = InWindow(h, v);
        ASSERT_TRUE(toolkit::testing::injectMouse(w->fInstance, MouseKind::Press, p.x, p.y, Qt::LeftButton,
                                                  Qt::LeftButton, 0));
        Turns();
        ASSERT_TRUE(toolkit::testing::injectMouse(w->fInstance, MouseKind::Release, p.x, p.y, Qt::LeftButton, 0, 0));
        Turns();
    }

    static std::string WithoutMarks(const QString& text) {
        std::string out;
        const std::string s = text.toStdString();
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&' && ++i == s.size()) break;
            out.push_back(s[i]);
        }
        return out;
    }
    // The Qt item carrying the number, through its menu and position.
    static QAction* QtItemOf(int32_t command) {
        UId menu = 0;
        const int32_t position = MBCommandToMenuItem(command, &menu);
        if (!menu || position == kNoMenuPosition) return nullptr;
        char title[256] = "";
        UMSGSEND(gClient, menu, umsg::GetText, 255, reinterpret_cast<intptr_t>(title));
        std::function<QMenu*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QMenu* {
            for (QAction* a : actions) {
                QMenu* m = a->menu();
                if (!m) continue;
                if (WithoutMarks(m->title()) == WithoutMarks(QString::fromLatin1(title))) return m;
                if (QMenu* below = find(m->actions())) return below;
            }
            return nullptr;
        };
        QMainWindow* main = MainWindow();
        QMenu* m = main ? find(main->menuBar()->actions()) : nullptr;
        if (!m || position < 0 || position >= m->actions().size()) return nullptr;
        return m->actions()[position];
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    std::vector<int16_t> symbols;
    int16_t line = 0;
};

// Each command with a and b selected: the Undo item names what was done,
// and every one of them counts a change; the dialogs are answered by script.
TEST_F(ChartMenuCommands, EachCommandOnTheSelectionIsUndoableAndCountsAChange) {
    const struct {
        int32_t command;
        const char* script;
        const char* undo;
    } rows[] = {
        {540, nullptr, "Undo Pen Color Change (Black)"},
        {556, nullptr, "Undo Fill Patern Change"},
        {601, nullptr, "Undo Fill Color Change (Black)"},
        {661, nullptr, "Undo Pen Size Change (2 point)"},
        {714, nullptr, "Undo Suppress Number"},
        {684, nullptr, "Undo Reset Symbol To Standard Size"},
        {682, nullptr, "Undo Lock Alignment To Grid"},
        {716, nullptr, "Undo Shadow All Change"},
        {464, nullptr, "Undo Turn on Grid"},
        {711, "dialog 1113 text 11001 \"5\"; click 10001\n", "Undo Auto Numbering"},
        {713, "dialog 1112 text 11001 \"9\"; click 10001\n", "Undo Next Number Change"},
        {348, nullptr, "Undo Clear"},
    };
    for (const auto& row : rows) {
        Select({symbols[0], symbols[1]});
        Fresh();
        if (row.script) seams.script(row.script);
        ASSERT_TRUE(Choose(row.command)) << row.command;
        EXPECT_EQ(UndoText(), row.undo) << row.command;
        EXPECT_GT(doc->GetChangeCount(), 0) << row.command;
        // Put back, so the next row starts from the same chart.
        if (doc->GetLastCommand()) doc->DoMenuCommand(343);
        Turns();
    }
}

// A Text menu command changes the selected symbols' text, or with none
// selected the document's default text attributes; both undoably.
TEST_F(ChartMenuCommands, TextCommandsChangeTheSelectionOrTheDefaults) {
    for (const bool selected : {true, false}) {
        Select(selected ? std::initializer_list<int16_t>{symbols[0]} : std::initializer_list<int16_t>{});
        Fresh();
        const std::string textBefore = TextOf(symbols[0]), otherBefore = TextOf(symbols[1]);
        const uint8_t styleBefore = DefaultStyle();
        ASSERT_TRUE(Choose(424)) << selected;  // Bold
        EXPECT_EQ(UndoText(), "Undo Font Style Change (Bold)") << selected;
        EXPECT_GT(doc->GetChangeCount(), 0) << selected;
        EXPECT_EQ(TextOf(symbols[0]) != textBefore, selected) << "the symbol's text";
        EXPECT_EQ(TextOf(symbols[1]), otherBefore) << "an unselected symbol keeps its text";
        EXPECT_EQ(DefaultStyle() != styleBefore, !selected) << "the defaults";
        doc->DoMenuCommand(343);
        Turns();
        EXPECT_EQ(TextOf(symbols[0]), textBefore) << selected;
        EXPECT_EQ(DefaultStyle(), styleBefore) << selected;
    }
    // The background of the selection's text.
    Select({symbols[0], symbols[1]});
    Fresh();
    ASSERT_TRUE(Choose(454));
    EXPECT_EQ(Obj(root, symbols[0])->textBackground, 1);
    EXPECT_EQ(Obj(root, symbols[2])->textBackground, 2);
    EXPECT_EQ(UndoText(), "Undo Text Background Change (Transparent)");
}

// Cancelling a Text menu dialog with symbols selected changes nothing: the
// Undo item and the change count stay as they were.
TEST_F(ChartMenuCommands, ACancelledTextDialogOnTheSelectionChangesNothing) {
    Select({symbols[0]});
    Fresh();
    ASSERT_TRUE(Choose(540));
    const std::string undo = UndoText();
    doc->SetChangeCount(0);
    const std::string text = TextOf(symbols[0]);
    seams.script("font cancel\n");
    ASSERT_TRUE(Choose(396));  // Text, Attributes...
    EXPECT_EQ(UndoText(), undo);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(TextOf(symbols[0]), text);
}

// The view and the drawing commands that change nothing in the document
// leave the Undo item as it was and count no change.
TEST_F(ChartMenuCommands, ViewCommandsLeaveUndoAsItWas) {
    Select({symbols[0]});
    Fresh();
    ASSERT_TRUE(Choose(540));
    ASSERT_EQ(UndoText(), "Undo Pen Color Change (Black)");
    const int16_t zoom = Dwg(root)->zoom;
    for (const int32_t view : {485, 487, 483}) {
        doc->SetChangeCount(0);
        ASSERT_TRUE(Choose(view)) << view;
        EXPECT_EQ(UndoText(), "Undo Pen Color Change (Black)") << view;
        EXPECT_EQ(doc->GetChangeCount(), 0) << view;
    }
    EXPECT_EQ(Dwg(root)->zoom, zoom) << "back at 100%";

    // The chart names itself as drawing 2: its window comes forward, and
    // nothing in the document changes.
    w->DoMenuCommand(7002);
    Turns();
    EXPECT_NE(dynamic_cast<SelectADrawingCommand*>(doc->GetLastCommand()), nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(UWNDGETACTIVE(gClient), w->fInstance);
}

// Select All takes the symbols and no line; Select Connecting Lines the lines.
TEST_F(ChartMenuCommands, SelectAllTakesTheSymbolsAndSelectConnectingLinesTheLines) {
    Select({});
    ASSERT_TRUE(Choose(351));
    for (int16_t s : symbols) EXPECT_EQ(Obj(root, s)->selected, 1) << s;
    EXPECT_EQ(Con(root, line)->selected, 0);
    Select({});
    ASSERT_TRUE(Choose(352));
    EXPECT_EQ(Con(root, line)->selected, 1);
    for (int16_t s : symbols) EXPECT_EQ(Obj(root, s)->selected, 0) << s;
}

// Bring To Front with all three selected moves only the rearmost, a.
TEST_F(ChartMenuCommands, BringToFrontOrdersTheRearmostSelectedSymbol) {
    Select({symbols[0], symbols[1], symbols[2]});
    ASSERT_EQ(ZOrder(), (std::vector<int16_t>{symbols[0], symbols[1], symbols[2]}));
    Fresh();
    w->DoMenuCommand(707);
    Turns();
    EXPECT_EQ(ZOrder(), (std::vector<int16_t>{symbols[1], symbols[2], symbols[0]}));
    EXPECT_EQ(UndoText(), "Undo Bring To Front");
    // With nothing selected it does nothing, and goes no further.
    Select({});
    Fresh();
    w->DoMenuCommand(708);
    Turns();
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(ZOrder(), (std::vector<int16_t>{symbols[1], symbols[2], symbols[0]}));
}

// Paste puts what was copied at the last point clicked on empty canvas.
TEST_F(ChartMenuCommands, PasteLandsAtTheLastEmptyClick) {
    Select({symbols[2]});
    ASSERT_TRUE(Choose(346));
    Click(300, 260);  // empty canvas: the selection goes
    ASSERT_EQ(w->fLastEmptyClick.x, 300);
    ASSERT_EQ(w->fLastEmptyClick.y, 260);
    const size_t before = ZOrder().size();
    ASSERT_TRUE(Choose(347));
    const std::vector<int16_t> order = ZOrder();
    ASSERT_EQ(order.size(), before + 1);
    const QDRect pasted = Obj(root, order.back())->bounds;
    EXPECT_EQ(pasted.left, 300);
    EXPECT_EQ(pasted.top, 260);
    EXPECT_EQ(pasted.right - pasted.left, 100) << "the copied symbol's size";
    EXPECT_EQ(UndoText(), "Undo Paste");
}

// Save is not the chart window's: it goes on to the document, which saves.
TEST_F(ChartMenuCommands, SaveGoesOnToTheDocument) {
    const std::filesystem::path file = seams.folder() + "/Saved.VLT";
    seams.script("file save " + file.string() + "\n");
    doc->SetChangeCount(3);
    ASSERT_TRUE(Choose(304));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(doc->GetChangeCount(), 0);
}

// Print Drawing: the print dialog, the page setup, then the drawing's pages.
TEST_F(ChartMenuCommands, PrintDrawingWritesTheDrawingsPages) {
    const std::filesystem::path pdf = seams.folder() + "/chart.pdf";
    setenv("VELTRANE_PRINT_TO", pdf.c_str(), 1);
    ASSERT_TRUE(Choose(310));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto pages = PdfPageContents(pdf);
    QDPoint page{};
    Dwg_GetPageSize(root, kChart, page);
    ASSERT_GT(page.h, 0);
    ASSERT_GT(page.v, 0);
    EXPECT_GE(pages.size(), 1u);
    EXPECT_EQ(static_cast<int>(pages.size()),
              (Dwg(root)->drawingWidth / page.h) * (Dwg(root)->drawingHeight / page.v));
}

// Ctrl+W on a changed document: the close runs once the command has been
// handed through the window's hooks, asks to save, and the answer No closes
// the document unsaved.
TEST_F(ChartMenuCommands, CtrlWOnAChangedDocumentAsksAndClosesItOnceTheCommandIsDone) {
    doc->SetChangeCount(1);
    seams.script("msgbox no\n");
    ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, Qt::Key_W, Qt::ControlModifier, nullptr, true));
    ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, Qt::Key_W, Qt::ControlModifier, nullptr, false));
    // Ctrl let go too, or the next start-up would take it as held.
    ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, Qt::Key_Control, 0, nullptr, false));
    Turns();
    EXPECT_EQ(app->fDocuments->Size(), 0);
    const std::vector<std::string> boxes = Transcript("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Save this document before closing?"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Transcript("file").empty()) << "nothing saved";
    doc = nullptr;
}

// The Symbols menu's notecard items on the chart: Create Notecard opens the
// selected symbol's notecard window, Change Notecard Title retitles it (its
// dialog taking the activation from the open notecard, which writes its text
// back meanwhile) and Delete Notecard, once agreed, takes it away; the last
// two undoably.
TEST_F(ChartMenuCommands, NotecardItemsCreateRetitleAndDeleteTheSelectedSymbolsNotecard) {
    const int16_t a = symbols[0];
    Select({a});
    ASSERT_TRUE(Choose(676));
    OMNotecardWindow* card = Obj(root, a)->noteWindow;
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(imgEmptyRect(Obj(root, a)->noteRect));

    Fresh();
    seams.script("dialog 1003 text 11001 \"Loop\"; click 10001\n");
    w->DoMenuCommand(678);
    Turns();
    VStr255 title;
    NCGetNotecardTitle(root, kChart, a, title, false);
    EXPECT_STREQ(title.GetString(), "Loop");
    EXPECT_EQ(UndoText(), "Undo Notecard Title Change");
    doc->DoMenuCommand(343);
    Turns();
    NCGetNotecardTitle(root, kChart, a, title, false);
    EXPECT_STREQ(title.GetString(), "x") << "undone";
    doc->DoMenuCommand(343);
    Turns();
    NCGetNotecardTitle(root, kChart, a, title, false);
    EXPECT_STREQ(title.GetString(), "Loop") << "redone";

    Fresh();
    seams.script("msgbox ok title=Delete Notecard\n");
    w->DoMenuCommand(677);
    Turns();
    EXPECT_EQ(Obj(root, a)->noteWindow, nullptr);
    EXPECT_TRUE(imgEmptyRect(Obj(root, a)->noteRect));
    EXPECT_EQ(UndoText(), "Undo Delete Notecard");
    EXPECT_GT(doc->GetChangeCount(), 0);
}

// Change Shape is greyed while a palette line is among the selection, as
// for any shape the tool's cannot replace; with symbols alone it is offered.
TEST_F(ChartMenuCommands, ChangeShapeIsOfferedForSymbolsTheToolCanReshape) {
    gLastSymbolHit = 8;
    doc->SetCurrentTool(8, 0, 0, false);
    Select({symbols[0]});
    EXPECT_TRUE(Enabled(686));
    const int16_t palette = AddPaletteLine(root, QDPoint{250, 40}, QDPoint{250, 140}, true);
    root->UpdateSelection(kChart);
    EXPECT_TRUE(Obj(root, palette)->selected);
    EXPECT_FALSE(Enabled(686));
    Select({symbols[0]});
    Obj(root, palette)->selected = 0;
    root->UpdateSelection(kChart);
    Fresh();
    ASSERT_TRUE(Choose(686));
    EXPECT_EQ(Obj(root, symbols[0])->shape, 8);
    EXPECT_EQ(UndoText(), "Undo Symbol Shape Change");
    gLastSymbolHit = 0;
}

}  // namespace
