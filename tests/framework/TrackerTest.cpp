// A tracker driven by real mouse input in a canvas window: the first-move
// threshold, the release before a first move, the timer's scrolling with
// the pointer held outside the view, feedback that leaves the view as it
// was, and what is posted at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Tracker.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "tests/framework/AppFixture.h"

namespace {

using toolkit::testing::MouseKind;

std::string Text(tagPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class RecordingTracker : public VTracker {
public:
    std::vector<std::string>* log = nullptr;
    bool drawOnlyOnceMoved = false;  // as the shape trackers draw
    int* freed = nullptr;
    tagPOINT shift{};  // added to every point constrained, as a handle offset is

    void TrackConstrain(int16_t, tagPOINT, tagPOINT, tagPOINT& next, bool) override {
        next.x = static_cast<int16_t>(next.x + shift.x);
        next.y = static_cast<int16_t>(next.y + shift.y);
    }

    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT&, tagPOINT& next, bool) override {
        log->push_back("track " + std::to_string(phase) + " " + Text(anchor) + " " + Text(next));
    }
    void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                       bool turnOn) override {
        if (drawOnlyOnceMoved && !fMoved) return;
        VTracker::TrackFeedback(phase, anchor, previous, next, changed, turnOn);
    }
    void DidMoveFirstTime(tagPOINT distance) override { log->push_back("first move " + Text(distance)); }
    void Free() override {
        if (freed) ++*freed;
        VTracker::Free();
    }
};

class TrackingView : public TestView {
public:
    RecordingTracker* tracker = nullptr;
    std::vector<std::string> trackLog;
    bool canUndo = false;
    bool drawOnlyOnceMoved = false;
    tagPOINT shift{};
    int freed = 0;
    bool DoMouseDown(tagPOINT pt, int32_t, UMsg*) override {
        tracker = new RecordingTracker;
        tracker->log = &trackLog;
        tracker->drawOnlyOnceMoved = drawOnlyOnceMoved;
        tracker->freed = &freed;
        tracker->ITracker(77, this, canUndo, false, this, GetInst(), pt);
        tracker->shift = shift;
        tracker->fConstrain = shift.x != 0 || shift.y != 0;
        tracker->HandleTrackBegin(pt, tagPOINT{4, 4});
        return true;
    }
};

class Trackers : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto* canvas = new VCanvasDescription;
        ASSERT_TRUE(canvas->ICanvasDescription(true, true, 2));
        canvas->SetExtent(1000, 1000);
        canvas->SetIncrementAmts(16, 16);
        view = new TrackingView;
        ASSERT_TRUE(view->Make(app, canvas));
        inst = view->GetInst();
        UMSGSEND(gClient, inst, umsg::Show, 1, 1);
        Pump();
    }
    void TearDown() override {
        gCurrentTracker = nullptr;
        if (inst) UINSTDESTROY(gClient, inst, 1);
        AppTest::TearDown();
    }

    // The main loop's turns, with the deferred removal of a filter.
    void Pump() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            UMSGDISPATCH(gClient, &msg);
            if (gFilterToRemove && gFilterInstance) {
                UINSTDELETEFILTER(gClient, gFilterInstance, gFilterToRemove, 0);
                gFilterToRemove = nullptr;
                gFilterInstance = 0;
            }
            app->ProcessCommands();
        }
    }
    void Mouse(MouseKind kind, int x, int y) {
        const int held = kind == MouseKind::Release ? 0 : 1;
        ASSERT_TRUE(toolkit::testing::injectMouse(inst, kind, x, y, 1, held, 0));
        Pump();
    }
    std::vector<uint32_t> Image() {
        UWNDUPDATE(gClient, inst);
        std::vector<uint32_t> pixels;
        toolkit::testing::imageBytes(inst, &pixels);
        return pixels;
    }
    int32_t OriginX() {
        UCanvasRec rec{};
        UINSTGETATTR(gClient, inst, uattr::Canvas, &rec, sizeof rec);
        return rec.originX;
    }
    std::vector<std::string>& Log() { return view->trackLog; }

    TrackingView* view = nullptr;
    UId inst = 0;
};

