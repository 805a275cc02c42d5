// The Drawing Size dialog: the page grid laid out for page sizes from tiny
// to larger than the grid offers, the pages a press chooses, the size text
// in each unit, and the dialog worked by real Qt clicks and keys: the chosen
// pages drawn filled, OK keeping them, Cancel and the close box putting the
// starting pages back.

#include "shell/DrawingSizeDialog.h"

#include "platform/toolkit/Windows.h"
#include "tests/shell/DialogFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

drawingSizeStruct Record(int16_t pageWidth, int16_t pageHeight, int16_t across, int16_t down, int16_t unit = 1,
                         int16_t minAcross = 1, int16_t minDown = 1) {
    drawingSizeStruct r;
    r.neededAcross = minAcross;
    r.neededDown = minDown;
    r.pageWidth = pageWidth;
    r.pageHeight = pageHeight;
    r.currentAcross = r.chosenAcross = across;
    r.currentDown = r.chosenDown = down;
    r.unit = unit;
    return r;
}

TEST(PageGrid, OffersThePagesThatFitWithCellsOfAtLeastOneUnit) {
    const struct {
        int16_t pageWidth, pageHeight;
        int16_t columns, cellWidth, rows, cellHeight, gridWidth, gridHeight;
    } kRows[] = {
        {612, 792, 11, 18, 9, 22, 198, 198},
        {3700, 7300, 1, 200, 1, 200, 200, 200},  // wider than half, taller than all of 7200
        {0, -20, 1, 200, 1, 200, 200, 200},      // no page to speak of
        {20, 35, 200, 1, 200, 1, 200, 200},      // pages under 36 pixels
        {36, 37, 200, 1, 194, 1, 200, 194},
    };
    for (const auto& k : kRows) {
        SCOPED_TRACE(std::to_string(k.pageWidth) + " x " + std::to_string(k.pageHeight));
        drawingSizeStruct r = Record(k.pageWidth, k.pageHeight, 2, 3);
        r.chosenAcross = 7;
        SetUpPageGrid(r);
        EXPECT_EQ(r.gridColumns, k.columns);
        EXPECT_EQ(r.cellWidth, k.cellWidth);
        EXPECT_EQ(r.gridRows, k.rows);
        EXPECT_EQ(r.cellHeight, k.cellHeight);
        EXPECT_EQ(r.gridWidth, k.gridWidth);
        EXPECT_EQ(r.gridHeight, k.gridHeight);
        EXPECT_EQ(r.cornerAcross, 2 * k.cellWidth);
        EXPECT_EQ(r.cornerDown, 3 * k.cellHeight);
        EXPECT_EQ(r.chosenAcross, 2);
        EXPECT_EQ(r.chosenDown, 3);
        // A press on the grid's last pixels chooses within the grid.
        ChoosePagesAt(r, static_cast<int16_t>(k.gridWidth - 1), static_cast<int16_t>(k.gridHeight - 1));
        EXPECT_GE(r.chosenAcross, k.columns - 1);
        EXPECT_LE(r.chosenAcross, k.columns);
        EXPECT_GE(r.chosenDown, k.rows - 1);
        EXPECT_LE(r.chosenDown, k.rows);
    }
}

TEST(PageGrid, APressChoosesUpToItsCellAndNoFewerThanTheMinimum) {
    const struct {
        int16_t x, y, minAcross, minDown;
        int16_t across, down;
    } kRows[] = {
        {5, 5, 2, 2, 2, 2}, {0, 0, 1, 1, 1, 1}, {45, 30, 1, 1, 3, 2}, {18, 22, 1, 1, 1, 1}, {19, 23, 1, 1, 2, 2},
    };
    for (const auto& k : kRows) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        drawingSizeStruct r = Record(612, 792, 1, 1, 1, k.minAcross, k.minDown);
        SetUpPageGrid(r);
        ChoosePagesAt(r, k.x, k.y);
        EXPECT_EQ(r.chosenAcross, k.across);
        EXPECT_EQ(r.chosenDown, k.down);
        EXPECT_EQ(r.cornerAcross, k.across * 18);
        EXPECT_EQ(r.cornerDown, k.down * 22);
    }
}

TEST(PageGrid, TheSizeTextInEachUnit) {
    const struct {
        int16_t unit, across;
        const char* text;
        const char* word;
    } kRows[] = {
        {1, 1, "8.50 X 11.00", "inches"},
        {2, 1, "21.59 X 27.94", "cent."},
        {3, 2, "1224 X 792", "pixels"},
        {0, 1, "612.00 X 792.00", "pixels"},
    };
    for (const auto& k : kRows) {
        drawingSizeStruct r = Record(612, 792, k.across, 1, k.unit);
        char text[64];
        DrawingSizeText(r, text, sizeof text);
        EXPECT_STREQ(text, k.text);
        EXPECT_STREQ(DrawingSizeUnitWord(k.unit), k.word);
    }
}

