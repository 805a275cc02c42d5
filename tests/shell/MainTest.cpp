// The main function's version check: a Windows older than 3.1 is refused
// before anything is started.

#include "shell/Main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/SeamFiles.h"

namespace {

class VersionCheck : public ::testing::Test {
protected:
    SeamFiles seams;
    void TearDown() override { toolkit::testing::setWindowsVersion(0); }
};

TEST_F(VersionCheck, OnlyAWindowsBefore310IsRefused) {
    const struct { uint32_t version; int16_t refused; } cases[] = {
        {0x0003, 1},      // 3.0
        {0x0903, 1},      // 3.9
        {0x0002, 1},      // 2.x
        {0x0A03, 0},      // 3.10
        {0x06000A03, 0},  // 3.10 on DOS 6
        {0x5F03, 0},      // 3.95, what Windows 95 tells a 16-bit program
        {0x0004, 0},      // 4.0
        {0x0A05, 0},
    };
    int refusals = 0;
    for (const auto& k : cases) {
        toolkit::testing::setWindowsVersion(k.version);
        EXPECT_EQ(CHECKFORBADWINDOWSVER(), k.refused) << std::hex << k.version;
        refusals += k.refused;
    }
    const auto lines = seams.lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(refusals));
    for (const auto& line : lines)
        EXPECT_EQ(line, (std::vector<std::string>{"msgbox", "0x10", "Veltrane Error",
                                                  "This program requires Microsoft\\r\\nWindows ver 3.1 or later.",
                                                  "1"}));
}

TEST_F(VersionCheck, ARefusedStartAnswersOneAndLeavesTheToolkitAlone) {
    toolkit::testing::setWindowsVersion(0x0003);
    toolkit::testing::takeComponentEvents();
    EXPECT_EQ(UMODMAIN(toolkit::testing::moduleId(), 0, 1), 1);
    EXPECT_TRUE(toolkit::testing::takeComponentEvents().empty());
    EXPECT_EQ(seams.lines().size(), 1u);
}

}  // namespace
