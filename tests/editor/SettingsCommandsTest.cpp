// The settings, view and order commands as the chart window's menu posts
// them: each value before, after the command, after undo and after redo;
// and the cancel path, which keeps nothing, counts no change and leaves no
// Undo behind.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "document/DrawingSize.h"
#include "document/Extended80.h"
#include "editor/GridSpacingCommand.h"
#include "editor/SetDrawingSizeCommand.h"
#include "editor/StdSizeCommand.h"
#include "framework/Application.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

// The record each dialog answers with in a test, and whether it confirms.
tyGridSpcInfo gGridAnswer;
stdSizeStruct gStdAnswer;
int16_t gPagesAcross = 0, gPagesDown = 0;
bool gConfirm = true;

bool GridDialog(tyGridSpcInfo* r) {
    if (!gConfirm) return false;
    r->spacingH = gGridAnswer.spacingH;
    r->spacingV = gGridAnswer.spacingV;
    r->unit = gGridAnswer.unit;
    return true;
}
bool StdDialog(stdSizeStruct* r) {
    if (!gConfirm) return false;
    r->width = gStdAnswer.width;
    r->height = gStdAnswer.height;
    return true;
}
// As the drawing-size dialog does, it answers false either way and leaves
// the pages chosen in the record.
bool SizeDialog(drawingSizeStruct* r) {
    if (gConfirm) {
        r->chosenAcross = gPagesAcross;
        r->chosenDown = gPagesDown;
    }
    return false;
}

class SettingsCommands : public ChartWindowTest {
public:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
        for (int i = 0; i < 3; ++i) {
            ObjectSpec s;
            s.bounds = QDRect{int16_t(40 + 70 * i), 40, int16_t(90 + 70 * i), 140};
            objects[i] = AddObject(root, s);
        }
        w = Open(doc);
        ASSERT_NE(w, nullptr);
        app->SetTarget(w);
        gGridSpacingDialog = &GridDialog;
        gStdSizeDialog = &StdDialog;
        gDrawingSizeDialog = &SizeDialog;
        gConfirm = true;
    }
    void TearDown() override {
        gGridSpacingDialog = nullptr;
        gStdSizeDialog = nullptr;
        gDrawingSizeDialog = nullptr;
        ChartWindowTest::TearDown();
    }

    // The command as the menu posts it, run by the queue. The document's own
    // commands (Make Backup) go to the document.
    void Menu(int32_t command) {
        if (command == 307)
            doc->DoMenuCommand(command);
        else
            w->DoMenuCommand(command);
        app->ProcessCommands();
    }
    void Undo() { Menu(343); }
    OMDefaultRec Defaults() {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        return d;
    }
    void Select(int16_t object) {
        Obj(root, object)->selected = 1;
        root->UpdateSelection(kChart);
    }
    // Back to front 1, 2, 3.
    void Restack() {
        for (int16_t i : objects) {
            Dwg(root)->objects->UnlinkObject(i);
            Dwg(root)->objects->LinkObject(i, -2);
        }
    }
    std::string Order() {
        std::string s;
        for (int16_t i = Dwg(root)->objects->head; i != 0; i = Obj(root, i)->next) s += std::to_string(i) + " ";
        return s;
    }
    void Script(const std::string& text) { seams.script(text); }
    UCanvasRec Canvas() {
        UCanvasRec c{};
        UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &c, sizeof c);
        return c;
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t objects[3] = {};
};

struct Row {
    const char* name;
    int32_t command;
    std::function<void(SettingsCommands&)> arrange;  // before the command
    std::function<std::string(SettingsCommands&)> read;
};

std::string Num(int32_t v) { return std::to_string(v); }

