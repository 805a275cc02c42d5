// Editing a selected line with the arrow tool: dragging its segments and
// vertices, Ctrl-clicks that add and remove vertices, and moving its ends
// onto other symbols. Every edit is done, undone, redone and committed
// against the chart's canonical dump; a move that fails part way leaves the
// chart as it was.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "editor/AddPointCommand.h"
#include "editor/MoveEndpointCommand.h"
#include "editor/MoveInternalSegmentCommand.h"
#include "editor/MoveInternalVertexCommand.h"
#include "editor/RemovePointCommand.h"
#include "editor/SegmentDragger.h"
#include "editor/VertexDragger.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ClickModeInput.h"

using namespace chart;

namespace {

constexpr int16_t kOffPage = 19;

std::string Text(tagPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class LineEditing : public ClickModeInput {
protected:
    void SetUp() override {
        ClickModeInput::SetUp();
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 340, 90, 440}});
        c = AddObject(root, ObjectSpec{4, QDRect{260, 340, 300, 440}});
        offPage = AddObject(root, ObjectSpec{kOffPage, QDRect{260, 40, 300, 80}});
        // a to b: out level, down, across at 150, up, and in level.
        line = AddLine(root, a, b,
                       {QDPoint{65, 140}, QDPoint{65, 200}, QDPoint{150, 200}, QDPoint{150, 280}, QDPoint{65, 280},
                        QDPoint{65, 340}})
                   .connection;
        ASSERT_NE(line, 0);
        OpenWindow();
        PickTool(0);
        before = Dump(root);
    }
    void SelectLine() {
        Click(240, 150);
        ASSERT_EQ(Con(root, line)->selected, 1);
        ASSERT_EQ(doc->GetLastCommand(), nullptr) << "a click without a drag moves nothing";
    }
    // The shown connections' routes, as "h,v" lists.
    std::vector<std::vector<std::string>> Routes() {
        std::vector<std::vector<std::string>> out;
        for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i) {
            const OMConnectRec* con = Con(root, static_cast<int16_t>(i));
            if (con->free || !con->visible) continue;
            std::vector<std::string> route;
            for (int16_t v = con->firstVertex; v != 0;) {
                const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(v);
                route.push_back(Text(tagPOINT{r->point.h, r->point.v}));
                v = r->next;
            }
            out.push_back(route);
        }
        return out;
    }
    int Hidden() {
        int n = 0;
        for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i)
            if (!Con(root, static_cast<int16_t>(i))->free && !Con(root, static_cast<int16_t>(i))->visible) ++n;
        return n;
    }
    void UndoOrRedo() {
        auto* command = new VUndoRedoCommand;
        command->IUndoRedoCommand(343, doc);
        doc->PerformCommand(command);
    }

    int16_t a = 0, b = 0, c = 0, offPage = 0, line = 0;
    std::string before;
};

// Each edit by real input: its command, then undo, redo and the commits.
struct Edit {
    const char* what;
    int32_t number;
    tagPOINT from, to;               // the press and the release
    int mods;
    std::vector<std::string> route;  // the line's after the edit
};

class LineEdit : public LineEditing, public ::testing::WithParamInterface<Edit> {};

