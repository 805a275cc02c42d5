#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/platform/InstanceFixture.h"
#include "tests/support/SeamFiles.h"

namespace {

class Messages : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        app = MakeApp();
        ASSERT_NE(app, 0u);
        Drain();
        seen.clear();
    }
    void TearDown() override {
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
        unsetenv("VELTRANE_EXIT_WHEN_IDLE");
    }
    UId app = 0;
};

TEST_F(Messages, PostedMessagesComeInOrderWithEveryFieldPresent) {
    UId w = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    seen.clear();
    ASSERT_TRUE(UMSGPOST(c, w, umsg::Action, 11, 12));
    ASSERT_TRUE(UMSGPOST(c, app, umsg::Action, 21, 22));
    ASSERT_TRUE(UMSGPOST(c, w, 1299, 31, 32));  // a type no component knows: delivered as is

    UMsg msg;
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    EXPECT_EQ(msg.flags, umsgflag::All);
    EXPECT_EQ(msg.phase, 2);
    EXPECT_EQ(_UMSGPROCURETYPE(c, &msg), umsg::Action);
    EXPECT_EQ(_UMSGPROCUREINST(c, &msg), w);
    EXPECT_EQ(_UMSGPROCUREPARAMS(c, &msg, 1), 11);
    EXPECT_EQ(_UMSGPROCUREPARAMS(c, &msg, 2), 12);
    EXPECT_EQ(UMSGDISPATCH(c, &msg), 1);
    Drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].inst, app);
    EXPECT_EQ(seen[1].p1, 21);
    EXPECT_EQ(seen[2].type, 1299);
    EXPECT_EQ(seen[2].p2, 32);
    // Nothing left: without the wait flag the call answers false.
    EXPECT_FALSE(UMSGGET(c, &msg, 0, 0));
}

TEST_F(Messages, DispatchAnswersWhetherTheDefaultRanAndARewriteReachesIt) {
    UId w = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    // The filter turns an action into a close: the default then destroys the window.
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Action) msg->type = umsg::Close;
        return 1;
    };
    UMSGPOST(c, w, umsg::Action, 0, 0);
    UMsg msg;
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    EXPECT_EQ(UMSGDISPATCH(c, &msg), 1);
    UINSTGETUSERDATA(c, w);
    EXPECT_EQ(c.code, ustatus::kInstBadId);
    made.pop_back();

    onMessage = [](UMsg*) { return 0; };
    UMSGPOST(c, app, umsg::Action, 0, 0);
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    EXPECT_EQ(UMSGDISPATCH(c, &msg), 0);
}

TEST_F(Messages, SentTitleIsPerformedThenNotifiedAndReadBack) {
    UId w = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    seen.clear();
    std::string notified;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::SetText) notified = reinterpret_cast<const char*>(msg->p2);
        return 1;
    };
    EXPECT_EQ(UMSGSEND(c, w, umsg::SetText, 0, reinterpret_cast<intptr_t>("Drawing 1")), 1);
    EXPECT_EQ(notified, "Drawing 1");
    ASSERT_EQ(TypesFor(w), std::vector<int32_t>{umsg::SetText});

    char buffer[6];
    EXPECT_EQ(UMSGSEND(c, w, umsg::GetText, 5, reinterpret_cast<intptr_t>(buffer)), 5);
    EXPECT_STREQ(buffer, "Drawi");  // cut to the caller's length, never past its buffer
    EXPECT_EQ(TypesFor(w).size(), 1u);  // reading state notifies nothing
}

