// Dragging selected symbols by one of them: a click that does not move posts
// nothing, a drag moves the whole selection by the distance, and the frame of
// the selection, not only the pressed symbol, stays inside the drawing.
#include <gtest/gtest.h>

#include <string>

#include "document/OMDefaultRec.h"
#include "editor/OMObjectDragger.h"
#include "framework/Application.h"
#include "framework/Globals.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

std::string Text(const QDRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

class ObjectDragger : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
        window = Open(doc);
        // Without the grid: the corner follows the mouse to the pixel.
        OMDefaultRec* d = root->LockDefaults();
        d->snapToGrid = 0;
        root->UnlockDefaults();
    }
    void TearDown() override {
        doc->CommitLastCommand();
        ChartWindowTest::TearDown();
    }
    int16_t Box(QDRect r, bool selected = true) {
        ObjectSpec s;
        s.bounds = r;
        s.selected = selected;
        const int16_t i = AddObject(root, s);
        root->UpdateSelection(kChart);
        return i;
    }
    // Presses on the symbol at from (content coordinates), drags through the
    // points and lets go at the last; the posted command is performed.
    void Drag(int16_t object, tagPOINT from, std::initializer_list<tagPOINT> through) {
        auto* tracker = new OMObjectDragger;
        tracker->IOMObjectDragger(window, kChart, object, from);
        tracker->HandleTrackBegin(from, tagPOINT{3, 3});
        tagPOINT last = from;
        for (tagPOINT p : through) {
            tracker->HandleTrackContinue(p);
            last = p;
        }
        tracker->HandleTrackEnd(last);
        gApplication->ProcessCommands();
    }
    QDRect R(int16_t i) { return Obj(root, i)->bounds; }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* window = nullptr;
};

TEST_F(ObjectDragger, AClickWithoutMovingPostsNothing) {
    const int16_t a = Box({40, 40, 90, 140});
    const std::string before = Dump(root);
    // Still, or shaking by less than the few pixels a drag needs.
    for (tagPOINT end : {tagPOINT{60, 60}, tagPOINT{61, 61}, tagPOINT{58, 62}}) {
        Drag(a, tagPOINT{60, 60}, {end});
        EXPECT_EQ(doc->fLastCommand, nullptr) << end.x << "," << end.y;
        EXPECT_EQ(Dump(root), before) << end.x << "," << end.y;
    }
}

TEST_F(ObjectDragger, TheSelectionMovesByTheDistanceDragged) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({200, 100, 240, 160});
    const int16_t still = Box({300, 300, 340, 360}, false);
    Drag(a, tagPOINT{60, 60}, {tagPOINT{70, 65}, tagPOINT{90, 80}});
    EXPECT_EQ(Text(R(a)), "60,70,110,170");
    EXPECT_EQ(Text(R(b)), "220,130,260,190");
    EXPECT_EQ(Text(R(still)), "300,300,340,360");
    ASSERT_NE(doc->fLastCommand, nullptr);
    EXPECT_EQ(doc->fLastCommand->fNumber, 805);
}

TEST_F(ObjectDragger, TheWholeSelectionStaysInsideTheDrawing) {
    const int16_t right = Dwg(root)->drawingWidth;
    const int16_t a = Box({40, 40, 90, 140});
    const int16_t b = Box({100, static_cast<int16_t>(right - 60), 140, static_cast<int16_t>(right - 10)});
    Drag(a, tagPOINT{60, 60}, {tagPOINT{100, 60}, tagPOINT{260, 60}});
    // Only as far as the far symbol can go.
    EXPECT_EQ(R(b).right, right);
    EXPECT_EQ(Text(R(a)), "40,50,90,150");
}

}  // namespace
