// The select command: what each of its forms selects, and that only a
// command given the window draws handles; a failure gives the window's port
// back; the Select items of the chart window post it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/SelectCmd.h"
#include "editor/SymbolManagerRegistry.h"
#include "imaging/imgPort.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class SelectCmdTest : public ChartWindowTest {
protected:
    void Build() {
        doc = NewDocument();
        root = Root(doc);
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 240, 90, 340}});
        c = AddObject(root, ObjectSpec{4, QDRect{150, 40, 190, 140}});
        line = AddLine(root, a, b, {{65, 140}, {65, 240}}).connection;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
    }
    template <class Init>
    void Run(Init init) {
        auto* command = new SelectCmd;
        init(*command);
        EXPECT_EQ(command->fNumber, SelectCmd::kNumber);
        EXPECT_FALSE(command->CanBeUndone());
        EXPECT_FALSE(command->WillCauseChange());
        command->DoIt();
        command->Free();
    }
    std::vector<bool> State() {
        return {root->IsSelected(kChart, a), root->IsSelected(kChart, b), root->IsSelected(kChart, c),
                Con(root, line)->selected != 0};
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, c = 0, line = 0;
};

TEST_F(SelectCmdTest, EachFormSelectsWhatItNamesAndOnlyAWindowGetsHandles) {
    Build();
    const PixelImage clean = Picture(w);
    // Without a window the records change and nothing is drawn.
    Run([&](SelectCmd& s) { s.ISelectAll(root, kChart, nullptr); });
    EXPECT_EQ(State(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(FirstDifference(clean, Picture(w)), "");
    Run([&](SelectCmd& s) { s.ISelectCommand(root, kChart, nullptr, false, false, false, SelectCmd::kAll); });
    EXPECT_EQ(State(), (std::vector<bool>{false, false, false, false}));

    // With the window the handles are drawn, and taken off again.
    Run([&](SelectCmd& s) { s.ISelectOneSymbol(root, kChart, w, false, a); });
    EXPECT_EQ(State(), (std::vector<bool>{true, false, false, false}));
    EXPECT_NE(FirstDifference(clean, Picture(w)), "");
    Run([&](SelectCmd& s) { s.ISelectOneSymbol(root, kChart, w, false, c); });
    EXPECT_EQ(State(), (std::vector<bool>{false, false, true, false})) << "without add the rest goes";
    Run([&](SelectCmd& s) { s.ISelectOneLine(root, kChart, w, true, line); });
    EXPECT_EQ(State(), (std::vector<bool>{false, false, true, true}));
    Run([&](SelectCmd& s) { s.ISelectAllLines(root, kChart, w); });
    Run([&](SelectCmd& s) { s.ISelectCommand(root, kChart, w, false, false, false, SelectCmd::kAll); });
    EXPECT_EQ(FirstDifference(clean, Picture(w)), "") << "every handle taken off";

    // Connected: the symbols at the far end of a selected symbol's lines, no lines.
    Run([&](SelectCmd& s) { s.ISelectOneSymbol(root, kChart, w, false, a); });
    Run([&](SelectCmd& s) { s.ISelectConnected(root, kChart, w); });
    EXPECT_EQ(State(), (std::vector<bool>{true, true, false, false}));
    doc->CloseAndFree();
}

// Every form as a row: the selection it starts from, what it ends with, and
// the census; each row run with the window (its handles inverted on screen
// as a repaint would draw them) and without (the records change, nothing is
// drawn). Symbols a and c carry the mark plane the marked form asks for; the
// line from b to c is hidden.
TEST_F(SelectCmdTest, EveryFormChangesTheSelectionAndTheCensusWithOrWithoutAWindow) {
    Build();
    const int16_t hidden = AddLine(root, b, c, {{90, 290}, {150, 90}}).connection;
    Con(root, hidden)->visible = 0;
    constexpr int32_t kPlane = 0x100;
    for (int16_t marked : {a, c}) Dwg(root)->objects->MarkItem(Obj(root, marked), kPlane);
    using Sel = std::vector<bool>;  // a, b, c, the line from a to b, the hidden line
    using Init = std::function<void(SelectCmd&, VWindow*)>;
    struct Row {
        const char* form;
        Sel from;
        Init init;
        Sel to;
        int16_t symbols, lines;  // the census
    };
    const Row rows[] = {
        {"all", {true, false, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectAll(root, kChart, v); }, {true, true, true, true, false}, 3, 1},
        {"all lines", {true, false, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectAllLines(root, kChart, v); }, {true, false, false, true, false}, 1, 1},
        {"all symbols", {false, false, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectAllSymbols(root, kChart, v); }, {true, true, true, true, false}, 3, 1},
        {"marked, alone", {false, true, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectAllMarkedSymbols(root, kChart, v, false, kPlane); },
         {true, false, true, false, false}, 2, 0},
        {"marked, added", {false, true, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectAllMarkedSymbols(root, kChart, v, true, kPlane); },
         {true, true, true, false, false}, 3, 0},
        {"one line, alone", {true, false, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectOneLine(root, kChart, v, false, line); },
         {false, false, false, true, false}, 0, 1},
        {"one symbol, added", {true, false, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectOneSymbol(root, kChart, v, true, c); },
         {true, false, true, false, false}, 2, 0},
        {"one symbol, alone", {true, false, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectOneSymbol(root, kChart, v, false, c); },
         {false, false, true, false, false}, 1, 0},
        {"connected", {true, false, false, false, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectConnected(root, kChart, v); }, {true, true, false, false, false}, 2, 0},
        {"one symbol off", {true, true, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectCommand(root, kChart, v, false, false, true, a); },
         {false, true, false, true, false}, 1, 1},
        {"one line off", {true, false, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectCommand(root, kChart, v, true, false, true, line); },
         {true, false, false, false, false}, 1, 0},
        {"everything off", {true, true, false, true, false},
         [&](SelectCmd& s, VWindow* v) { s.ISelectCommand(root, kChart, v, false, false, false, SelectCmd::kAll); },
         {false, false, false, false, false}, 0, 0},
    };
    auto selection = [&] {
        Sel s = State();
        s.push_back(Con(root, hidden)->selected != 0);
        return s;
    };
    for (const Row& row : rows) {
        for (bool withWindow : {true, false}) {
            const std::string what = std::string(row.form) + (withWindow ? " with the window" : " without a window");
            Obj(root, a)->selected = row.from[0];
            Obj(root, b)->selected = row.from[1];
            Obj(root, c)->selected = row.from[2];
            Con(root, line)->selected = row.from[3];
            Con(root, hidden)->selected = row.from[4];
            root->UpdateSelection(kChart);
            root->InvalidateAll();
            const PixelImage before = Picture(w);

            Run([&](SelectCmd& s) { row.init(s, withWindow ? w : nullptr); });
            EXPECT_EQ(selection(), row.to) << what;
            EXPECT_EQ(root->GetCountOfSymbolsSelected(kChart), row.symbols) << what;
            EXPECT_EQ(root->GetCountOfLinesSelected(kChart), row.lines) << what;
            const PixelImage after = Picture(w);
            if (withWindow) {
                root->InvalidateAll();
                EXPECT_EQ(FirstDifference(after, Picture(w)), "") << what << ": the handles as a repaint draws them";
            } else {
                EXPECT_EQ(FirstDifference(before, after), "") << what << ": nothing drawn";
            }
        }
    }
    doc->CloseAndFree();
}
// A damaged end (its far symbol gone) makes the connected form fail after
// the window was readied: the failure is shown and dropped, the window's
// port and the symbol managers are given back.
TEST_F(SelectCmdTest, AFailureGivesTheWindowsPortBackAndIsShown) {
    Build();
    Run([&](SelectCmd& s) { s.ISelectOneSymbol(root, kChart, w, false, a); });
    End(root, Obj(root, a)->firstEnd)->farSymbol = 999;
    TDocRoot* managersRoot = nullptr;
    int16_t managersDrawing = 0;
    GetSymManDocRoot(managersRoot, managersDrawing);
    imgPort* port = imgGetPort();

    Run([&](SelectCmd& s) { s.ISelectConnected(root, kChart, w); });
    EXPECT_EQ(w->fDrawingDepth, 0);
    TDocRoot* rootAfter = nullptr;
    int16_t drawingAfter = 0;
    GetSymManDocRoot(rootAfter, drawingAfter);
    EXPECT_EQ(rootAfter, managersRoot);
    EXPECT_EQ(drawingAfter, managersDrawing);
    EXPECT_EQ(imgGetPort(), port);
    int shown = 0;
    for (const auto& l : seams.lines())
        if (l.size() >= 4 && l[0] == "msgbox" && l[2] == "Debug" && l[3] == "Cmd failed somewhere") ++shown;
    EXPECT_EQ(shown, 1);
    // The window draws on as before.
    Run([&](SelectCmd& s) { s.ISelectOneSymbol(root, kChart, w, false, c); });
    EXPECT_EQ(State(), (std::vector<bool>{false, false, true, false}));
    End(root, Obj(root, a)->firstEnd)->farSymbol = b;
    doc->CloseAndFree();
}

TEST_F(SelectCmdTest, TheSelectItemsOfTheChartWindowPostTheCommand) {
    Build();
    w->DoMenuCommand(351);
    EXPECT_EQ(State(), (std::vector<bool>{false, false, false, false})) << "posted, not done at once";
    app->ProcessCommands();
    EXPECT_EQ(State(), (std::vector<bool>{true, true, true, false})) << "Select All: the symbols";
    w->DoMenuCommand(352);
    app->ProcessCommands();
    EXPECT_EQ(State(), (std::vector<bool>{true, true, true, true})) << "Select Connecting Lines";
    const PixelImage drawn = Picture(w);
    root->InvalidateAll();
    EXPECT_EQ(FirstDifference(drawn, Picture(w)), "") << "their handles drawn";
    doc->CloseAndFree();
}

// A select command still queued when its document closes runs after the
// window has gone: it changes the records and draws nowhere.
TEST_F(SelectCmdTest, ACommandLeftInTheQueueOutlivesItsWindow) {
    Build();
    auto* command = new SelectCmd;
    command->ISelectAll(root, kChart, w);
    app->PostCommand(command);
    doc->CloseAndFree();
    EXPECT_EQ(app->fCommandQueue->Size(), 0);
}

}  // namespace