TEST_F(Messages, ProgramMovesAndSizesAreNotifiedOnceWithTheNewState) {
    UId w = MakeWindow(app, {10, 10, 210, 160});
    Drain();
    seen.clear();
    UMSGSEND(c, w, umsg::Move, UPackPoint(40, 50), 0);
    UMSGSEND(c, w, umsg::Size, UPackPoint(299, 199), 3);  // counted to the frame's last pixel
    Drain();  // the platform's own reports of the same changes add nothing
    std::erase_if(seen, [](const Seen& s) { return s.type == umsg::Draw; });  // the new area is drawn
    auto types = TypesFor(w);
    ASSERT_EQ(types, (std::vector<int32_t>{umsg::Move, umsg::Size}));
    EXPECT_EQ(UPointX(seen[0].p1), 40);
    EXPECT_EQ(UPointY(seen[0].p1), 50);
    URect content{};
    ASSERT_TRUE(UWNDGETCONTENT(c, w, &content, ucoord::Content));
    EXPECT_EQ(UPointX(seen[1].p1), content.right);
    EXPECT_EQ(UPointY(seen[1].p1), content.bottom);
    EXPECT_EQ(seen[1].p2, 0);
    URect frame{};
    ASSERT_TRUE(UWNDGETFRAME(c, w, &frame, ucoord::Parent));
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 50);
    EXPECT_EQ(frame.right - frame.left, 300);
    EXPECT_EQ(frame.bottom - frame.top, 200);
}

TEST_F(Messages, ActivationComesInPairsAndSetsTheActiveWindow) {
    UId a = MakeWindow(app, {0, 0, 100, 100});
    UId b = MakeWindow(app, {20, 20, 120, 120});
    Drain();
    UMSGSEND(c, a, umsg::Show, 1, 1);
    Drain();
    seen.clear();
    UMSGSEND(c, b, umsg::Show, 1, 1);
    Drain();
    std::vector<std::pair<UId, intptr_t>> activations;
    for (const Seen& s : seen) {
        if (s.type == umsg::Activate) activations.emplace_back(s.inst, s.p1);
    }
    EXPECT_EQ(activations, (std::vector<std::pair<UId, intptr_t>>{{a, 0}, {b, 1}}));
    EXPECT_EQ(UWNDGETACTIVE(c), b);
    EXPECT_TRUE(UWNDISVISIBLE(c, b));
    // Hiding the active window leaves none active.
    seen.clear();
    UMSGSEND(c, b, umsg::Show, 0, 0);
    EXPECT_EQ(UWNDGETACTIVE(c), 0u);
    EXPECT_FALSE(UWNDISVISIBLE(c, b));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, umsg::Activate);
    EXPECT_EQ(seen.front().p1, 0);
}

TEST_F(Messages, FocusChangesAreQueuedLostThenGot) {
    UId a = MakeWindow(app, {0, 0, 100, 100});
    UId b = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    ASSERT_TRUE(UMSGSETFOCUS(c, a));
    ASSERT_TRUE(UMSGSETFOCUS(c, b));
    seen.clear();
    Drain();
    std::vector<std::pair<UId, intptr_t>> focus;
    for (const Seen& s : seen) {
        if (s.type == umsg::Focus) focus.emplace_back(s.inst, s.p1);
    }
    EXPECT_EQ(focus, (std::vector<std::pair<UId, intptr_t>>{{a, 1}, {a, 0}, {b, 1}}));
}

// Each filter of a chain is chosen by the message as the filters before it
// left it: a key rewritten into an action reaches a filter of actions only,
// and no longer one of keys only.
TEST_F(Messages, FiltersAfterARewriteAreChosenByTheNewType) {
    UId w = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    UFilterRec keysOnly = Filter(10, 1u << (umsg::KeyDown - 1224));
    UFilterRec actionsOnly = Filter(11, 1u << (umsg::Action - 1224));
    ASSERT_TRUE(UINSTADDFILTER(c, w, &keysOnly, 0));
    ASSERT_TRUE(UINSTADDFILTER(c, w, &actionsOnly, 0));
    UFilterRec rewriter = Filter(12);
    ASSERT_TRUE(UINSTADDFILTER(c, w, &rewriter, 0));
    seen.clear();
    onMessage = [](UMsg* msg) {
        if (msg->type == umsg::KeyDown) msg->type = umsg::Action;
        return 1;
    };
    UMSGSEND(c, w, umsg::KeyDown, 'a', 0x41);
    std::vector<std::pair<intptr_t, int32_t>> got;
    for (const Seen& s : seen) got.emplace_back(s.user, s.type);
    // The rewriter saw the key; the action filter and the window's own
    // filter (every message) the action.
    EXPECT_EQ(got, (std::vector<std::pair<intptr_t, int32_t>>{
                       {12, umsg::KeyDown}, {11, umsg::Action}, {0, umsg::Action}}));
}

