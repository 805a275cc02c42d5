// The status box: its window, nested messages, and the progress bar as the
// pixels it leaves in the box.
#include "shell/StatusBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "tests/support/ProgramHome.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class StatusBox : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = idResFile;
        Client c;
        if (!idResFile) idResFile = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
    }
    void TearDown() override {
        while (gStatusAlert) {
            gStatusCount = 0;
            EndStatusAlert(false);
        }
        if (idResFile != saved_) {
            Client c;
            URESCLOSE(c, idResFile, 0);
            idResFile = saved_;
        }
    }

    // A pixel of the drawing area.
    static uint32_t Pixel(int x, int y) { return toolkit::testing::pixelAt(gIdOfStatusVoid, x, y) | 0xFF000000u; }
    // The right edge of the filled part: the first column from the left
    // inside the frame that is not grey.
    static int FilledTo() {
        int x = 1;
        while (x < 269 && Pixel(x, 10) == kGrey) ++x;
        return x;
    }

    ProgramHome home_;
    UId saved_ = 0;
};

TEST_F(StatusBox, BarGrowsWithTheCountAndStopsShortOfItsFrame) {
    StatusOpening(false);
    ASSERT_NE(gStatusAlert, 0u);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, gStatusAlert));
    EXPECT_STREQ(StatusMessage(), "Opening document...");
    SetStatusItemTotal(3);
    ASSERT_NE(gIdOfStatusVoid, 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::testing::imageSize(gIdOfStatusVoid, &width, &height));
    EXPECT_EQ(width, 270);  // 135 dialog units
    EXPECT_EQ(height, 40);
    // Count 1 of 3: 269 / 3, cut.
    EXPECT_EQ(FilledTo(), 89);
    EXPECT_EQ(Pixel(0, 10), kBlack);      // the frame's left side
    EXPECT_EQ(Pixel(100, 4), kBlack);     // its top
    EXPECT_EQ(Pixel(100, 18), kBlack);    // its bottom
    EXPECT_EQ(Pixel(268, 10), kBlack);    // its right side
    EXPECT_EQ(Pixel(100, 10), kWhite);    // not filled yet
    EXPECT_EQ(Pixel(50, 5), kGrey);       // the filled part's top row
    EXPECT_EQ(Pixel(50, 17), kGrey);      // and its bottom row

    SetStatusItemTotal(10);
    EXPECT_EQ(FilledTo(), 26);
    IncrementStatusItemCount(4);
    EXPECT_EQ(gStatusProgress.count, 5);
    EXPECT_EQ(FilledTo(), 134);
    // Drawn again whole when the area is: the drawing area's filter.
    UWNDINVALIDATERECT(gClient, gIdOfStatusVoid, nullptr);
    UWNDUPDATE(gClient, gIdOfStatusVoid);
    EXPECT_EQ(FilledTo(), 134);
    EXPECT_EQ(Pixel(0, 10), kBlack);
    IncrementStatusItemCount(5);
    EXPECT_EQ(FilledTo(), 268);
    EXPECT_EQ(Pixel(268, 10), kBlack);
    // Counting past the total never reaches beyond the frame.
    IncrementStatusItemCount(20);
    EXPECT_EQ(Pixel(268, 10), kBlack);

    // An unknown total shows the frame and nothing filled.
    SetStatusItemTotal(-1);
    IncrementStatusItemCount(3);
    EXPECT_EQ(Pixel(1, 10), kWhite);
    EXPECT_EQ(Pixel(0, 10), kBlack);
    // A total of 0 hides the bar.
    SetStatusItemTotal(0);
    EXPECT_FALSE(UWNDISVISIBLE(gClient, gIdOfStatusVoid));

    EndStatusAlert(false);
    EXPECT_EQ(gStatusAlert, 0u);
    EXPECT_EQ(gStatusProgress.total, 0);
    // Without a box the count still goes on for whoever counts.
    SetStatusItemTotal(5);
    IncrementStatusItemCount(2);
    EXPECT_EQ(gStatusProgress.count, 3);
    gStatusProgress = StatusProgress{};
}

