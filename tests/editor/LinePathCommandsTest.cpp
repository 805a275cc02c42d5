// Rerouting lines by path type or by line distance: the new routes replace
// the old ones undoably, the commit frees whichever is hidden, a manual line
// is left alone by a reset, and a reroute that fails part way leaves the
// chart exactly as it was.
#include <gtest/gtest.h>

#include "document/OMDefaultRec.h"
#include "editor/SetLinePathCommand.h"
#include "framework/Application.h"
#include "framework/Array.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class LinePathCommands : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
        a = Box({40, 40, 90, 140});
        b = Box({300, 300, 350, 400});
        c = Box({40, 300, 90, 400});
        ab = AddLine(root, a, b, {{90, 90}, {195, 90}, {195, 350}, {300, 350}}).connection;
        ac = AddLine(root, a, c, {{65, 140}, {65, 300}}).connection;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
        app->SetTarget(w);
    }

    int16_t Box(QDRect r) {
        ObjectSpec s;
        s.bounds = r;
        return AddObject(root, s);
    }
    void Menu(int32_t command) {
        w->DoMenuCommand(command);
        app->ProcessCommands();
    }
    void SelectLines(std::initializer_list<int16_t> lines) {
        for (int16_t l : lines) Con(root, l)->selected = 1;
        root->UpdateSelection(kChart);
    }
    int16_t Visible() {
        int16_t n = 0;
        for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i) {
            const OMConnectRec* r = Con(root, static_cast<int16_t>(i));
            if (!r->free && r->visible) ++n;
        }
        return n;
    }
    uint8_t DefaultPath() {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        return d.pathType;
    }
    uint8_t DefaultDistance() {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        return d.lineDistance;
    }
    // The line now shown between the two symbols of the given old line.
    const OMConnectRec* ShownInsteadOf(int16_t old) {
        for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i) {
            const OMConnectRec* r = Con(root, static_cast<int16_t>(i));
            if (r->free || !r->visible || i == old) continue;
            tyConnectSpec s{}, t{};
            s.connection = static_cast<int16_t>(i);
            t.connection = old;
            root->BuildConSpec(s, kChart);
            root->BuildConSpec(t, kChart);
            if (s.fromSymbol == t.fromSymbol && s.toSymbol == t.toSymbol) return r;
        }
        return nullptr;
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, c = 0, ab = 0, ac = 0;
};

TEST_F(LinePathCommands, TwoLinesReroutedUndoneAndTheNewRecordsFreedOnCommit) {
    SelectLines({ab, ac});
    const std::string before = Dump(root);
    Menu(641);  // path type 11
    EXPECT_EQ(Con(root, ab)->visible, 0);
    EXPECT_EQ(Con(root, ac)->visible, 0);
    EXPECT_EQ(Visible(), 2);
    for (int16_t old : {ab, ac}) {
        const OMConnectRec* fresh = ShownInsteadOf(old);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->pathType, 11);
        EXPECT_EQ(fresh->selected, 1);
    }
    const std::string rerouted = Dump(root);
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetLastCommand()->fNumber, 641);

    Menu(343);
    EXPECT_EQ(Con(root, ab)->visible, 1);
    EXPECT_EQ(Con(root, ac)->visible, 1);
    EXPECT_EQ(Visible(), 2);
    Menu(343);
    EXPECT_EQ(Dump(root), rerouted);
    Menu(343);
    // The next command makes the undone reroute final: the new records go
    // and the chart is as it was.
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);
}

TEST_F(LinePathCommands, ADoneRerouteFreesTheOldRecordsOnCommit) {
    SelectLines({ab});
    const int16_t vertices = Dwg(root)->vertices->Size(), ends = Dwg(root)->ends->Size();
    Menu(632);
    const OMConnectRec* fresh = ShownInsteadOf(ab);
    ASSERT_NE(fresh, nullptr);
    const int16_t freshVertices = [&] {
        int16_t n = 0;
        for (int16_t v = fresh->firstVertex; v != 0; v = Dwg(root)->vertices->GetLinePtr(v)->next) ++n;
        return n;
    }();
    doc->CommitLastCommand();
    EXPECT_TRUE(Con(root, ab)->free);
    EXPECT_EQ(Dwg(root)->connections->Size(), 2);
    EXPECT_EQ(Dwg(root)->ends->Size(), ends);
    EXPECT_EQ(Dwg(root)->vertices->Size(), vertices - 4 + freshVertices);
}

TEST_F(LinePathCommands, WithNothingSelectedOnlyTheDefaultChanges) {
    const std::string before = Dump(root);
    const uint8_t path = DefaultPath();
    Menu(639);
    EXPECT_EQ(DefaultPath(), 9);
    EXPECT_EQ(Dump(root), before);
    Menu(343);
    EXPECT_EQ(DefaultPath(), path);
    Menu(343);
    EXPECT_EQ(DefaultPath(), 9);
}

TEST_F(LinePathCommands, ResetToLineDistanceLeavesAManualLineAlone) {
    Con(root, ac)->pathType = 0;
    SelectLines({ab, ac});
    Menu(670);
    EXPECT_EQ(Con(root, ac)->visible, 1);
    EXPECT_EQ(Con(root, ab)->visible, 0);
    const OMConnectRec* fresh = ShownInsteadOf(ab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->pathType, 1);
    doc->CommitLastCommand();
    EXPECT_EQ(Con(root, ac)->free, 0);
    EXPECT_EQ(Con(root, ac)->visible, 1);
}

// The distance is asked for in the number dialog: with lines selected they
// are rerouted at it and the document's distance stays; with none the
// document's distance changes. Outside 2 to 127 the dialog refuses it.
TEST_F(LinePathCommands, LineDistanceByTheDialog) {
    const uint8_t distance = DefaultDistance();
    ASSERT_NE(distance, 40);
    seams.script("dialog 1002 text 11001 \"40\"; click 10001\n");
    Menu(671);
    EXPECT_EQ(DefaultDistance(), 40);
    Menu(343);
    EXPECT_EQ(DefaultDistance(), distance);

    SelectLines({ab});
    const std::string before = Dump(root);
    seams.script("dialog 1002 text 11001 \"40\"; click 10001\n");
    Menu(671);
    EXPECT_EQ(DefaultDistance(), distance);
    EXPECT_EQ(Con(root, ab)->visible, 0);
    ASSERT_NE(ShownInsteadOf(ab), nullptr);
    Menu(343);
    EXPECT_EQ(Con(root, ab)->visible, 1);
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);

    seams.script("dialog 1002 text 11001 \"128\"; click 10001\n");
    Menu(671);
    EXPECT_EQ(DefaultDistance(), distance);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Dump(root), before);
}

// With room for one more connection only, the second reroute fails on the
// array's limit: the first is put back and its new records freed, so the
// chart is exactly as before and no command is kept.
TEST_F(LinePathCommands, AFailureOnTheArrayLimitLeavesTheChartAsItWas) {
    TConnectArray* connections = Dwg(root)->connections;
    while (connections->Size() < VArray::kMaxItems - 1) connections->InsertItem();
    SelectLines({ab, ac});
    const std::string before = Dump(root);
    seams.script("msgbox ok\n");
    Menu(632);
    // Compared whole, but not printed: the chart holds the filler records.
    EXPECT_TRUE(Dump(root) == before);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Con(root, ab)->visible, 1);
    EXPECT_EQ(Con(root, ac)->visible, 1);
}

}  // namespace