// Text that a queued message carries is the queue's own copy: the program's
// buffer need live only for the call, and a later title change does not
// free the text of a title notification still waiting.
TEST_F(Messages, QueuedTextsAreCopiesThatLiveUntilDelivered) {
    UId w = MakeWindow(app, {0, 0, 100, 100});
    Drain();
    seen.clear();
    std::vector<std::string> notified;
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::SetText) notified.emplace_back(reinterpret_cast<const char*>(msg->p2));
        return 1;
    };
    char buffer[64];
    std::strcpy(buffer, "The first title, long enough to live on the heap");
    ASSERT_TRUE(UMSGPOST(c, w, umsg::SetText, 0, reinterpret_cast<intptr_t>(buffer)));
    std::strcpy(buffer, "The second title, long enough to live on the heap too");
    ASSERT_TRUE(UMSGPOST(c, w, umsg::SetText, 0, reinterpret_cast<intptr_t>(buffer)));
    std::strcpy(buffer, "scribbled over");
    Drain();
    EXPECT_EQ(notified, (std::vector<std::string>{"The first title, long enough to live on the heap",
                                                  "The second title, long enough to live on the heap too"}));
    char title[80];
    UMSGSEND(c, w, umsg::GetText, 79, reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "The second title, long enough to live on the heap too");

    // The notification of a posted title waits in the queue while the title
    // changes again.
    notified.clear();
    UMSGPOST(c, w, umsg::SetText, 0, reinterpret_cast<intptr_t>("A posted title, long enough for the heap"));
    UMsg msg;
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    ASSERT_EQ(msg.type, umsg::SetText);
    UMSGSEND(c, w, umsg::SetText, 0,
             reinterpret_cast<intptr_t>("A title sent at once, longer than the posted one was"));
    UMSGDISPATCH(c, &msg);
    EXPECT_EQ(notified, (std::vector<std::string>{"A title sent at once, longer than the posted one was",
                                                  "A posted title, long enough for the heap"}));
}

TEST_F(Messages, TimerFollowsTheTestClock) {
    int32_t period = 250;
    ASSERT_TRUE(UINSTSETATTR(c, app, uattr::TimerPeriod, &period, 4));
    int32_t back = 0;
    ASSERT_TRUE(UINSTGETATTR(c, app, uattr::TimerPeriod, &back, 4));
    EXPECT_EQ(back, 250);

    toolkit::testing::advanceClock(249);
    UMsg msg;
    EXPECT_FALSE(UMSGGET(c, &msg, 0, 0));
    toolkit::testing::advanceClock(1);
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    EXPECT_EQ(msg.type, umsg::Timer);
    EXPECT_EQ(msg.inst, app);
    // However long it has been, one timer message is pending at a time.
    toolkit::testing::advanceClock(1000);
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    EXPECT_EQ(msg.type, umsg::Timer);
    EXPECT_FALSE(UMSGGET(c, &msg, 0, 0));

    period = 0;
    UINSTSETATTR(c, app, uattr::TimerPeriod, &period, 4);
    toolkit::testing::advanceClock(1000);
    EXPECT_FALSE(UMSGGET(c, &msg, 0, 0));
}