TEST_F(SettingsCommands, EachCommandSetsUndoesAndRedoes) {
    const Row rows[] = {
        {"make backup", 307, nullptr, [](SettingsCommands& t) { return Num(t.Defaults().makeBackup); }},
        {"shadow all", 716, nullptr, [](SettingsCommands& t) { return Num(t.Defaults().shadowAll); }},
        {"rulers", 460, nullptr,
         [](SettingsCommands& t) {
             const UCanvasRec c = t.Canvas();
             return Num(t.Defaults().showRulers) + " margins " + Num(c.marginLeft) + "," + Num(c.marginTop);
         }},
        {"page breaks", 461, nullptr, [](SettingsCommands& t) { return Num(t.Defaults().showPageBreaks); }},
        {"grid lines", 463, nullptr, [](SettingsCommands& t) { return Num(t.Defaults().showGridLines); }},
        {"grid snap", 464, nullptr, [](SettingsCommands& t) { return Num(t.Defaults().snapToGrid); }},
        {"half-inch grid", 462,
         [](SettingsCommands& t) {
             // From a 10-pixel grid.
             OMDefaultRec d = t.Defaults();
             d.gridUnits = 3;
             DoubleToExtended80(10, d.gridSpacingH);
             DoubleToExtended80(10, d.gridSpacingV);
             d.gridH = d.gridV = 10;
             t.doc->SetDefaultsRecord(d);
             gGridAnswer = tyGridSpcInfo{0.5, 0.5, 0, 0, 1};
         },
         [](SettingsCommands& t) {
             const OMDefaultRec d = t.Defaults();
             tagPOINT snap{};
             GetGridInPixels(t.root, snap);
             return Num(d.gridUnits) + " " + Num(d.gridH) + "x" + Num(d.gridV) + " snap " + Num(snap.x) + "x" +
                    Num(snap.y);
         }},
        {"centimetre grid", 462,
         [](SettingsCommands&) { gGridAnswer = tyGridSpcInfo{1, 2, 0, 0, 2}; },
         [](SettingsCommands& t) {
             const OMDefaultRec d = t.Defaults();
             tagPOINT snap{};
             GetGridInPixels(t.root, snap);
             return Num(d.gridUnits) + " " + Num(d.gridH) + "x" + Num(d.gridV) + " snap " + Num(snap.x) + "x" +
                    Num(snap.y);
         }},
        {"huge grid", 462,
         [](SettingsCommands&) { gGridAnswer = tyGridSpcInfo{32000, 455.2, 0, 0, 1}; },
         [](SettingsCommands& t) { return Num(t.Defaults().gridH) + "x" + Num(t.Defaults().gridV); }},
        {"standard size", 685,
         [](SettingsCommands&) { gStdAnswer.width = 90, gStdAnswer.height = 45; },
         [](SettingsCommands& t) { return Num(t.Defaults().stdWidth) + "x" + Num(t.Defaults().stdHeight); }},
        {"drawing size", 467,
         [](SettingsCommands& t) {
             // An odd size, not whole pages: undo must bring it back exactly.
             Dwg(t.root)->drawingWidth = 1000;
             Dwg(t.root)->drawingHeight = 900;
             gPagesAcross = 3;
             gPagesDown = 2;
         },
         [](SettingsCommands& t) { return Num(Dwg(t.root)->drawingWidth) + "x" + Num(Dwg(t.root)->drawingHeight); }},
        {"bring to front", 707, [](SettingsCommands& t) { t.Restack(); t.Select(t.objects[0]); },
         [](SettingsCommands& t) { return t.Order(); }},
        {"send to back", 708, [](SettingsCommands& t) { t.Restack(); t.Select(t.objects[2]); },
         [](SettingsCommands& t) { return t.Order(); }},
        {"bring forward", 709, [](SettingsCommands& t) { t.Restack(); t.Select(t.objects[0]); },
         [](SettingsCommands& t) { return t.Order(); }},
        {"send behind the second", 710, [](SettingsCommands& t) { t.Restack(); t.Select(t.objects[1]); },
         [](SettingsCommands& t) { return t.Order(); }},
        {"next number", 713,
         [](SettingsCommands& t) { t.Script("dialog 1112 text 11001 \"40\"; click 10001\n"); },
         [](SettingsCommands& t) { return Num(Dwg(t.root)->nextSymbolNumber); }},
    };
    const std::map<std::string, std::string> expectedAfter = {
        {"half-inch grid", "1 36x36 snap 36x36"},
        {"centimetre grid", "2 28x57 snap 28x57"},
        {"huge grid", "32767x32767"},
        {"standard size", "90x45"},
        {"bring to front", "2 3 1 "},
        {"send to back", "3 1 2 "},
        {"bring forward", "2 1 3 "},
        {"send behind the second", "2 1 3 "},
        {"next number", "40"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.arrange) row.arrange(*this);
        const std::string before = row.read(*this);
        const int32_t changes = doc->GetChangeCount();
        Menu(row.command);
        const std::string after = row.read(*this);
        EXPECT_NE(after, before);
        if (auto it = expectedAfter.find(row.name); it != expectedAfter.end()) EXPECT_EQ(after, it->second);
        ASSERT_NE(doc->GetLastCommand(), nullptr);
        EXPECT_EQ(doc->GetLastCommand()->fNumber, row.command);
        EXPECT_EQ(doc->GetChangeCount(), changes + 1);
        Undo();
        EXPECT_EQ(row.read(*this), before);
        Undo();
        EXPECT_EQ(row.read(*this), after);
        // Left in place for the next row, with nothing selected.
        root->SelectAllSymbols(kChart, 0, 0);
    }
}

