// The system services: the command line, the system colours, universal key
// codes, the keyboard state, cursors from the program's resources, the
// Windows version and help.

#include <gtest/gtest.h>

#include <QCursor>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/ResourceImages.h"
#include "platform/windows/Help.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/User.h"
#include "tests/platform/InstanceFixture.h"
#include "tests/support/SeamFiles.h"

namespace {

std::vector<std::string> Arguments() {
    Client c;
    int32_t count = 0;
    const char* const* args = nullptr;
    EXPECT_TRUE(USYSGETARGS(c, &count, &args));
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(args[i]);
    EXPECT_EQ(args[count], nullptr);
    return out;
}

// Puts the test program's own command line back when a test has set another.
class CommandLine : public ::testing::Test {
protected:
    std::vector<std::string> saved = Arguments();
    void Record(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        toolkit::recordArguments(static_cast<int>(argv.size()), argv.data());
    }
    void TearDown() override { Record(saved); }
};

TEST_F(CommandLine, ComesAsGivenWithEachArgumentInTheProgramsCharacterSet) {
    Record({"veltrane", "Chart.VLT", "/p", "caf\xC3\xA9.VLT", "\xE6\x97\xA5.VLT", ""});
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"veltrane", "Chart.VLT", "/p", "caf\xE9.VLT",
                                                     // no cp1252 byte for it: a '?', and said so
                                                     "?.VLT", ""}));
    Record({"veltrane"});
    EXPECT_EQ(Arguments().size(), 1u);
}

TEST(SystemColours, FixedValuesAndAStatusForAnIndexWindowsDoesNotHave) {
    struct Case {
        int32_t index;
        uint8_t r, g, b;
        int16_t status;
    };
    const Case cases[] = {
        {1, 0, 128, 128, 0}, {5, 255, 255, 255, 0}, {8, 0, 0, 0, 0}, {15, 240, 240, 240, 0},
        {0, 0, 0, 0, 0},     {20, 0, 0, 0, 0},      {21, 0, 0, 0, 16386}, {-1, 0, 0, 0, 16386},
    };
    for (const Case& k : cases) {
        Client c;
        const UGrafColor colour = USYSGETCOLOR(c, k.index);
        EXPECT_EQ(colour.r, k.r) << k.index;
        EXPECT_EQ(colour.g, k.g) << k.index;
        EXPECT_EQ(colour.b, k.b) << k.index;
        EXPECT_EQ(colour.kind, 0) << k.index;
        EXPECT_EQ(c.code, k.status) << k.index;
    }
}

TEST(UniversalKeys, AreTheVirtualKeyOfKeyMessagesOnly) {
    Client c;
    UMsg msg{};
    msg.type = 1238;
    msg.p2 = 27;
    EXPECT_EQ(UKEYGETUNIVERSAL(c, &msg), 27);
    msg.type = 1239;
    msg.p2 = 0x25;
    EXPECT_EQ(UKEYGETUNIVERSAL(c, &msg), 0x25);
    msg.p2 = 0;
    EXPECT_EQ(UKEYGETUNIVERSAL(c, &msg), 0);
    msg.p2 = -4;
    EXPECT_EQ(UKEYGETUNIVERSAL(c, &msg), 0);
    msg.type = 1242;
    msg.p2 = 0x20;
    EXPECT_EQ(UKEYGETUNIVERSAL(c, &msg), 0);
    EXPECT_EQ(UKEYGETUNIVERSAL(c, nullptr), 0);
}

TEST(KeyboardState, ShowsTheModifiersHeldNow) {
    BYTE state[256];
    toolkit::testing::setModifiers(0x02 | 0x10);
    ASSERT_TRUE(GetKeyboardState(state));
    for (int k : {0x10, 0xA0, 0xA1, 0x11, 0xA2, 0xA3}) EXPECT_EQ(state[k], 0x80) << k;
    for (int k : {0x12, 0xA4, 0xA5, 0x01, 0x41}) EXPECT_EQ(state[k], 0) << k;
    toolkit::testing::setModifiers(0x01);
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[0x11], 0);
    EXPECT_EQ(state[0x12], 0x80);
    toolkit::testing::clearModifiers();
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST(WindowsVersion, IsThreeTenUnlessATestSaysOtherwise) {
    const DWORD v = GetVersion();
    EXPECT_EQ(v & 0xFF, 3u);
    EXPECT_EQ((v >> 8) & 0xFF, 10u);
    toolkit::testing::setWindowsVersion(0x0003);
    EXPECT_EQ(GetVersion(), 0x0003u);
    toolkit::testing::setWindowsVersion(0);
    EXPECT_EQ(GetVersion(), 0x06000A03u);
}