TEST_F(Messages, ASteppingClockMovesOnWhileTheLoopIsIdle) {
    setenv("VELTRANE_CLOCK", "step:100", 1);
    int32_t period = 250;
    ASSERT_TRUE(UINSTSETATTR(c, app, uattr::TimerPeriod, &period, 4));
    // Nothing else to do: the clock steps on until the timer is due, three
    // steps for each period, and the call need not wait for it.
    UMsg first, second;
    ASSERT_TRUE(UMSGGET(c, &first, 0, 0));
    ASSERT_TRUE(UMSGGET(c, &second, 0, 0));
    EXPECT_EQ(first.type, umsg::Timer);
    EXPECT_EQ(second.type, umsg::Timer);
    EXPECT_EQ(second.p1 - first.p1, 300);
    // Without a timer there is nothing to step towards: the call answers at once.
    period = 0;
    UINSTSETATTR(c, app, uattr::TimerPeriod, &period, 4);
    UMsg msg;
    EXPECT_FALSE(UMSGGET(c, &msg, 0, 0));
}

TEST_F(Messages, TheApplicationsCloseEndsTheLoop) {
    UMSGPOST(c, app, umsg::Close, 0, 0);
    UMsg msg;
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    onMessage = [](UMsg*) { return 0; };  // refused: the loop goes on
    UMSGDISPATCH(c, &msg);
    UMSGPOST(c, app, umsg::Action, 0, 0);
    ASSERT_TRUE(UMSGGET(c, &msg, 0, kUMsgWait));
    UMSGDISPATCH(c, &msg);

    onMessage = nullptr;
    UMSGPOST(c, app, umsg::Close, 0, 0);
    ASSERT_TRUE(UMSGGET(c, &msg, 0, 0));
    UMSGDISPATCH(c, &msg);
    UMSGPOST(c, app, umsg::Action, 0, 0);
    EXPECT_FALSE(UMSGGET(c, &msg, 0, kUMsgWait));
    UINSTGETUSERDATA(c, app);
    EXPECT_EQ(c.code, 0);  // the instance stays until the program destroys it
}

TEST_F(Messages, ExitWhenIdlePostsTheCloseOnceAndARefusalEndsTheProgram) {
    SeamFiles seams;
    setenv("VELTRANE_EXIT_WHEN_IDLE", "1", 1);
    UMsg msg;
    ASSERT_TRUE(UMSGGET(c, &msg, 0, kUMsgWait));
    EXPECT_EQ(msg.type, umsg::Close);
    EXPECT_EQ(msg.inst, app);
    onMessage = [](UMsg*) { return 0; };  // the user said no
    UMSGDISPATCH(c, &msg);
    // Idle again with the application still there: the run could only wait
    // for ever, so the program ends with its own status.
    int status = -1;
    try {
        UMSGGET(c, &msg, 0, kUMsgWait);
    } catch (const toolkit::testing::TestExit& e) {
        status = e.code;
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(seams.lines(), (std::vector<std::vector<std::string>>{{"exit-refused"}}));
}

TEST_F(Messages, ModalRunDropsInputOutsideItsWindow) {
    UId doc = MakeWindow(app, {0, 0, 100, 100});
    UId dialog = MakeWindow(0, {0, 0, 80, 60}, 0x2004);
    Drain();
    seen.clear();
    const int beeps = toolkit::testing::beepCount();
    // Input for the document window and for the dialog, then a message that
    // ends the run.
    toolkit::testing::injectKey(doc, 0x41, 0, "a", true);
    toolkit::testing::injectMouse(doc, toolkit::testing::MouseKind::Press, 5, 5, 1, 1, 0);
    toolkit::testing::injectKey(dialog, 0x42, 0, "b", true);
    UMSGPOST(c, doc, umsg::Action, 7, 0);  // posted by the program: delivered
    UMSGPOST(c, dialog, umsg::Action, 99, 0);
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Action && msg->p1 == 99) {
            EXPECT_FALSE(UWNDEXECEND(c, doc, 3));  // no run of that window
            EXPECT_EQ(c.code, ustatus::kMsgNoRun);
            EXPECT_TRUE(UWNDEXECEND(c, dialog, 42));
        }
        return 1;
    };
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 42);
    EXPECT_EQ(toolkit::testing::beepCount(), beeps + 1);  // the press outside
    std::vector<std::pair<UId, int32_t>> got;
    for (const Seen& s : seen) {
        if (s.type == umsg::KeyDown || s.type == umsg::MouseDown || s.type == umsg::Action) {
            got.emplace_back(s.inst, s.type);
        }
    }
    EXPECT_EQ(got, (std::vector<std::pair<UId, int32_t>>{
                       {dialog, umsg::KeyDown}, {doc, umsg::Action}, {dialog, umsg::Action}}));
}