TEST_P(LineEdit, IsDoneUndoneRedoneAndCommitted) {
    const Edit& k = GetParam();
    const std::vector<std::vector<std::string>> shownBefore = Routes();
    SelectLine();
    Drag(k.from, k.to, k.mods);
    VCommand* made = doc->GetLastCommand();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fNumber, k.number);
    const std::string done = Dump(root);
    const auto routes = Routes();
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0], k.route);
    UndoOrRedo();
    // Undo and redo only swap what is shown; the hidden records stay until the commit.
    const std::string undone = Dump(root);
    EXPECT_EQ(Routes(), shownBefore) << "undone";
    UndoOrRedo();
    EXPECT_EQ(Dump(root), done) << "redone";
    UndoOrRedo();
    EXPECT_EQ(Dump(root), undone) << "undone again";
    // Committed undone, what the edit made goes.
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before) << "committed undone";

    // Committed done, the old line goes and the edited one stays.
    Drag(k.from, k.to, k.mods);
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    doc->CommitLastCommand();
    EXPECT_EQ(Hidden(), 0);
    EXPECT_EQ(Routes(), routes);
    for (int32_t i = Dwg(root)->connections->GetLowBound(); i < Dwg(root)->connections->GetHighBound(); ++i)
        if (!Con(root, static_cast<int16_t>(i))->free)
            EXPECT_EQ(Con(root, static_cast<int16_t>(i))->pathType, 0) << "an edited line is one laid out by hand";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LineEdit,
    ::testing::Values(
        Edit{"InnerVertexDragged", 802, {200, 150}, {220, 170}, 0,
             {"140,65", "200,65", "220,170", "280,150", "280,65", "340,65"}},
        Edit{"LevelSegmentDraggedDownAndSideways", 802, {240, 150}, {300, 190}, 0,
             {"140,65", "200,65", "200,190", "280,190", "280,65", "340,65"}},
        Edit{"CtrlOnASegmentAddsAVertex", 803, {240, 150}, {240, 150}, Qt::ControlModifier,
             {"140,65", "200,65", "200,150", "240,150", "280,150", "280,65", "340,65"}},
        Edit{"CtrlOnAnInnerVertexRemovesIt", 804, {200, 150}, {200, 150}, Qt::ControlModifier,
             {"140,65", "200,65", "280,150", "280,65", "340,65"}},
        Edit{"LastEndDroppedOnAnotherSymbol", 808, {340, 65}, {390, 280}, 0,
             {"140,65", "200,65", "200,150", "280,150", "280,65", "380,261"}}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.what); });

TEST_F(LineEditing, ALevelSegmentMovesOnlyAcrossItselfAndStopsAtTheCanvasEdge) {
    auto* dragger = new SegmentDragger;
    dragger->ISegmentDragger(root, kChart, doc, w, w->fInstance, line, 3, tagPOINT{240, 150});
    ASSERT_TRUE(dragger->GetCanvasInfo());
    const int16_t bottom = static_cast<int16_t>(dragger->fCanvas.extentY - 1);
    EXPECT_TRUE(dragger->fHorizontal);
    EXPECT_FALSE(dragger->fVertical);
    struct Step {
        tagPOINT to;
        tagPOINT first, second;
    };
    const Step steps[] = {
        {{300, 190}, {200, 190}, {280, 190}},  // sideways is kept from the press
        {{240, 9000}, {200, bottom}, {280, bottom}},
        {{240, -9000}, {200, 0}, {280, 0}},
    };
    for (const Step& step : steps) {
        tagPOINT anchor{240, 150}, previous{240, 150}, next = step.to;
        dragger->fFirst = tagPOINT{200, 150};
        dragger->fSecond = tagPOINT{280, 150};
        dragger->TrackConstrain(kTrackContinue, anchor, previous, next, true);
        dragger->TrackMouse(kTrackContinue, anchor, previous, next, true);
        EXPECT_EQ(Text(dragger->fFirst), Text(step.first)) << Text(step.to);
        EXPECT_EQ(Text(dragger->fSecond), Text(step.second)) << Text(step.to);
    }
    dragger->Free();
}

