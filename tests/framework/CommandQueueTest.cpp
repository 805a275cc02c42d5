/*
 * Runs commands through the application's queue, and through PerformCommand and a bare VCommand,
 * and checks which calls each command receives and in what order. The probe command appends a line
 * to the fixture's shared log on each step, so a test posts commands, calls ProcessCommands itself
 * and compares the log with the expected sequence. Failures raised in DoIt are looked up among the
 * recorded message boxes. The queue frees a posted command once it has run, so a test may touch
 * one afterwards just where that freeing is turned off or the command has not run yet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/List.h"
#include "tests/framework/AppFixture.h"

namespace {

using BoxList = std::vector<std::vector<std::string>>;

// A command that writes down what happens to it.
class Noted : public VCommand {
public:
    // Borrowed from the fixture, so the lines outlive the command that wrote them.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Raised at the end of DoIt, so a failing command still leaves its "do" line.
    int16_t failWith = 0;
    int32_t failMessage = 0;
    bool ready = true;
    bool recurring = false;
    // Called from inside DoIt, which lets a test act while the queue is in the middle of a pass.
    std::function<void()> during;

    Noted(std::vector<std::string>* l, std::string n, VEvtHandler* handler) : log(l), name(std::move(n)) {
        // Neither undoable nor a change, so these commands exercise the queue without any undo
        // bookkeeping.
        ICommand(100, handler, false, false);
    }
    void DoIt() override {
        log->push_back("do " + name);
        if (during) during();
        if (failWith) Failure(failWith, failMessage);
    }
    void Completed() override { log->push_back("completed " + name); }
    bool IsReadyToExecute() override { return ready; }
    bool IsRecurring() override { return recurring; }
    void Free() override {
        // Logged first, because the name must be read before the base class gives the object up.
        log->push_back("free " + name);
        VCommand::Free();
    }
};

class CommandQueue : public AppTest {
protected:
    // The returned pointer is good until the command runs; set its fields before calling
    // ProcessCommands.
    Noted* Post(const std::string& name) {
        auto* c = new Noted(&log, name, app);
        app->PostCommand(c);
        return c;
    }
};

TEST_F(CommandQueue, CommandsRunInOrderAndAFailureIsShownAndPassedOver) {
    Post("a");
    Noted* b = Post("b");
    b->failWith = -39;
    Noted* c = Post("c");
    c->failWith = 1029;
    c->failMessage = 2;
    gLastCommand = 304;
    Post("d");
    app->PostCommand(nullptr);  // ignored
    app->ProcessCommands();
    EXPECT_EQ(log, (std::vector<std::string>{"do a", "completed a", "free a", "do b", "completed b", "free b",
                                             "do c", "completed c", "free c", "do d", "completed d", "free d"}));
    // Each failure is shown after its command was completed and freed.
    EXPECT_EQ(Boxes(), (BoxList{{"0x1010", "VLT", "Error: -39 Message: 0"},
                              {"0x1010", "VLT", "Could not complete the Command command (1029)."}}));
    EXPECT_EQ(app->fCommandQueue->Size(), 0);
}

TEST_F(CommandQueue, ACancelIsNotShown) {
    Noted* a = Post("a");
    // Error 2 with message 1 is the pair that stands for a cancel; other failures end in a box.
    a->failWith = 2;
    a->failMessage = 1;
    app->ProcessCommands();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CommandQueue, ACommandNotReadyKeepsItsPlaceAndTheOthersRun) {
    Noted* waiting = Post("waiting");
    waiting->ready = false;
    Post("b");
    app->ProcessCommands();
    EXPECT_EQ(log, (std::vector<std::string>{"do b", "completed b", "free b"}));
    ASSERT_EQ(app->fCommandQueue->Size(), 1);
    // The list counts from 1, so this is its head.
    EXPECT_EQ(app->fCommandQueue->At(1), waiting);
    // Queued behind the waiting command, so the log below shows that the older one kept its place.
    Post("c");
    waiting->ready = true;
    log.clear();
    app->ProcessCommands();
    EXPECT_EQ(log, (std::vector<std::string>{"do waiting", "completed waiting", "free waiting", "do c",
                                             "completed c", "free c"}));
}

TEST_F(CommandQueue, CommandsPostedWhileOneRunsRunInTheSamePassAfterTheOthers) {
    Noted* a = Post("a");
    Post("b");
    a->during = [&] { Post("posted"); };
    app->ProcessCommands();
    std::vector<std::string> done;
    for (auto& line : log) {
        // Keeps the lines that begin with "do ", leaving the completions and frees out of the
        // comparison.
        if (line.rfind("do ", 0) == 0) done.push_back(line);
    }
    EXPECT_EQ(done, (std::vector<std::string>{"do a", "do b", "do posted"}));
}

TEST_F(CommandQueue, ARecurringCommandRunsOncePerPassAndStaysQueued) {
    Noted* tick = Post("tick");
    tick->recurring = true;
    // The command stays in the queue after completing and is freed by the test, so completion must
    // not free it.
    tick->fFreeOnCompletion = false;
    Post("b");
    app->ProcessCommands();
    EXPECT_EQ(log, (std::vector<std::string>{"do tick", "completed tick"}));  // the pass stops at it again
    app->ProcessCommands();
    // Two passes of two lines each, all from tick. The command posted behind it has not run, which
    // is why two are still queued.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(app->fCommandQueue->Size(), 2);
    // Taken out before it is freed, so the queue is not left holding a dead pointer.
    app->fCommandQueue->Remove(tick);
    tick->Free();
}

TEST_F(CommandQueue, TheApplicationPerformsOnceAndFreesUnlessTheCommandIsKept) {
    auto* kept = new Noted(&log, "kept", app);
    kept->fFreeOnCompletion = false;
    // Runs at once, without going through the queue. Keeping the command makes fDone readable
    // afterwards.
    app->PerformCommand(kept);
    EXPECT_TRUE(kept->fDone);
    EXPECT_EQ(log, (std::vector<std::string>{"do kept", "completed kept"}));
    kept->Free();
    app->PerformCommand(nullptr);
}

TEST_F(CommandQueue, FreeingTheApplicationFreesTheReadyCommandsLeft) {
    Post("ready");
    Noted* waiting = Post("waiting");
    waiting->ready = false;
    // Copied now because the instance is destroyed after the application object is gone.
    UId inst = app->fInstance;
    app->Free();
    app = nullptr;
    UINSTDESTROY(gClient, inst, 1);
    EXPECT_EQ(log, std::vector<std::string>{"free ready"});
    EXPECT_EQ(gApplication, nullptr);
    // It was not ready, so the application left it alone and the test still owns it.
    waiting->Free();
}

struct Flags {
    bool canUndo, causesChange;
};

TEST(VCommand, DefaultsAndTheUndoRedoChain) {
    struct Swap : VCommand {
        int doIts = 0;
        void DoIt() override { ++doIts; }
    };
    auto* c = new Swap;
    EXPECT_EQ(c->fNumber, 0);
    EXPECT_EQ(c->fHandler, nullptr);
    EXPECT_FALSE(c->fDone);
    EXPECT_TRUE(c->CanBeUndone());
    EXPECT_TRUE(c->WillCauseChange());
    EXPECT_TRUE(c->ShouldFreeOnCompletion());
    EXPECT_TRUE(c->CommitIfUndone());
    EXPECT_TRUE(c->IsReadyToExecute());
    EXPECT_FALSE(c->IsRecurring());
    EXPECT_TRUE(c->NeedsToUnloadAllSegments());
    // The remaining combination, both true, is the default checked above.
    const Flags cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Flags& f : cases) {
        // The same object is initialised again each time, so the flags must be overwritten and not
        // merged.
        EXPECT_TRUE(c->ICommand(343, nullptr, f.canUndo, f.causesChange));
        EXPECT_EQ(c->CanBeUndone(), f.canUndo);
        EXPECT_EQ(c->WillCauseChange(), f.causesChange);
        EXPECT_EQ(c->GetChangeID(), 343);
    }
    // Undo and redo both come back to DoIt; without a handler Process does nothing.
    c->UndoIt();
    c->RedoIt();
    c->Process();
    EXPECT_EQ(c->doIts, 2);
    c->Free();
}

}  // namespace
