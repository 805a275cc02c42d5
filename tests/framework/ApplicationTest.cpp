#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Document.h"
#include "framework/DocumentIterator.h"
#include "framework/List.h"
#include "framework/WinIniFix.h"
#include "framework/WindowIterator.h"
#include "platform/toolkit/Instances.h"
#include "platform/windows/User.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/AppFixture.h"

namespace {

using BoxList = std::vector<std::vector<std::string>>;

// A handler between a view and the application that takes one command.
class Middle : public VEvtHandler {
public:
    std::vector<std::string>* log = nullptr;
    int32_t takes = 0;
    void DoMenuCommand(int32_t command) override {
        log->push_back("middle " + std::to_string(command));
        if (command != takes) VEvtHandler::DoMenuCommand(command);
    }
};

class Application : public AppTest {};

TEST_F(Application, MenuCommandsTravelTheTargetChain) {
    auto* middle = new Middle;
    middle->log = &log;
    middle->takes = 600;
    middle->IEvtHandler(app);
    auto* view = new TestView;
    view->log = &log;
    ASSERT_TRUE(view->Make(middle));
    app->SetTarget(view);

    // The menu's action reaches the application instance and starts at the target.
    UMSGPOST(gClient, app->fInstance, umsg::Action, 500, 0);
    UMSGPOST(gClient, app->fInstance, umsg::Action, 600, 0);
    Turns();
    EXPECT_EQ(log, (std::vector<std::string>{"view 500", "middle 500", "app 500", "view 600", "middle 600"}));

    view->Destroy();
    EXPECT_EQ(app->GetTarget(), middle);  // a freed target hands the target on
    middle->Free();
    EXPECT_EQ(app->GetTarget(), app);
}

TEST_F(Application, TheQuitCommandClosesTheApplicationAndEndsTheLoop) {
    app->fQuitCommand = 10;
    UMSGPOST(gClient, app->fInstance, umsg::Action, 10, 0);
    UMsg msg;
    ASSERT_TRUE(UMSGGET(gClient, &msg, 0, 0));
    UMSGDISPATCH(gClient, &msg);  // posts the close
    ASSERT_TRUE(UMSGGET(gClient, &msg, 0, 0));
    EXPECT_EQ(msg.type, umsg::Close);
    EXPECT_EQ(UMSGDISPATCH(gClient, &msg), 1);  // Quit found no document to keep it
    EXPECT_FALSE(UMSGGET(gClient, &msg, 0, kUMsgWait));
    // The command itself, reaching the application's handler, marks the exit.
    EXPECT_FALSE(gExitApplication);
    app->DoMenuCommand(10);
    EXPECT_TRUE(gExitApplication);
}

class Counted : public VEvtHandler {
public:
    int became = 0, resigned = 0;
    void BecameTarget() override { ++became; }
    void ResignedTarget() override { ++resigned; }
};

TEST_F(Application, SetTarget) {
    auto* a = new Counted;
    auto* b = new Counted;
    a->IEvtHandler(app);
    b->IEvtHandler(app);
    app->SetTarget(a);
    app->SetTarget(a);  // already the target: no calls
    EXPECT_EQ(a->became, 1);
    EXPECT_EQ(a->resigned, 0);
    app->SetTarget(b);
    EXPECT_EQ(a->resigned, 1);
    EXPECT_EQ(b->became, 1);
    app->SetTarget(nullptr);
    EXPECT_EQ(app->GetTarget(), app);
    EXPECT_EQ(b->resigned, 1);
    a->Free();
    b->Free();
}

// A document whose close can be refused as the user's cancel at a save prompt.
class Doc : public VDocument {
public:
    bool cancel = false;
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Close() override {
        log->push_back("close " + name);
        if (cancel) Failure(2, 1);
    }
};

TEST_F(Application, QuitClosesEveryDocumentUnlessOneIsCancelled) {
    EXPECT_TRUE(app->Quit());  // no documents: at once

    Doc* docs[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        docs[i] = new Doc;
        docs[i]->log = &log;
        docs[i]->name = names[i];
        docs[i]->IDocument(nullptr);
    }
    EXPECT_EQ(app->fDocuments->Size(), 3);
    docs[1]->cancel = true;
    EXPECT_FALSE(app->Quit());
    EXPECT_EQ(log, (std::vector<std::string>{"close a", "close b"}));
    EXPECT_EQ(app->fDocuments->Size(), 2);  // b and c stay open
    EXPECT_TRUE(Boxes().empty());           // a cancel is never shown

    VDocumentIterator it(app, true);
    EXPECT_EQ(it.FirstDocument(), docs[1]);
    EXPECT_EQ(it.NextDocument(), docs[2]);
    EXPECT_EQ(it.NextDocument(), nullptr);
    EXPECT_EQ(it.CurrentDocument(), nullptr);

    docs[1]->cancel = false;
    EXPECT_TRUE(app->Quit());
    EXPECT_EQ(app->fDocuments->Size(), 0);
}

TEST_F(Application, OtherFailuresInQuitPassOn) {
    auto* doc = new Doc;
    doc->log = &log;
    doc->IDocument(nullptr);
    struct Failing : Doc {
        void Close() override { Failure(-39, 0); }
    };
    auto* bad = new Failing;
    bad->log = &log;
    bad->IDocument(nullptr);
    doc->Free();
    bool raised = false;
    Protect([&] { app->Quit(); },
            [&](TryHandler& h) {
                raised = gLastError == -39;
                h.propagate = false;
            });
    EXPECT_TRUE(raised);
    bad->Free();
}

TEST_F(Application, WindowsAreListedOnceAndTheActiveOneIsFound) {
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app));
    app->AddWindow(view);
    app->AddWindow(view);
    EXPECT_EQ(app->fWindows->Size(), 1);
    VWindowIterator windows(app->fWindows, false);
    EXPECT_EQ(windows.FirstWindow(), view);
    EXPECT_EQ(windows.NextWindow(), nullptr);

    EXPECT_EQ(app->GetActiveWindow(), nullptr);
    auto* doc = new Doc;
    doc->IDocument(nullptr);
    view->BeInDocument(doc);
    view->BeInDocument(nullptr);  // changes nothing
    UMSGSEND(gClient, view->GetInst(), umsg::Show, 1, 1);
    EXPECT_EQ(app->GetActiveWindow(), view);
    EXPECT_EQ(app->GetFrontWindow(), view);
    EXPECT_EQ(app->GetFrontDocument(), doc);

    app->DeleteWindow(view);
    EXPECT_EQ(app->fWindows->Size(), 0);
    view->Destroy();
    EXPECT_EQ(app->GetFrontDocument(), nullptr);
    doc->Free();
}

