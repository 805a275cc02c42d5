#include "framework/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"

namespace {

TEST(Startup, ShowCommandGivesInitialWindowState) {
    const struct { uint32_t show; uint8_t mode; } cases[] = {
        {0, 1}, {2, 1}, {3, 2}, {1, 0}, {4, 0}, {7, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AppModeForShowCommand(c.show), c.mode) << c.show;
}

TEST(Startup, ComponentsStartInOrderAndStopInTheirOwnOrder) {
    TermToolkitModules();
    toolkit::testing::takeComponentEvents();

    VInit(0x800, 0, 3);
    EXPECT_EQ(gAppMode, 2);
    EXPECT_EQ(gflOptions, 3u);
    EXPECT_NE(idResFile, 0u);  // the program's own resources are open
    std::vector<int> starts;
    for (int n = 1; n <= 32; ++n) starts.push_back(n);
    std::vector<int> events = toolkit::testing::takeComponentEvents();
    ASSERT_GE(events.size(), starts.size());
    EXPECT_EQ(std::vector<int>(events.begin(), events.begin() + 32), starts);

    VTerm();
    // Voids (24) have no stop; help stops after preferences.
    const std::vector<int> stops = {-32, -31, -30, -29, -28, -27, -26, -25, -23, -22, -21,
                                    -20, -19, -18, -17, -16, -15, -13, -12, -11, -14, -10,
                                    -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1};
    events = toolkit::testing::takeComponentEvents();
    std::vector<int> stopEvents;
    for (int e : events)
        if (e < 0) stopEvents.push_back(e);
    EXPECT_EQ(stopEvents, stops);
    InitToolkitModules();
}

TEST(Startup, FailingComponentEndsProgramWithItsCodeAndStartsNothingAfter) {
    TermToolkitModules();
    toolkit::testing::takeComponentEvents();
    setenv("VELTRANE_FAIL_INIT", "UFILEINIT", 1);
    int exitCode = 0;
    try {
        VInit(0x800, 0, 1);
    } catch (const toolkit::testing::TestExit& e) {
        exitCode = e.code;
    }
    unsetenv("VELTRANE_FAIL_INIT");
    EXPECT_EQ(exitCode, ustatus::kClientStartFailed);
    std::vector<int> events = toolkit::testing::takeComponentEvents();
    EXPECT_EQ(events, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(toolkit::isStarted(ucomp::Files));
    EXPECT_FALSE(toolkit::isStarted(ucomp::Resources));
    InitToolkitModules();
}

}  // namespace
