// The select command: what each of its forms selects, and that only a
// command given the window draws handles.
#include <gtest/gtest.h>

#include "editor/SelectCmd.h"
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

}  // namespace