TEST_F(Messages, AFailureInsideAModalRunEndsItAndPassesOut) {
    UId dialog = MakeWindow(0, {0, 0, 80, 60}, 0x2004);
    Drain();
    struct Thrown {};
    onMessage = [&](UMsg* msg) -> int32_t {
        if (msg->type == umsg::Action) throw Thrown{};
        return 1;
    };
    UMSGPOST(c, dialog, umsg::Action, 1, 0);
    EXPECT_THROW(UWNDEXEC(c, dialog, app, 0, 2), Thrown);
    onMessage = nullptr;
    // The run is over: ending it now finds nothing, and a new run can start.
    EXPECT_FALSE(UWNDEXECEND(c, dialog, 0));
    UMSGPOST(c, dialog, umsg::Action, 2, 0);
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Action) UWNDEXECEND(c, dialog, 5);
        return 1;
    };
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 5);
}

TEST_F(Messages, ARunWhoseWindowIsDestroyedEnds) {
    UId dialog = MakeWindow(0, {0, 0, 80, 60}, 0x2004);
    Drain();
    UMSGPOST(c, dialog, umsg::Close, 0, 0);  // the default destroys it
    EXPECT_EQ(UWNDEXEC(c, dialog, app, 0, 2), 0);
    made.pop_back();
}

TEST_F(Messages, ADrawRecordOutlivesTheNestedRunsItsFilterStarts) {
    // Deeper than any other loop nests, so that the levels' storage grows
    // while outer draws are still being handled.
    constexpr int kDepth = 24;
    UId w = MakeWindow(app, {0, 0, 100, 100});
    std::vector<UId> dialogs;
    for (int i = 0; i < kDepth; ++i) dialogs.push_back(MakeWindow(0, {0, 0, 80, 60}, 0x2004));
    Drain();
    int deepest = 0, intact = 0;
    // The draw of window k (w, then each dialog) runs the next dialog modally,
    // whose draw does the same; after the inner run its own record is read again.
    onMessage = [&](UMsg* msg) -> int32_t {
        if (msg->type != umsg::Draw) return 1;
        const auto found = std::find(dialogs.begin(), dialogs.end(), msg->inst);
        if (found == dialogs.end() && msg->inst != w) return 1;
        const int k = found == dialogs.end() ? 0 : static_cast<int>(found - dialogs.begin()) + 1;
        deepest = std::max(deepest, k);
        const UDrawRec before = *reinterpret_cast<const UDrawRec*>(msg->p2);
        if (k < kDepth) {
            UWNDINVALIDATERECT(c, dialogs[k], nullptr);
            UWNDEXEC(c, dialogs[k], app, 0, 2);
        }
        const auto* rec = reinterpret_cast<const UDrawRec*>(msg->p2);
        if (rec->flags == before.flags && rec->rect.left == before.rect.left && rec->rect.top == before.rect.top &&
            rec->rect.right == before.rect.right && rec->rect.bottom == before.rect.bottom)
            ++intact;
        EXPECT_TRUE(UGRAFDRAWRECT(c, static_cast<UId>(msg->p1), &rec->rect, uverb::Frame)) << k;
        if (k > 0) UWNDEXECEND(c, dialogs[k - 1], 0);
        return 1;
    };
    UWNDINVALIDATERECT(c, w, nullptr);
    Drain();
    onMessage = nullptr;
    EXPECT_EQ(deepest, kDepth);
    EXPECT_EQ(intact, kDepth + 1);
}

}  // namespace