class DrawingSizeDialog : public DialogTest {
protected:
    // Presses each point on the page grid, noting the texts after the last,
    // then ends the dialog with end: a click on that button, or the close
    // box when it is 0.
    void Play(const std::vector<std::pair<int, int>>& presses, int32_t end, std::string* text = nullptr,
              PixelImage* grid = nullptr) {
        seams.script("# nothing scripted\n");
        WhenShown(&gDrawingSizeWindow, [=, this](UId window) {
            Turns();
            const UId control = Control(window, kDrawingSizeGrid);
            for (auto [x, y] : presses) {
                QtClick(control, x, y);
                Turns();
            }
            if (text) *text = Text(Control(window, kDrawingSizeText)) + " " + Text(Control(window, kDrawingSizeUnitWord));
            if (grid) {
                int width = 0, height = 0;
                toolkit::testing::imageSize(control, &width, &height);
                *grid = PixelImage(width, height, 0);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        grid->at(x, y) = toolkit::testing::pixelAt(control, x, y) | 0xFF000000u;
            }
            if (end)
                QtClick(Control(window, end));
            else
                UMSGPOST(gClient, window, umsg::Close, 0, 0);
        });
    }
};

TEST_F(DrawingSizeDialog, PressedPagesAreShownFilledAndOKKeepsThem) {
    drawingSizeStruct record = Record(612, 792, 1, 1);
    std::string text;
    PixelImage grid;
    Play({{100, 100}, {45, 30}}, kDrawingSizeOK, &text, &grid);
    EXPECT_FALSE(DoDrawingSize(idApp, record));
    EXPECT_EQ(text, "25.50 X 22.00 inches");
    EXPECT_EQ(record.chosenAcross, 3);
    EXPECT_EQ(record.chosenDown, 2);
    EXPECT_EQ(record.currentAcross, 1);
    EXPECT_EQ(record.gridColumns, 11);
    EXPECT_EQ(record.cornerAcross, 54);
    EXPECT_EQ(record.cornerDown, 44);
    ASSERT_EQ(grid.width, 198);
    ASSERT_EQ(grid.height, 198);
    // Filled inside the chosen pages, clear beyond them; the cell lines
    // show inverted inside.
    constexpr uint32_t kClear = 0xF0F0F0u, kFilled = 0x0F0F0Fu;
    EXPECT_EQ(grid.at(10, 10) & 0xFFFFFFu, kFilled);
    EXPECT_EQ(grid.at(60, 10) & 0xFFFFFFu, kClear);
    EXPECT_EQ(grid.at(10, 50) & 0xFFFFFFu, kClear);
    EXPECT_EQ(grid.at(18, 10) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(grid.at(72, 10) & 0xFFFFFFu, 0u);
    EXPECT_MATCHES_GOLDEN("drawing-size-grid", grid);
}

TEST_F(DrawingSizeDialog, CancelAndTheCloseBoxPutTheStartingPagesBack) {
    for (const int32_t end : {kDrawingSizeCancel, 0}) {
        SCOPED_TRACE(end);
        drawingSizeStruct record = Record(612, 792, 2, 4, 2, 2, 2);
        std::string text;
        Play({{100, 100}, {5, 5}}, end, &text);
        EXPECT_FALSE(DoDrawingSize(idApp, record));
        EXPECT_EQ(text, "43.18 X 55.88 cent.");
        EXPECT_EQ(record.chosenAcross, 2);
        EXPECT_EQ(record.chosenDown, 4);
        EXPECT_EQ(gDrawingSizeWindow, 0u);
    }
}

TEST_F(DrawingSizeDialog, TheKeyboardFilterStepsThePagesWithTheArrows) {
    const struct Case {
        std::vector<int> keys;  // on the OK button
        bool kept;
        int16_t across, down;
    } kCases[] = {
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space}, true, 3, 2},
        {{Qt::Key_Left, Qt::Key_Up, Qt::Key_Space}, true, 1, 1},  // never below the minimum
        {{Qt::Key_Right, Qt::Key_Escape}, false, 1, 1},
    };
    for (const Case& k : kCases) {
        drawingSizeStruct record = Record(612, 792, 1, 1);
        seams.script("# nothing scripted\n");
        std::string text;
        WhenShown(&gDrawingSizeWindow, [&](UId window) {
            Turns();
            const UId ok = Control(window, kDrawingSizeOK);
            // The last key ends the dialog: nothing is dispatched after it
            // here, so the run ends on that key alone.
            for (size_t i = 0; i < k.keys.size(); ++i) {
                const int key = k.keys[i];
                QtKey(ok, key, key == Qt::Key_Space ? " " : key == Qt::Key_Escape ? "\x1b" : "");
                if (i + 1 == k.keys.size()) break;
                Turns();
                if (key == Qt::Key_Down) text = Text(Control(window, kDrawingSizeText));
            }
        });
        EXPECT_EQ(RunDrawingSizeDialog(idApp, record, "MACDWGSIZECALLBACK"), k.kept);
        EXPECT_EQ(record.chosenAcross, k.across);
        EXPECT_EQ(record.chosenDown, k.down);
        if (k.kept && k.across == 3) EXPECT_EQ(text, "25.50 X 22.00");
    }
}

}  // namespace