// A vertex dragged with Shift snaps to the corner that makes both of its
// segments level or upright: A (before.h, after.v) when nearer, else B.
TEST_F(LineEditing, ShiftSnapsAnInnerVertexToTheNearerCornerAndBOnATie) {
    const int16_t bent = AddLine(root, a, c, {QDPoint{90, 90}, QDPoint{150, 300}, QDPoint{280, 340}}).connection;
    auto* dragger = new VertexDragger;
    dragger->IVertexDragger(root, kChart, doc, w, w->fInstance, bent, 2, true);
    const tagPOINT cornerA{90, 280}, cornerB{340, 90};
    for (const auto& [mouse, corner] : {std::pair{tagPOINT{100, 270}, cornerA}, std::pair{tagPOINT{330, 100}, cornerB},
                                         std::pair{tagPOINT{215, 185}, cornerB}}) {
        tagPOINT next = mouse;
        dragger->TrackConstrain(kTrackContinue, tagPOINT{300, 150}, tagPOINT{300, 150}, next, true);
        EXPECT_EQ(Text(next), Text(corner)) << Text(mouse);
    }
    dragger->Free();

    // And by real input: the move posted leaves both segments orthogonal.
    SelectLine();
    Drag({200, 150}, {270, 75}, Qt::ShiftModifier);
    ASSERT_NE(Last<MoveInternalVertexCommand>(), nullptr);
    const auto routes = Routes();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[1], (std::vector<std::string>{"140,65", "200,65", "280,65", "280,150", "280,65", "340,65"}))
        << "B: (after.h, before.v)";
}

TEST_F(LineEditing, AnEndGoesOnlyWhereItMayAndStaysOtherwise) {
    ASSERT_NE(AddLine(root, offPage, b, {QDPoint{280, 80}, QDPoint{280, 390}, QDPoint{90, 390}}).connection, 0);
    root->InvalidateAll();
    const std::string start = Dump(root);
    struct Case {
        const char* what;
        tagPOINT from, to;
        bool moves;
    };
    const Case cases[] = {
        {"dropped on empty canvas", {340, 65}, {250, 330}, false},
        {"an off-page connector's end onto another symbol", {80, 280}, {390, 280}, false},
        {"an off-page connector's end back onto its own symbol", {80, 280}, {60, 270}, true},
        {"dropped back on the symbol it joins", {340, 65}, {400, 60}, true},
    };
    for (const Case& k : cases) {
        PickTool(0);
        const bool offPageLine = k.from.x == 80;
        Click(offPageLine ? 200 : 240, offPageLine ? 280 : 150);  // selects the line
        Drag(k.from, k.to);
        VCommand* made = doc->GetLastCommand();
        EXPECT_EQ(made != nullptr, k.moves) << k.what;
        if (!made) EXPECT_EQ(Dump(root), start) << k.what;
        if (made) {
            EXPECT_EQ(made->fNumber, 808) << k.what;
            UndoOrRedo();
            doc->CommitLastCommand();
            EXPECT_EQ(Dump(root), start) << k.what;
        }
    }
}

// A move whose commands fail after the duplicate exists takes the duplicate
// back: the chart is as before and nothing is left to undo.
template <class Base>
class FailingAfterTheDuplicate : public Base {
public:
    void BuildRectangles() override { Failure(99, 0); }
};

TEST_F(LineEditing, AMoveThatFailsAfterItsDuplicateLeavesTheChartAsBefore) {
    const std::function<VCommand*()> makers[] = {
        [&] {
            auto* m = new FailingAfterTheDuplicate<MoveInternalVertexCommand>;
            m->IMoveInternalVertexCommand(root, kChart, line, 3, tagPOINT{220, 170}, doc);
            return static_cast<VCommand*>(m);
        },
        [&] {
            auto* m = new FailingAfterTheDuplicate<MoveInternalSegmentCommand>;
            m->IMoveInternalSegmentCommand(root, kChart, line, 3, tagPOINT{200, 190}, tagPOINT{280, 190}, doc);
            return static_cast<VCommand*>(m);
        },
        [&] {
            auto* m = new FailingAfterTheDuplicate<MoveEndpointCommand>;
            m->IMoveEndpointCommand(root, kChart, line, 6, tagPOINT{390, 280}, c, doc, false);
            return static_cast<VCommand*>(m);
        },
    };
    for (const auto& make : makers) {
        VCommand* command = make();
        const int32_t number = command->fNumber;
        EXPECT_EQ(RaisedBy([&] { doc->PerformCommand(command); }), 99) << number;
        EXPECT_EQ(Dump(root), before) << number;
        EXPECT_EQ(doc->GetLastCommand(), nullptr) << number;
    }
}

}  // namespace
