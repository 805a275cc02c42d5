#include "framework/Failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/TestSeams.h"

namespace {

class FailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLastError = 0;
        gLastMessage = 0;
        ASSERT_EQ(gTopHandler, nullptr);
    }
    void TearDown() override { EXPECT_EQ(gTopHandler, nullptr); }
};

TEST_F(FailureTest, SwallowedFailureNeverReachesOuterHandler) {
    bool outerRan = false, innerRan = false, afterFailure = false;
    Protect(
        [&] {
            Protect([&] { Failure(-42, 7); afterFailure = true; },
                    [&](TryHandler& h) {
                        innerRan = true;
                        EXPECT_FALSE(h.IsLinked());
                        h.propagate = false;
                    });
        },
        [&](TryHandler&) { outerRan = true; });
    EXPECT_TRUE(innerRan);
    EXPECT_FALSE(afterFailure);
    EXPECT_FALSE(outerRan);
    EXPECT_EQ(gLastError, -42);
    EXPECT_EQ(gLastMessage, 7);
}

TEST_F(FailureTest, PassedOnFailureCarriesNumbersChangedByHandler) {
    int16_t seenError = 0;
    int32_t seenMessage = 0;
    Protect(
        [&] {
            Protect([&] { Failure(-5, 0); },
                    [&](TryHandler&) { gLastMessage = 2; gLastCommand = 123; });
        },
        [&](TryHandler& h) {
            seenError = gLastError;
            seenMessage = gLastMessage;
            // Passed on by raising again, so this record was popped on the way.
            EXPECT_FALSE(h.IsLinked());
            EXPECT_EQ(gTopHandler, nullptr);
            h.propagate = false;
        });
    EXPECT_EQ(seenError, -5);
    EXPECT_EQ(seenMessage, 2);
}

TEST_F(FailureTest, FailureRaisedInCleanupReachesNextHandlerOut) {
    std::vector<std::string> trail;
    Protect(
        [&] {
            Protect([&] { Failure(-1, 0); },
                    [&](TryHandler& h) {
                        trail.push_back("inner");
                        h.propagate = false;
                        Failure(-99, 3);  // a new failure from the clean-up itself
                    });
            trail.push_back("not reached");
        },
        [&](TryHandler& h) {
            trail.push_back("outer " + std::to_string(gLastError) + "/" +
                            std::to_string(gLastMessage));
            h.propagate = false;
        });
    EXPECT_EQ(trail, (std::vector<std::string>{"inner", "outer -99/3"}));
}

TEST_F(FailureTest, RetryRunsBodyAgainWithNumbersCleared) {
    int runs = 0;
    std::vector<std::pair<int, int>> seenAtStart;
    Protect(
        [&] {
            seenAtStart.emplace_back(gLastError, gLastMessage);
            if (++runs < 3) Failure(-7, 9);
        },
        [&](TryHandler& h) { RetryException(h); });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(seenAtStart[1], std::make_pair(0, 0));
    EXPECT_EQ(seenAtStart[2], std::make_pair(0, 0));
}

TEST_F(FailureTest, RetryThatFailsAgainWithoutRetryPassesOn) {
    int runs = 0, outer = 0;
    Protect(
        [&] {
            Protect([&] { ++runs; Failure(-8, 0); },
                    [&](TryHandler& h) {
                        if (runs == 1) RetryException(h);
                    });
        },
        [&](TryHandler& h) { ++outer; h.propagate = false; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(outer, 1);
}

TEST_F(FailureTest, EarlyReturnUnlinksItsRecord) {
    auto routine = [](bool leaveEarly) -> int {
        TryHandler h;
        try {
            if (leaveEarly) return 1;  // no Success: the destructor unlinks
            Success();
        } catch (const VFailure&) {
        }
        return 0;
    };
    TryHandler outer;
    EXPECT_EQ(routine(true), 1);
    EXPECT_EQ(gTopHandler, &outer);
    Success();
}

TEST_F(FailureTest, HandlerClearsToolkitStatusOnEntry) {
    gClient.code = 1026;
    gClient.detail = 2;
    gClient.component = 5;
    bool raised = false;
    Protect([&] { FailUCS(); }, [&](TryHandler& h) { raised = true; h.propagate = false; });
    EXPECT_FALSE(raised);  // a stale status from before the block is never raised
    EXPECT_EQ(gClient.code, 0);
}

TEST_F(FailureTest, SetFailInfoKeepsEarlierMessage) {
    SetFailInfo(-10, 0);
    EXPECT_EQ(gLastError, -10);
    EXPECT_EQ(gLastMessage, 0);
    SetFailInfo(-11, 5);
    EXPECT_EQ(gLastMessage, 5);
    SetFailInfo(-12, 6);
    EXPECT_EQ(gLastError, -12);
    EXPECT_EQ(gLastMessage, 5);
}

struct RaiseCase {
    const char* name;
    void (*raise)();
    int16_t error;
};

TEST_F(FailureTest, RaisingHelpersTable) {
    static int anything = 0;
    const RaiseCase raising[] = {
        {"FailNIL", [] { FailNIL(nullptr); }, -1},
        {"FailNILRes", [] { FailNILRes(static_cast<const void*>(nullptr)); }, -2},
        {"FailNILRes id", [] { FailNILRes(0u); }, -2},
        {"FailID", [] { FailID(0); }, -3},
        {"FailResID", [] { FailResID(0); }, -3},
        {"FailOSErr", [] { FailOSErr(-39); }, -39},
        {"FailUCS", [] { gClient.code = 1029; FailUCS(); }, 1029},
    };
    for (const auto& rc : raising) {
        int16_t got = 0;
        int32_t msg = -1;
        Protect([&] { rc.raise(); }, [&](TryHandler& h) {
            got = gLastError;
            msg = gLastMessage;
            h.propagate = false;
        });
        EXPECT_EQ(got, rc.error) << rc.name;
        EXPECT_EQ(msg, 0) << rc.name;
    }
    const RaiseCase quiet[] = {
        {"FailNIL", [] { FailNIL(&anything); }, 0},
        {"FailNILRes", [] { FailNILRes(&anything); }, 0},
        {"FailID", [] { FailID(0x1000); }, 0},
        {"FailResID", [] { FailResID(5); }, 0},
        {"FailOSErr", [] { FailOSErr(0); }, 0},
        {"FailUCS", [] { gClient.code = 0; FailUCS(); }, 0},
    };
    for (const auto& rc : quiet) {
        gLastError = 77;
        bool raised = false;
        Protect([&] { rc.raise(); }, [&](TryHandler& h) { raised = true; h.propagate = false; });
        EXPECT_FALSE(raised) << rc.name;
        EXPECT_EQ(gLastError, 77) << rc.name;
    }
}

TEST_F(FailureTest, SuccessWithoutHandlerDoesNothing) {
    Success();
    EXPECT_EQ(gTopHandler, nullptr);
}

TEST(FailureDeathTest, FailureWithoutHandlerEndsProgram) {
    ASSERT_EQ(gTopHandler, nullptr);
    EXPECT_EXIT(
        {
            toolkit::testing::setExitHook(false);
            Failure(-108, 4);
        },
        ::testing::ExitedWithCode(1), "Error: -108 Message: 4");
}

}  // namespace
