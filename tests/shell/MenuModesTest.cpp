// Menu modes on the program's own menu bar, read back from Qt.

#include "shell/MenuModes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/shell/MenuBarFixture.h"

namespace {

// Every number a mode switches, with the group mask it belongs to.
struct Grouped {
    int32_t command;
    uint16_t group;
};
const std::vector<Grouped> kAll = [] {
    std::vector<Grouped> all = {{300, 0x60}, {301, 0x60}, {302, 0x30}, {469, 0x30}, {470, 0x30}, {10, 0xE0}};
    for (int32_t c : {304, 305, 306, 307}) all.push_back({c, 0x24});
    for (int32_t c : {309, 310, 311}) all.push_back({c, 0x28});
    for (int32_t c : {343, 345, 346, 347, 348, 350, 676, 677, 678}) all.push_back({c, 0x120});
    for (int32_t c : {351, 398, 396, 399, 400, 401, 402}) all.push_back({c, 0x21});
    for (int32_t c : {352, 403, 460, 461, 462, 463, 464, 467, 466, 491, 494, 492, 495, 621, 616, 617, 618, 619,
                      620, 681, 682, 684, 685, 686, 680, 688, 716, 718})
        all.push_back({c, 0x22});
    return all;
}();

class MenuModes : public MenuBarTest {
protected:
    void SetUp() override {
        MenuBarTest::SetUp();
        gLastMenuMode = 0;
    }
    // The enabled state of every grouped item as Qt shows it.
    std::vector<Grouped> Enabled() {
        std::vector<Grouped> out;
        for (const Grouped& g : kAll) {
            QAction* item = QtItemOf(g.command);
            EXPECT_NE(item, nullptr) << g.command;
            if (item && item->isEnabled()) out.push_back(g);
        }
        return out;
    }
    static std::vector<int32_t> Numbers(const std::vector<Grouped>& g) {
        std::vector<int32_t> out;
        for (const Grouped& x : g) out.push_back(x.command);
        return out;
    }
    static std::vector<int32_t> Matching(uint16_t on, uint16_t off = 0) {
        std::vector<int32_t> out;
        for (const Grouped& g : kAll)
            if ((g.group & on) && !(g.group & off)) out.push_back(g.command);
        return out;
    }
};

TEST_F(MenuModes, WithNoDocumentOnlyNewOpenAndExitStayEnabledWhateverTheMenusShowedBefore) {
    SetupMenuToMode(0x1FF, true);
    SetupMenuToModeTriple(nullptr, nullptr);
    EXPECT_EQ(Numbers(Enabled()), (std::vector<int32_t>{300, 301, 10}));
    EXPECT_EQ(gLastMenuMode, 64);
    // A submenu goes with its group as a whole.
    EXPECT_FALSE(QtMenu("Size")->menuAction()->isEnabled());
}

TEST_F(MenuModes, TheNoDocumentModeIsNotSetTwiceInARow) {
    SetupMenuToModeTriple(nullptr, nullptr);
    MBEnableByCommandNumber(460, true);
    SetupMenuToModeTriple(nullptr, nullptr);
    EXPECT_TRUE(QtItemOf(460)->isEnabled());
    ModeTriple chart{nullptr, 2, 0};
    SetupMenuToModeTriple(nullptr, &chart);
    SetupMenuToModeTriple(&chart, nullptr);
    EXPECT_FALSE(QtItemOf(460)->isEnabled());
}

TEST_F(MenuModes, AChartWindowHasEveryDocumentCommandButEditingUntilItsOwnSetUp) {
    SetupMenuToModeTriple(nullptr, nullptr);
    ModeTriple chart{nullptr, 2, 0};
    SetupMenuToModeTriple(nullptr, &chart);
    // New, Open and Exit stay as they were: on.
    EXPECT_EQ(Numbers(Enabled()), Matching(0x1F | 0x40, 0x100));
    EXPECT_EQ(gLastMenuMode, 0);
}

TEST_F(MenuModes, ANotecardWindowHasTheTextCommandsWithoutTheChartCommands) {
    SetupMenuToMode(0x1FF, true);
    ModeTriple notecard{nullptr, 2, 7};
    SetupMenuToModeTriple(nullptr, &notecard);
    EXPECT_EQ(Numbers(Enabled()), Matching(0x1D | 0x40, 0x100 | 0x02));
    for (int32_t c : {300, 301, 10, 351, 399, 304, 310, 302}) EXPECT_TRUE(QtItemOf(c)->isEnabled()) << c;
    for (int32_t c : {352, 460, 716, 718, 343, 347}) EXPECT_FALSE(QtItemOf(c)->isEnabled()) << c;
}

// Each mode bit alone switches exactly the groups that share it, submenus
// with their titles, as Qt's menu bar shows them.
TEST_F(MenuModes, EachModeBitSwitchesTheGroupsThatShareIt) {
    for (const uint16_t bit : {1, 2, 4, 8, 16, 32, 64, 128, 256}) {
        SetupMenuToMode(0x1FF, true);
        SetupMenuToMode(bit, false);
        std::vector<int32_t> off;
        for (const Grouped& g : kAll)
            if (!QtItemOf(g.command)->isEnabled()) off.push_back(g.command);
        EXPECT_EQ(off, Matching(bit)) << bit;
        SetupMenuToMode(bit, true);
        EXPECT_EQ(Numbers(Enabled()), Matching(0x1FF)) << bit;
    }
    SetupMenuToMode(0x1FF, true);
    SetupMenuToMode(1, false);
    EXPECT_FALSE(QtMenu("Size")->menuAction()->isEnabled()) << "a submenu goes with its group";
}

}  // namespace
