// The Set Standard Size dialog worked by real Qt drags on its rectangle's
// handles: the limits, the grid, the edge handles and the square corner,
// the size text following the drag, and what OK and Cancel answer; that no
// drag leaves its mouse filter behind; and the tracker's limits on the grid.

#include "shell/StdSizeDialog.h"

#include "framework/Application.h"
#include "framework/Tracker.h"
#include "shell/StdSizeDlgTracker.h"
#include "tests/shell/DialogFixture.h"

namespace {

using toolkit::testing::MouseKind;

stdSizeStruct Record(int16_t width, int16_t height, int16_t unit = 3, int16_t grid = 0) {
    stdSizeStruct r;
    r.smallestWidth = r.smallestHeight = 18;
    r.largestWidth = r.largestHeight = 500;
    r.width = width;
    r.height = height;
    r.unit = unit;
    r.snapToGrid = grid ? 1 : 0;
    r.gridH = r.gridV = grid;
    return r;
}

struct Drag {
    int fromX, fromY, toX, toY;
    int32_t modifiers = 0;
};

class StdSizeDialog : public DialogTest {
protected:
    void TearDown() override {
        toolkit::testing::setModifiers(0);
        DialogTest::TearDown();
    }
    // A press, two moves and the release, as Qt delivers them.
    void Play(UId control, const Drag& d) {
        toolkit::testing::setModifiers(d.modifiers);
        toolkit::testing::injectMouse(control, MouseKind::Press, d.fromX, d.fromY, Qt::LeftButton, Qt::LeftButton, 0);
        Turns();
        toolkit::testing::injectMouse(control, MouseKind::Move, (d.fromX + d.toX) / 2, (d.fromY + d.toY) / 2,
                                      Qt::NoButton, Qt::LeftButton, 0);
        Turns();
        toolkit::testing::injectMouse(control, MouseKind::Move, d.toX, d.toY, Qt::NoButton, Qt::LeftButton, 0);
        Turns();
        toolkit::testing::injectMouse(control, MouseKind::Release, d.toX, d.toY, Qt::LeftButton, 0, 0);
        Turns();
        toolkit::testing::setModifiers(0);
    }
    // Plays the drags, noting the size text after each, then clicks end.
    bool Run(stdSizeStruct& record, const std::vector<Drag>& drags, int32_t end, std::vector<std::string>* texts,
             std::function<void(UId control)> after = nullptr) {
        seams.script("# nothing scripted\n");
        WhenShown(&gStdSizeWindow, [&, after](UId window) {
            Turns();
            const UId control = Control(window, kStdSizeDrawing);
            for (const Drag& d : drags) {
                Play(control, d);
                if (texts) texts->push_back(Text(Control(window, kStdSizeText)));
            }
            if (after) after(control);
            QtClick(Control(window, end));
        });
        return DoStdSize(idApp, record);
    }
};

TEST_F(StdSizeDialog, DragsKeepTheSizeWithinItsLimitsAndOnTheGrid) {
    const struct Case {
        const char* name;
        stdSizeStruct record;
        Drag drag;
        int16_t width, height;
    } kCases[] = {
        {"the corner below the smallest", Record(80, 40), {80, 40, 5, 5}, 18, 18},
        {"the corner beyond the largest", Record(80, 40), {80, 40, 508, 508}, 500, 500},
        {"the bottom edge changes only the height", Record(80, 40), {40, 40, 300, 100}, 80, 100},
        {"the right edge changes only the width", Record(80, 40), {80, 20, 150, 300}, 150, 40},
        {"the corner with Shift keeps a square", Record(80, 40), {80, 40, 200, 120, 0x10}, 200, 200},
        {"a grid of 10: the smallest is 20", Record(80, 40, 3, 10), {80, 40, 5, 5}, 20, 20},
        {"a grid of 10: the largest stays 500", Record(80, 40, 3, 10), {80, 40, 508, 508}, 500, 500},
        {"a grid of 16: the smallest is 16", Record(80, 48, 3, 16), {80, 48, 5, 5}, 16, 16},
        {"a grid of 16: the largest is 496", Record(80, 48, 3, 16), {80, 48, 508, 508}, 496, 496},
        {"a grid of 10 snaps the corner", Record(80, 40, 3, 10), {80, 40, 133, 86}, 130, 90},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        stdSizeStruct record = k.record;
        std::vector<std::string> texts;
        EXPECT_TRUE(Run(record, {k.drag}, kStdSizeOK, &texts));
        EXPECT_EQ(record.width, k.width);
        EXPECT_EQ(record.height, k.height);
        EXPECT_EQ(record.shownWidth, k.width);
        EXPECT_EQ(record.startWidth, k.record.width);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d.00 X %d.00 pixels", k.width, k.height);
        EXPECT_EQ(texts.at(0), expected);
        EXPECT_EQ(gCurrentTracker, nullptr);
    }
}

TEST_F(StdSizeDialog, TheTextIsInTheDocumentsUnit) {
    const struct {
        int16_t unit;
        const char* text;
    } kRows[] = {{3, "72.00 X 36.00 pixels"}, {1, "1.00 X 0.50 inches"}, {2, "2.54 X 1.27 cent."}, {0, "72.00 X 36.00 pixels"}};
    for (const auto& k : kRows) {
        stdSizeStruct record = Record(72, 36, k.unit);
        char text[64];
        StdSizeText(record, text, sizeof text);
        EXPECT_STREQ(text, k.text);
    }
    stdSizeStruct record = Record(80, 40);
    std::vector<std::string> texts;
    EXPECT_TRUE(Run(record, {{80, 40, 72, 36}}, kStdSizeOK, &texts));
    EXPECT_EQ(texts, std::vector<std::string>{"72.00 X 36.00 pixels"});
}

TEST_F(StdSizeDialog, NoDragLeavesItsMouseFilterAndAPressOffTheHandlesStartsNone) {
    stdSizeStruct record = Record(80, 40);
    bool filterLeft = true;
    std::vector<std::string> texts;
    EXPECT_FALSE(Run(record, {{80, 40, 120, 60}, {120, 30, 200, 30}}, kStdSizeCancel, &texts, [&](UId control) {
        filterLeft = UINSTDELETEFILTER(gClient, control, &VIEW_TRACKER_MOUSEFILTER, 0);
        EXPECT_EQ(gFilterToRemove, nullptr);
        // Beside the rectangle, away from its handles.
        Play(control, {300, 300, 340, 340});
        EXPECT_EQ(gCurrentTracker, nullptr);
        Play(control, {40, 20, 60, 30});
    }));
    EXPECT_FALSE(filterLeft);
    EXPECT_EQ(texts, (std::vector<std::string>{"120.00 X 60.00 pixels", "200.00 X 60.00 pixels"}));
    // Cancel answers false; the live size is what the drags left.
    EXPECT_EQ(record.width, 200);
    EXPECT_EQ(record.shownWidth, 80);
    EXPECT_EQ(record.shownHeight, 40);
}

TEST_F(StdSizeDialog, ADragUnderWayEndsWithTheDialog) {
    stdSizeStruct record = Record(80, 40);
    seams.script("# nothing scripted\n");
    WhenShown(&gStdSizeWindow, [&](UId window) {
        Turns();
        const UId control = Control(window, kStdSizeDrawing);
        toolkit::testing::injectMouse(control, MouseKind::Press, 80, 40, Qt::LeftButton, Qt::LeftButton, 0);
        Turns();
        toolkit::testing::injectMouse(control, MouseKind::Move, 150, 90, Qt::NoButton, Qt::LeftButton, 0);
        Turns();
        EXPECT_NE(gCurrentTracker, nullptr);
        QtKey(Control(window, kStdSizeOK), Qt::Key_Escape, "\x1b");
    });
    EXPECT_FALSE(DoStdSize(idApp, record));
    EXPECT_EQ(gCurrentTracker, nullptr);
    int32_t timer = -1;
    UINSTGETATTR(gClient, idApp, uattr::TimerPeriod, &timer, sizeof timer);
    EXPECT_EQ(timer, 0);
}

TEST(StdSizeDlgTracker, TheLimitsGoOnTheGrid) {
    const struct {
        int16_t step;
        int16_t smallest, largest;
    } kRows[] = {{10, 20, 500}, {16, 16, 496}, {0, 18, 500}, {1, 18, 500}, {4, 20, 500}, {72, 72, 432}, {600, 18, 500}};
    for (const auto& k : kRows) {
        SCOPED_TRACE(k.step);
        stdSizeStruct record = Record(80, 40, 3, k.step);
        auto* t = new StdSizeDlgTracker;
        t->IStdSizeDlgTracker(&record, 0, tagPOINT{80, 40}, tagPOINT{18, 18}, tagPOINT{500, 500});
        t->SetGridding(true, tagPOINT{k.step, k.step});
        EXPECT_EQ(t->fMinimum.x, k.smallest);
        EXPECT_EQ(t->fMinimum.y, k.smallest);
        EXPECT_EQ(t->fMaximum.x, k.largest);
        EXPECT_EQ(t->fMaximum.y, k.largest);
        EXPECT_TRUE(t->fGridding);
        t->Free();
    }
}

}  // namespace
