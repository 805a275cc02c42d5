// Scripted runs of the application's main loop always end: a dialog nothing
// answers ends at once, the idle exit closes the application when the run
// is over, a refused close and VELTRANE_TIMEOUT end the program with their
// own statuses.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/AppFixture.h"

extern char** environ;

namespace {

using Lines = std::vector<std::vector<std::string>>;

constexpr int32_t kRunDialog = 700;  // the command that runs the dialog

// The dialog's filter, as a program's would be: its push buttons end the run
// with their ids.
int32_t EndOnButton(UMsg* msg, intptr_t) {
    if (msg->type != umsg::Click) return 1;
    Client c;
    int32_t id = 0;
    UINSTGETATTR(c, msg->inst, uattr::ItemId, &id, sizeof id);
    if (id == 1 || id == 2) UWNDEXECEND(c, UINSTGETREL(c, msg->inst, urel::Parent), id);
    return 1;
}

// An application whose command 700 runs a dialog from the program's layouts.
class DialogApplication : public TestApplication {
public:
    void DoMenuCommand(int32_t command) override {
        if (command != kRunDialog) {
            TestApplication::DoMenuCommand(command);
            return;
        }
        const UId pack = URESCREATEPACK(gClient, idResFile, urestype::Layout, 30400);
        const UId dialog = UINSTLOAD(gClient, idApp, pack, nullptr, 0);
        const intptr_t result = UWNDEXEC(gClient, dialog, idApp, 0, 2);
        UINSTDESTROY(gClient, dialog, 1);
        if (log) log->push_back("dialog " + std::to_string(result));
    }
};

// A program that never agrees to close.
class StubbornApplication : public DialogApplication {
public:
    bool Quit() override { return false; }
};

class ProgramRun : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        UMODREGISTERPROC(gClient, "ENDONBUTTON", reinterpret_cast<UProc>(&EndOnButton));
        toolkit::testing::setResourceSource("layouts/30400.json", R"({
            "id": 30400, "kind": "dialog", "title": "Chart Title", "rect": [60, 60, 300, 160],
            "filter": "ENDONBUTTON", "default": 1, "cancel": 2, "children": [
              {"id": 3, "kind": "edit", "rect": [10, 10, 230, 34]},
              {"id": 1, "kind": "button", "text": "OK", "rect": [70, 50, 140, 74]},
              {"id": 2, "kind": "button", "text": "Cancel", "rect": [150, 50, 230, 74]}]})");
        setenv("VELTRANE_EXIT_WHEN_IDLE", "1", 1);
    }
    void TearDown() override {
        toolkit::testing::clearResourceSources();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        unsetenv("VELTRANE_PRINT_TO");
        AppTest::TearDown();
    }

    // Puts an application of that class in place of the fixture's.
    template <class App>
    void Use() {
        UId inst = app->fInstance;
        app->Free();
        UINSTDESTROY(gClient, inst, 1);
        app = new App;
        app->log = &log;
        gApplication = app;
        ASSERT_TRUE(app->IApplication(nullptr, 2000));
    }
};

TEST_F(ProgramRun, TheIdleExitClosesTheApplicationOnceTheScriptedDialogIsOver) {
    Use<DialogApplication>();
    // The print line can never be used: under the print-to setting no print
    // dialog shows. It does not keep the run alive.
    setenv("VELTRANE_PRINT_TO", (seams.folder() + "/out.pdf").c_str(), 1);
    seams.script("dialog 30400 text 3 \"Chart 1\"; click 1\nprint ok copies=2\n");
    UMSGPOST(gClient, app->fInstance, umsg::Action, kRunDialog, 0);
    app->Run();  // returns: the idle exit closed the application
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 1"}));
    EXPECT_EQ(seams.lines(), (Lines{{"dialog-action", "30400", "text", "3", "Chart 1"},
                                    {"dialog-action", "30400", "click", "1"},
                                    {"dialog", "30400", "1", "script"},
                                    {"script-unused", "print", "2"}}));
}

TEST_F(ProgramRun, ADialogNoOneAnswersEndsAtOnceAndTheRunWithIt) {
    Use<DialogApplication>();
    UMSGPOST(gClient, app->fInstance, umsg::Action, kRunDialog, 0);
    app->Run();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog 2"}));
    EXPECT_EQ(seams.lines(), (Lines{{"dialog", "30400", "2", "cancel"}}));
}

TEST_F(ProgramRun, AClosedApplicationThatStaysEndsWithStatusThree) {
    Use<StubbornApplication>();
    int status = -1;
    try {
        app->Run();
    } catch (const toolkit::testing::TestExit& e) {
        status = e.code;
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(seams.lines(), (Lines{{"exit-refused"}}));
}

// Run by the timeout test below as a program of its own: a main loop that
// waits for input that never comes.
TEST_F(ProgramRun, ChildWaitsForInputThatNeverComes) {
    if (!std::getenv("VELTRANE_TEST_CHILD")) GTEST_SKIP() << "run as a child by the timeout test";
    unsetenv("VELTRANE_EXIT_WHEN_IDLE");
    app->Run();
    ADD_FAILURE() << "the loop ended without the timeout";
}

TEST_F(ProgramRun, TheTimeoutEndsARunThatWouldWaitForEver) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VELTRANE_EXIT_WHEN_IDLE=", 0) != 0 && entry.rfind("GTEST_", 0) != 0) env.push_back(entry);
    }
    env.push_back("VELTRANE_TEST_CHILD=1");
    env.push_back("VELTRANE_TIMEOUT=0.5");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=ProgramRun.ChildWaitsForInputThatNeverComes";
    char* argv[] = {self.data(), filter.data(), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124);
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_EQ(seams.lines(), (Lines{{"timeout"}}));
}

// Run by the test below as a program of its own: a test that bounds its own
// waits lets the time limit go and outlives it.
TEST(ProgramRunChild, IgnoresTheTimeoutAndOutlivesIt) {
    if (!std::getenv("VELTRANE_TEST_CHILD")) GTEST_SKIP() << "run as a child by the timeout test";
    toolkit::testing::ignoreTimeout();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
}

TEST(ProgramRunTimeout, ATestProgramThatIgnoresItEndsInItsOwnTimeWithItsOwnStatus) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("GTEST_", 0) != 0 && entry.rfind("VELTRANE_TIMEOUT=", 0) != 0) env.push_back(entry);
    }
    env.push_back("VELTRANE_TEST_CHILD=1");
    env.push_back("VELTRANE_TIMEOUT=1.5");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=ProgramRunChild.IgnoresTheTimeoutAndOutlivesIt";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 is the time limit's status";
}

}  // namespace