// A cancelled dialog, and a standard size or drawing size confirmed as it
// was: nothing changes, no change is counted, and since the previous command
// was committed before, nothing is left to undo.
TEST_F(SettingsCommands, CancelKeepsNothingAndEndsTheLastUndo) {
    const struct {
        const char* name;
        int32_t command;
        bool confirm;
    } rows[] = {{"grid spacing", 462, false}, {"standard size", 685, false}, {"standard size unchanged", 685, true},
                {"drawing size", 467, false},  {"drawing size unchanged", 467, true}, {"next number", 713, false},
                {"line distance", 671, false}, {"auto renumber", 711, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Menu(716);
        ASSERT_NE(doc->GetLastCommand(), nullptr);
        gConfirm = row.confirm;
        const OMDefaultRec d = Defaults();
        gStdAnswer.width = d.stdWidth;
        gStdAnswer.height = d.stdHeight;
        int16_t across = 0, down = 0;
        Dwg_GetDrawingSizeInPages(root, kChart, across, down);
        gPagesAcross = across;
        gPagesDown = down;
        seams.script("# nothing answers: the dialog is cancelled\n");
        const std::string before = std::string(reinterpret_cast<const char*>(&d), sizeof d) +
                                   std::to_string(Dwg(root)->drawingWidth) + std::to_string(Dwg(root)->nextSymbolNumber);
        const int32_t changes = doc->GetChangeCount();
        Menu(row.command);
        const OMDefaultRec now = Defaults();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&now), sizeof now) +
                      std::to_string(Dwg(root)->drawingWidth) + std::to_string(Dwg(root)->nextSymbolNumber),
                  before);
        EXPECT_EQ(doc->GetChangeCount(), changes);
        EXPECT_EQ(doc->GetLastCommand(), nullptr);
        gConfirm = true;
    }
}

// Ordering changes what is saved: closing afterwards asks.
TEST_F(SettingsCommands, BringToFrontThenCloseAsksToSave) {
    Select(objects[0]);
    doc->SetChangeCount(0);
    Menu(707);
    EXPECT_EQ(Order(), "2 3 1 ");
    seams.script("msgbox cancel title=Veltrane\n");
    int16_t error = 0;
    Protect([&] { doc->Close(); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, 2);  // the cancel of the save question
    size_t asked = 0;
    for (const auto& line : seams.lines())
        if (line.size() > 3 && line[0] == "msgbox" && line[2] == "Veltrane") ++asked;
    EXPECT_EQ(asked, 1u);
}

// Ordering at the ends stays at the ends; undo goes back after the former
// predecessor, or to the back.
TEST_F(SettingsCommands, OrderingAtTheEnds) {
    const struct {
        int32_t command;
        int object;
        const char* after;
    } rows[] = {{709, 2, "1 2 3 "}, {710, 0, "1 2 3 "}, {708, 0, "1 2 3 "}, {707, 2, "1 2 3 "}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        root->SelectAllSymbols(kChart, 0, 0);
        Select(objects[row.object]);
        Menu(row.command);
        EXPECT_EQ(Order(), row.after);
        Undo();
        EXPECT_EQ(Order(), "1 2 3 ");
    }
}

// Reduce to fit twice, then 100 %: the window no longer refits when sized
// and the rulers' margins come back. A zoom is never kept for undo.
TEST_F(SettingsCommands, ReduceToFitTwiceThenFullSize) {
    OMDefaultRec d = Defaults();
    d.showRulers = 1;
    doc->SetDefaultsRecord(d);
    TurnRulersOnFor(root, kChart, tagRECT{16, 16, 0, 0});
    Menu(716);
    VCommand* last = doc->GetLastCommand();
    Menu(486);
    Menu(486);
    EXPECT_EQ(Dwg(root)->zoom, -1);
    EXPECT_EQ(Canvas().marginLeft, 0);
    EXPECT_EQ(doc->GetLastCommand(), last);
    Menu(483);
    EXPECT_EQ(Dwg(root)->zoom, 100);
    UCanvasRec c = Canvas();
    EXPECT_EQ(c.marginLeft, 16);
    EXPECT_EQ(c.marginTop, 16);
    EXPECT_EQ(c.hScale, 0x10000);
    UMSGSEND(gClient, w->fInstance, umsg::Size, UPackPoint(300, 200), 3);
    UMsg msg;
    while (UMSGGET(gClient, &msg, 0, 0)) UMSGDISPATCH(gClient, &msg);
    EXPECT_EQ(Canvas().hScale, 0x10000);
    EXPECT_EQ(doc->GetLastCommand(), last);
}

// A zoom keeps the place shown, not the one saved when the drawing was
// last closed.
TEST_F(SettingsCommands, ZoomKeepsThePlaceShown) {
    Dwg(root)->drawingWidth = 2000;
    Dwg(root)->drawingHeight = 2000;
    w->fCanvas->SetExtent(2000, 2000);
    Dwg(root)->scrollH = 0;
    Dwg(root)->scrollV = 0;
    w->fCanvas->SetOrigin(300, 240);
    Menu(487);
    EXPECT_EQ(Dwg(root)->zoom, 200);
    const UCanvasRec c = Canvas();
    EXPECT_EQ(c.hScale, 0x20000);
    EXPECT_EQ(c.originX, 300);
    EXPECT_EQ(c.originY, 240);
}

}  // namespace
