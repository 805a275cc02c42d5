// Joining two symbols by a routed line, and rerouting one: undo and redo
// switch which records are shown, a later command removes what stands
// hidden; every array compared whole, and the window's picture.
#include <gtest/gtest.h>

#include <string>

#include "editor/RerouteConnectCommand.h"
#include "editor/StdSizeConnectCommand.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class ConnectCommands : public ChartDocumentTest {
protected:
    void Build() {
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 240, 90, 340}});
        c = AddObject(root, ObjectSpec{4, QDRect{180, 240, 230, 340}});
    }
    StdSizeConnectCommand* Connect(int16_t from, int16_t to) {
        auto* command = new StdSizeConnectCommand;
        command->IStdSizeConnectCommand(root, kChart, (int32_t{to} << 16) | from);
        return command;
    }
    void UndoOrRedo() {
        auto* command = new VUndoRedoCommand;
        command->IUndoRedoCommand(343, doc);
        doc->PerformCommand(command);
    }
    bool InUse(int16_t connection) {
        TConnectArray* connections = Dwg(root)->connections;
        return connection >= connections->GetLowBound() && connection < connections->GetHighBound() &&
               connections->IsItemInUse(Con(root, connection));
    }

    int16_t a = 0, b = 0, c = 0;
};

TEST_F(ConnectCommands, UndoHidesTheLineRedoShowsItAndALaterCommandRemovesItWhenUndone) {
    Build();
    OMChartWindow* w = Open(doc);
    ASSERT_NE(w, nullptr);
    const std::string before = Dump(root);
    const PixelImage unjoined = Picture(w);

    StdSizeConnectCommand* command = Connect(a, b);
    EXPECT_EQ(command->fNumber, 801);
    EXPECT_TRUE(command->CanBeUndone());
    EXPECT_TRUE(command->WillCauseChange());
    doc->PerformCommand(command);
    const int16_t line = command->fSpec.connection;
    ASSERT_TRUE(InUse(line));
    EXPECT_EQ(Con(root, line)->visible, 1);
    EXPECT_EQ(command->fSpec.fromSymbol, a);
    EXPECT_EQ(command->fSpec.toSymbol, b);
    EXPECT_EQ(End(root, Obj(root, a)->firstEnd)->connection, line);
    EXPECT_EQ(End(root, Obj(root, b)->firstEnd)->connection, line);
    EXPECT_EQ(doc->GetChangeCount(), 1);
    const std::string joined = Dump(root);
    const PixelImage drawn = Picture(w);
    EXPECT_NE(FirstDifference(unjoined, drawn), "");

    UndoOrRedo();
    EXPECT_EQ(Con(root, line)->visible, 0);
    EXPECT_EQ(FirstDifference(unjoined, Picture(w)), "") << "the line's area repainted without it";
    UndoOrRedo();
    EXPECT_EQ(Dump(root), joined);
    EXPECT_EQ(FirstDifference(drawn, Picture(w)), "");

    // Undone, then another command: the undone line goes with its ends.
    UndoOrRedo();
    StdSizeConnectCommand* later = Connect(b, c);
    doc->PerformCommand(later);
    EXPECT_NE(later->fSpec.connection, 0);
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    // And that one undone and committed: the chart is as it was.
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);
}

TEST_F(ConnectCommands, WithoutAChartWindowConnectingFailsChangingNothing) {
    Build();
    const std::string before = Dump(root);
    EXPECT_EQ(RaisedBy([&] { doc->PerformCommand(Connect(a, b)); }), -1);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
}

TEST_F(ConnectCommands, ARerouteSwapsTheTwoLinesAndItsCommitRemovesTheHiddenOne) {
    for (bool undoneAtCommit : {false, true}) {
        Build();
        OMChartWindow* w = Open(doc);
        ASSERT_NE(w, nullptr);
        const int16_t old = AddLine(root, a, b, {{65, 140}, {65, 240}}, 1).connection;
        Con(root, old)->selected = 1;
        root->UpdateSelection(kChart);
        const std::string before = Dump(root);

        auto* command = new RerouteConnectCommand;
        command->IRerouteConnectCommand(root, kChart, old, 3);
        doc->PerformCommand(command);
        const int16_t fresh = command->fNew;
        ASSERT_TRUE(InUse(fresh));
        EXPECT_NE(fresh, old);
        EXPECT_EQ(Con(root, old)->visible, 0);
        EXPECT_EQ(Con(root, fresh)->visible, 1);
        EXPECT_EQ(Con(root, fresh)->pathType, 3);
        EXPECT_EQ(Con(root, fresh)->selected, 1) << "the replacement takes the old one's selected state";
        const std::string done = Dump(root);

        Con(root, fresh)->selected = 0;  // deselected meanwhile: undo carries it back across
        UndoOrRedo();
        EXPECT_EQ(Con(root, old)->visible, 1);
        EXPECT_EQ(Con(root, fresh)->visible, 0);
        EXPECT_EQ(Con(root, old)->selected, 0);
        Con(root, old)->selected = 1;
        UndoOrRedo();
        EXPECT_EQ(Dump(root), done);

        if (undoneAtCommit) UndoOrRedo();
        doc->CommitLastCommand();
        EXPECT_EQ(InUse(old), undoneAtCommit);
        EXPECT_EQ(InUse(fresh), !undoneAtCommit);
        if (undoneAtCommit) EXPECT_EQ(Dump(root), before);
        doc->SetChangeCount(0);
        doc->CloseAndFree();
        doc = NewDocument();
        root = Root(doc);
    }
}

// A replacement that cannot be routed (no chart window to fit its ends on)
// leaves the old line shown.
TEST_F(ConnectCommands, ARerouteThatFailsKeepsTheOldLine) {
    Build();
    const int16_t old = AddLine(root, a, b, {{65, 140}, {65, 240}}, 1).connection;
    const std::string before = Dump(root);
    auto* command = new RerouteConnectCommand;
    command->IRerouteConnectCommand(root, kChart, old, 3);
    EXPECT_NE(RaisedBy([&] { doc->PerformCommand(command); }), 0);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
}

}  // namespace