struct ResourceCase {
    std::vector<int> turns;  // free resources at each turn
    BoxList expected;
};

TEST_F(Application, LowResourceWarningsAreShownOnceEach) {
    const std::vector<std::string> low = {
        "0x2040", "Veltrane",
        "System Resources are getting low. Try closing other applications or restarting Windows before "
        "continuing."};
    const std::vector<std::string> critical = {
        "0x2010", "Veltrane",
        "System Resources are critically low! Please save your work immediately and restart Windows."};
    const ResourceCase cases[] = {
        {{100, 35, 50}, {}},
        {{34, 30, 21}, {low}},
        {{19, 5, 0}, {low, critical}},  // both in the same turn, the first one first
        {{50, 34, 19, 10}, {low, critical}},
    };
    for (const ResourceCase& k : cases) {
        SeamFiles fresh;
        gLowResourcesShown = gCriticalResourcesShown = false;
        for (int percent : k.turns) {
            toolkit::testing::setFreeResources(percent);
            app->TailMainLoop();
        }
        BoxList shown;
        for (auto& line : fresh.lines()) {
            if (line[0] == "msgbox") shown.push_back({line[1], line[2], line[3]});
        }
        EXPECT_EQ(shown, k.expected) << "first turn " << k.turns[0];
    }
}

TEST_F(Application, TheMainLoopRunsTurnsShowsFailuresAndGoesOn) {
    struct Flaky : TestApplication {
        int gets = 0;
        void PostGetMsg(UMsg*) override {
            if (++gets == 2) Failure(-77, 0);
        }
    };
    // Replace the fixture's application by one that fails on its second turn.
    UId inst = app->fInstance;
    app->Free();
    UINSTDESTROY(gClient, inst, 1);
    auto* flaky = new Flaky;
    flaky->log = &log;
    app = flaky;
    gApplication = app;
    ASSERT_TRUE(app->IApplication(nullptr, 2000));

    setenv("VELTRANE_EXIT_WHEN_IDLE", "1", 1);
    UMSGPOST(gClient, app->fInstance, umsg::Action, 501, 0);
    UMSGPOST(gClient, app->fInstance, umsg::Action, 502, 0);
    UMSGPOST(gClient, app->fInstance, umsg::Action, 503, 0);
    app->Run();
    // The failing turn's message was not dispatched; the loop went on and
    // ended when the application closed.
    EXPECT_EQ(log, (std::vector<std::string>{"app 501", "app 503"}));
    EXPECT_EQ(Boxes(), (BoxList{{"0x1010", "VLT", "Error: -77 Message: 0"}}));
    EXPECT_GE(app->tails, 3);
}