class Cursors : public InstanceTest {
protected:
    UId file = 0;
    void SetUp() override {
        InstanceTest::SetUp();
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        ASSERT_NE(file, 0u);
    }
    void TearDown() override {
        toolkit::testing::clearResourceSources();
        URESCLOSE(c, file, 0);
        InstanceTest::TearDown();
    }
};

TEST_F(Cursors, EveryCursorOfTheProgramLoadsOnceWithItsHotSpot) {
    for (int32_t id : {6101, 6104, 6105, 6106, 6107, 6110, 6111, 6112, 6113, 6114, 6115}) {
        const uint32_t handle = URESLOADCURSOR(c, file, id);
        ASSERT_NE(handle, 0u) << id << " status " << c.code;
        EXPECT_EQ(URESLOADCURSOR(c, file, id), handle) << id;
        const QCursor cursor = toolkit::qtCursor(handle);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << id;
    }
    // The cursor that is not there, and the cursor of the palette's other tool.
    EXPECT_EQ(URESLOADCURSOR(c, file, 6108), 0u);
    EXPECT_EQ(c.code, ustatus::kResNotFound);
    EXPECT_EQ(toolkit::qtCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(toolkit::qtCursor(kUCursorIBeam).shape(), Qt::IBeamCursor);
}

TEST_F(Cursors, AHotSpotOutsideThePictureIsRefused) {
    std::string png;
    ASSERT_TRUE(toolkit::readResourceSource("cursors/6111.png", png));
    toolkit::testing::setResourceSource("cursors/30001.png", png);
    for (const char* spot : {R"({"hotspot": [32, 0]})", R"({"hotspot": [1]})", R"([1, 2])", "{"}) {
        toolkit::testing::setResourceSource("cursors/30001.json", spot);
        EXPECT_EQ(URESLOADCURSOR(c, file, 30001), 0u) << spot;
        EXPECT_EQ(c.code, ustatus::kResMalformed) << spot;
    }
    toolkit::testing::setResourceSource("cursors/30001.json", R"({"hotspot": [31, 31]})");
    const uint32_t handle = URESLOADCURSOR(c, file, 30001);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(toolkit::qtCursor(handle).hotSpot(), QPoint(31, 31));
}

TEST_F(Cursors, AWindowShowsTheCursorItIsGiven) {
    UId app = MakeApp();
    UId w = MakeWindow(app, URect{0, 0, 200, 150});
    const uint32_t handle = URESLOADCURSOR(c, file, 6115);
    ASSERT_NE(handle, 0u);
    int32_t value = static_cast<int32_t>(handle);
    ASSERT_TRUE(UINSTSETATTR(c, w, uattr::Cursor, &value, sizeof value));
    int32_t back = 0;
    ASSERT_TRUE(UINSTGETATTR(c, w, uattr::Cursor, &back, sizeof back));
    EXPECT_EQ(static_cast<uint32_t>(back), handle);
    EXPECT_EQ(toolkit::testing::lastCursor(w), handle);
}

TEST(Help, OpensAndClosesTheHelpWindowAndSaysSo) {
    SeamFiles seams;
    EXPECT_TRUE(WinHelp(1, "VLT.HLP", HELP_INDEX));
    EXPECT_TRUE(windows::testing::helpShown());
    EXPECT_TRUE(WinHelp(1, "VLT.HLP", HELP_INDEX));  // brought forward, not a second one
    EXPECT_TRUE(WinHelp(0, "VLT.HLP", HELP_QUIT));
    EXPECT_FALSE(windows::testing::helpShown());
    EXPECT_TRUE(WinHelp(0, "VLT.HLP", HELP_QUIT));  // closing it again is harmless
    EXPECT_EQ(seams.lines(), (std::vector<std::vector<std::string>>{{"help", "VLT.HLP", "3"},
                                                                    {"help", "VLT.HLP", "3"},
                                                                    {"help", "VLT.HLP", "2"},
                                                                    {"help", "VLT.HLP", "2"}}));
}

}  // namespace