// Counted in steps of every size, the bar is drawn to count x 269 / total,
// cut, the moment that passes the edge drawn before, and never shrinks until
// the whole area is drawn again.
TEST_F(StatusBox, BarFollowsEveryStepOfTheCountToThePixel) {
    StatusOpening(false);
    ASSERT_NE(gStatusAlert, 0u);
    struct Case {
        int32_t total;
        std::vector<int32_t> steps;  // repeated until past the total
    };
    const Case cases[] = {
        {3, {1}}, {268, {1}}, {269, {1}}, {270, {1}}, {1000, {1, 2, -3, 7}}, {539, {5, -1}}, {40005, {397}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("total " + std::to_string(k.total));
        SetStatusItemTotal(k.total);
        ASSERT_NE(gIdOfStatusVoid, 0u);
        auto shown = [&] {
            const int64_t right = static_cast<int64_t>(gStatusProgress.count) * 269 / k.total;
            return gStatusProgress.count <= 0 ? 0 : static_cast<int>(right > 268 ? 268 : right);
        };
        int drawn = shown();
        for (size_t i = 0; gStatusProgress.count <= k.total; ++i) {
            IncrementStatusItemCount(k.steps[i % k.steps.size()]);
            if (shown() > drawn) drawn = shown();
            SCOPED_TRACE("count " + std::to_string(gStatusProgress.count));
            // The filled part's last column, and the first one left white.
            if (drawn > 1) ASSERT_EQ(Pixel(drawn - 1, 10), kGrey);
            if (drawn < 268) ASSERT_NE(Pixel(drawn > 1 ? drawn : 1, 10), kGrey);
            if (i == 102) {
                // Drawn again whole partway: the bar goes on from there.
                UWNDINVALIDATERECT(gClient, gIdOfStatusVoid, nullptr);
                UWNDUPDATE(gClient, gIdOfStatusVoid);
                drawn = shown();
            }
        }
        EXPECT_EQ(FilledTo(), 268);
    }
    EndStatusAlert(false);
}

TEST_F(StatusBox, NestedUsersShareOneBoxAndGetTheirMessagesBack) {
    StatusOpening(true);
    UId box = gStatusAlert;
    ASSERT_NE(box, 0u);
    EXPECT_STREQ(StatusMessage(), "Opening document...");
    StatusReadingFonts(true);
    EXPECT_EQ(gStatusAlert, box);
    EXPECT_EQ(gStatusCount, 2);
    EXPECT_STREQ(StatusMessage(), "Reading fonts...");
    EndStatusAlert(true);
    EXPECT_STREQ(StatusMessage(), "Opening document...");
    EXPECT_EQ(gStatusCount, 1);
    // The main loop's end of a turn leaves a nested box open until the
    // outer user ends too.
    EndStatusAlert(false);
    EXPECT_EQ(gStatusAlert, box);
    EndStatusAlert(true);
    EXPECT_EQ(gStatusAlert, 0u);

    // An open without nesting is closed by the next end, nested or not.
    StatusCheckingPrintInfo(false);
    EXPECT_STREQ(StatusMessage(), "Checking printer information...");
    EndStatusAlert(false);
    EXPECT_EQ(gStatusAlert, 0u);
    // Nothing happens without a box.
    ChangeStatusMessage("ignored");
    EXPECT_STREQ(StatusMessage(), "");
}

TEST_F(StatusBox, OpensCentredOnTheScreenWithItsLayoutsSize) {
    StatusOpening(false);
    ASSERT_NE(gStatusAlert, 0u);
    URect screen{}, frame{}, content{};
    USYSGETSCREENINFO(gClient, &screen);
    ASSERT_TRUE(UWNDGETFRAME(gClient, gStatusAlert, &frame, 4));
    ASSERT_TRUE(UWNDGETCONTENT(gClient, gStatusAlert, &content, 1));
    // 145 by 51 dialog units.
    EXPECT_EQ(content.right - content.left, 290);
    EXPECT_EQ(content.bottom - content.top, 102);
    EXPECT_EQ(frame.left - screen.left, (screen.right - screen.left - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top - screen.top, (screen.bottom - screen.top - (frame.bottom - frame.top)) / 2);
}

}  // namespace