TEST_F(Trackers, ThreePixelsIsNoFirstMoveFourIs) {
    Mouse(MouseKind::Press, 50, 50);
    ASSERT_EQ(gCurrentTracker, view->tracker);
    Mouse(MouseKind::Move, 53, 53);
    EXPECT_FALSE(view->tracker->fMoved);
    Mouse(MouseKind::Move, 47, 47);
    EXPECT_FALSE(view->tracker->fMoved) << "three back the other way";
    Mouse(MouseKind::Move, 50, 54);
    EXPECT_TRUE(view->tracker->fMoved);
    Mouse(MouseKind::Release, 60, 60);
    EXPECT_EQ(gCurrentTracker, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"track 1 50,50 50,50", "track 2 50,50 53,53", "track 2 50,50 47,47",
                                               "first move 0,4", "track 2 50,50 50,54", "track 3 50,50 60,60"}));
    EXPECT_EQ(view->freed, 1) << "a tracker that cannot be undone is freed at the end";
}

TEST_F(Trackers, EachPointIsConstrainedOnceTheFirstMoveIncluded) {
    view->shift = tagPOINT{5, 0};
    Mouse(MouseKind::Press, 50, 50);
    Mouse(MouseKind::Move, 60, 50);
    Mouse(MouseKind::Move, 70, 52);
    Mouse(MouseKind::Release, 70, 52);
    EXPECT_EQ(Log(), (std::vector<std::string>{"track 1 55,50 55,50", "first move 10,0", "track 2 55,50 65,50",
                                               "track 2 55,50 75,52", "track 3 55,50 75,52"}));
}

TEST_F(Trackers, AReleaseBeforeTheFirstMoveEndsAtTheLastPointTracked) {
    Mouse(MouseKind::Press, 50, 50);
    Mouse(MouseKind::Move, 52, 51);
    Mouse(MouseKind::Release, 90, 90);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "track 3 50,50 52,51");
    // The filters are gone: later moves reach no tracker.
    const size_t count = Log().size();
    Mouse(MouseKind::Press, 10, 10);
    Mouse(MouseKind::Release, 10, 10);
    EXPECT_EQ(Log().size(), count + 2) << "only the new tracker's begin and end";
}

TEST_F(Trackers, ThePointerHeldOutsideScrollsAtEachTick) {
    URect content{};
    ASSERT_TRUE(UWNDGETCONTENT(gClient, inst, &content, ucoord::Content));
    Mouse(MouseKind::Press, 50, 50);
    Mouse(MouseKind::Move, 80, 50);
    int32_t period = 0;
    UINSTGETATTR(gClient, idApp, uattr::TimerPeriod, &period, sizeof period);
    EXPECT_EQ(period, 250);
    ASSERT_EQ(OriginX(), 0);
    auto holdAt = [&](int x) {
        UPoint screen{static_cast<int16_t>(x), 50};
        ASSERT_TRUE(UWNDCONVERTPT(gClient, inst, &screen, ucoord::Content, ucoord::Screen));
        toolkit::testing::setPointer(screen.x, screen.y);
        toolkit::testing::advanceClock(250);
        Pump();
    };
    holdAt(content.right + 10);
    EXPECT_EQ(OriginX(), 16);
    holdAt(content.right + 30);
    EXPECT_EQ(OriginX(), 48);
    // Inside the view again: no scrolling.
    holdAt(content.right - 20);
    EXPECT_EQ(OriginX(), 48);
    Mouse(MouseKind::Release, content.right - 20, 50);
    UINSTGETATTR(gClient, idApp, uattr::TimerPeriod, &period, sizeof period);
    EXPECT_EQ(period, 0) << "the timer as it was";
    toolkit::testing::advanceClock(250);
    Pump();
    EXPECT_EQ(OriginX(), 48);
}

TEST_F(Trackers, AWholeDragLeavesTheViewAsItWas) {
    for (bool onceMoved : {false, true}) {
        view->drawOnlyOnceMoved = onceMoved;
        toolkit::testing::advanceClock(1000);  // no double click
        const std::vector<uint32_t> before = Image();
        Mouse(MouseKind::Press, 40, 40);
        Mouse(MouseKind::Move, 42, 41);
        Mouse(MouseKind::Move, 70, 60);
        EXPECT_NE(Image(), before) << "the frame is shown";
        Mouse(MouseKind::Move, 90, 30);
        Mouse(MouseKind::Release, 90, 30);
        EXPECT_EQ(Image(), before) << (onceMoved ? "drawn only once moved" : "drawn from the start");
    }
}

TEST_F(Trackers, AnUndoableTrackerIsPostedAndPerformed) {
    view->canUndo = true;
    Mouse(MouseKind::Press, 40, 40);
    RecordingTracker* tracker = view->tracker;
    EXPECT_EQ(tracker->GetPostableCommand(), tracker);
    Mouse(MouseKind::Release, 40, 40);
    EXPECT_EQ(view->freed, 1) << "performed by the application and freed after";
}

}  // namespace