TEST_F(Application, ADeferredFilterRemovalHappensAtTheEndOfTheTurn) {
    static int calls = 0;
    calls = 0;
    struct Local {
        static int32_t Count(UMsg*, intptr_t) {
            ++calls;
            return 1;
        }
    };
    UFilterRec f{};
    f.proc = &Local::Count;
    UINSTADDFILTER(gClient, app->fInstance, &f, 0);
    gFilterToRemove = &Local::Count;
    gFilterInstance = app->fInstance;
    setenv("VELTRANE_EXIT_WHEN_IDLE", "1", 1);
    UMSGPOST(gClient, app->fInstance, umsg::Action, 501, 0);
    app->MainLoop();
    EXPECT_EQ(calls, 1);  // the first message only; the close came after the removal
    EXPECT_EQ(gFilterToRemove, nullptr);
    EXPECT_EQ(gFilterInstance, 0u);
}

TEST_F(Application, SessionEndAsksAndRepliesWhetherTheApplicationQuit) {
    struct Case {
        intptr_t flags;
        const char* answer;  // scripted, or null when no box is expected
        intptr_t reply;
    };
    const Case cases[] = {
        {1 | (3 << 16), "yes", 0},
        {1 | (3 << 16), "no", 1},
        {1 | (1 << 16), nullptr, 0},
        {2 | (3 << 16), nullptr, 0},
    };
    for (const Case& k : cases) {
        SeamFiles fresh;
        if (k.answer) fresh.script(std::string("msgbox ") + k.answer + "\n");
        UMsg msg;
        msg.type = umsg::SessionEnd;
        msg.inst = app->fInstance;
        msg.flags = umsgflag::All;
        msg.phase = 2;
        msg.p1 = k.flags;
        EXPECT_TRUE(app->DoUnspecifiedMsg(&msg));
        EXPECT_TRUE(msg.replied);
        EXPECT_EQ(msg.reply, k.reply) << k.flags;
        auto lines = fresh.lines();
        if (k.answer) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0][1], "0x24");
            EXPECT_EQ(lines[0][2], "");
            EXPECT_EQ(lines[0][3], "Do you want to end your Windows session and exit Veltrane?");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(Application, IApplicationAnswersFalseOnAFailureAndKeepsNothing) {
    UId inst = app->fInstance;
    app->Free();
    UINSTDESTROY(gClient, inst, 1);
    app = new TestApplication;
    gApplication = app;
    toolkit::testing::setFailureSetting("UINSTCREATE:5125");
    toolkit::testing::resetFailureCounts();
    EXPECT_FALSE(app->IApplication(nullptr, 2000));
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(app->fDocuments, nullptr);
    EXPECT_EQ(app->fWindows, nullptr);
    EXPECT_EQ(app->fCommandQueue, nullptr);
    EXPECT_EQ(app->fInstance, 0u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Application, TheSettingsChangeFixHandsOnAnEmptyStringForNone) {
    static LPARAM seenParam = -1;
    static UINT seenMsg = 0;
    struct Local {
        static LRESULT Proc(HWND, UINT msg, WPARAM, LPARAM l) {
            seenMsg = msg;
            seenParam = l;
            return 7;
        }
    };
    const HWND main = UINSTGETNATIVE(gClient, app->fInstance);
    ASSERT_NE(main, 0u);
    // The application's window now runs the fix, with its old procedure kept.
    EXPECT_EQ(GetWindowLong(main, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&FIX4983));
    ASSERT_NE(pprocWndProc, nullptr);
    EXPECT_EQ(pprocWndProc(main, WM_WININICHANGE, 0, 0), 0);

    WNDPROC kept = pprocWndProc;
    pprocWndProc = &Local::Proc;
    EXPECT_EQ(FIX4983(main, WM_WININICHANGE, 0, 0), 7);
    ASSERT_NE(seenParam, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(seenParam), "");
    static char section[] = "intl";
    FIX4983(main, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section));
    EXPECT_EQ(seenParam, reinterpret_cast<LPARAM>(section));
    FIX4983(main, 0x0005, 0, 0);  // other messages pass as they are
    EXPECT_EQ(seenMsg, 0x0005);
    EXPECT_EQ(seenParam, 0);
    pprocWndProc = kept;
}

TEST_F(Application, BeepSoundsOnceAndClearsTheStatus) {
    const int before = toolkit::testing::beepCount();
    gClient.code = 1234;
    app->Beep(3);
    EXPECT_EQ(toolkit::testing::beepCount(), before + 1);
    EXPECT_EQ(gClient.code, 0);
}

}  // namespace
