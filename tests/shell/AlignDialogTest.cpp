// The Align dialog worked by real Qt keys and clicks: the choice it opens
// with, the arrow keys on the choices, a click on a picture, what OK writes
// back and what Cancel keeps; and the six sample pictures, one framed.

#include "shell/AlignDialog.h"

#include "platform/toolkit/Windows.h"
#include "tests/shell/DialogFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

tyDlgAlignSym Record(uint8_t horizontally, int16_t horizontal, int16_t vertical) {
    tyDlgAlignSym r{};
    r.alignHorizontally = horizontally;
    r.alignVertically = horizontally ? 0 : 1;
    r.horizontalChoice = horizontal;
    r.verticalChoice = vertical;
    for (uint8_t i = 0; i < 8; ++i) r.reserved[i] = static_cast<uint8_t>(0xA0 + i);
    return r;
}

struct Input {
    int qtKey;      // 0: a click
    int32_t click;  // the item clicked
};

class AlignDialog : public DialogTest {
protected:
    // The choice whose radio button is on, 0 when none or more than one.
    static int16_t CheckedChoice(UId window) {
        int16_t found = 0;
        for (int16_t n = 1; n <= 6; ++n) {
            Client quiet;
            if (UMSGSEND(quiet, Control(window, kAlignFirstButton + n), umsg::GetState, 0, 0) == 0) continue;
            if (found) return 0;
            found = n;
        }
        return found;
    }
    // Plays the input as Qt events on the controls of the choice marked at
    // each step, then clicks the button that ends the dialog.
    bool Run(tyDlgAlignSym& record, const std::vector<Input>& input, int32_t end, int16_t* opened = nullptr,
             int16_t* last = nullptr) {
        seams.script("# nothing scripted\n");
        WhenShown(&gAlignWindow, [&](UId window) {
            if (opened) *opened = CheckedChoice(window);
            for (const Input& i : input) {
                if (i.qtKey) {
                    const int16_t n = CheckedChoice(window);
                    QtKey(Control(window, kAlignFirstButton + (n ? n : 1)), i.qtKey, "");
                } else {
                    QtClick(Control(window, i.click), 10, 10);
                }
                Turns();
            }
            if (last) *last = CheckedChoice(window);
            QtClick(Control(window, end));
        });
        return DoAlignSymbols(&record);
    }
};

TEST_F(AlignDialog, ArrowKeysAndPicturesChooseAndOKWritesTheChoiceBack) {
    const struct Case {
        const char* name;
        tyDlgAlignSym record;
        std::vector<Input> input;
        int16_t opened, chosen;
        uint8_t horizontally;
        int16_t horizontal, vertical;  // the record afterwards
    } kCases[] = {
        {"Right on bottom edges wraps to left edges", Record(0, 1, 1), {{Qt::Key_Right, 0}}, 6, 1, 1, -1, 1},
        {"Down on left edges gives top edges", Record(1, -1, 0), {{Qt::Key_Down, 0}}, 1, 4, 0, -1, -1},
        {"Up on middles gives centres", Record(0, 1, 0), {{Qt::Key_Up, 0}}, 5, 2, 1, 0, 0},
        {"Left on left edges wraps to bottom edges", Record(1, -1, -1), {{Qt::Key_Left, 0}}, 1, 6, 0, -1, 1},
        {"a click on a picture chooses it", Record(1, 0, -1), {{0, kAlignFirstPicture + 3}}, 2, 3, 1, 1, -1},
        {"a click on a button chooses it", Record(1, 1, 0), {{0, kAlignFirstButton + 5}}, 3, 5, 0, 1, 0},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        tyDlgAlignSym record = k.record;
        int16_t opened = 0, chosen = 0;
        EXPECT_TRUE(Run(record, k.input, kDialogOK, &opened, &chosen));
        EXPECT_EQ(opened, k.opened);
        EXPECT_EQ(chosen, k.chosen);
        EXPECT_EQ(record.alignHorizontally, k.horizontally);
        EXPECT_EQ(record.alignVertically, k.horizontally ? 0 : 1);
        EXPECT_EQ(record.horizontalChoice, k.horizontal);
        EXPECT_EQ(record.verticalChoice, k.vertical);
        EXPECT_EQ(record.selectedChoice, k.chosen);
        for (uint8_t i = 0; i < 8; ++i) EXPECT_EQ(record.reserved[i], 0xA0 + i);
        EXPECT_EQ(gAlignWindow, 0u);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlignDialog, CancelKeepsTheRecord) {
    tyDlgAlignSym record = Record(1, 0, 1);
    int16_t chosen = 0;
    EXPECT_FALSE(Run(record, {{Qt::Key_Down, 0}, {Qt::Key_Right, 0}}, kDialogCancel, nullptr, &chosen));
    EXPECT_EQ(chosen, 6);
    const tyDlgAlignSym before = Record(1, 0, 1);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(AlignDialog, TheSixSamplesWithTheChosenOneFramed) {
    tyDlgAlignSym record = Record(0, -1, 0);  // middles
    PixelImage sheet(6 * 35, 35, 0);
    seams.script("# nothing scripted\n");
    WhenShown(&gAlignWindow, [&](UId window) {
        UWNDUPDATE(gClient, window);
        Turns();
        for (int n = 1; n <= 6; ++n) {
            const UId picture = Control(window, kAlignFirstPicture + n);
            int width = 0, height = 0;
            ASSERT_TRUE(toolkit::testing::imageSize(picture, &width, &height));
            ASSERT_EQ(width, 35);
            ASSERT_EQ(height, 35);
            for (int y = 0; y < 35; ++y)
                for (int x = 0; x < 35; ++x)
                    sheet.at((n - 1) * 35 + x, y) = toolkit::testing::pixelAt(picture, x, y) | 0xFF000000u;
        }
        QtClick(Control(window, kDialogCancel));
    });
    EXPECT_FALSE(DoAlignSymbols(&record));
    // The frame's dots, and the gaps between them.
    EXPECT_EQ(sheet.at(4 * 35 + 1, 0) & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(sheet.at(4 * 35 + 34, 33) & 0xFFFFFFu, 0x808080u);
    EXPECT_NE(sheet.at(4 * 35 + 2, 0) & 0xFFFFFFu, 0x808080u);
    EXPECT_NE(sheet.at(3 * 35 + 1, 0) & 0xFFFFFFu, 0x808080u);
    EXPECT_MATCHES_GOLDEN("align-dialog-samples", sheet);
}

TEST_F(AlignDialog, ADialogThatCannotBeMadeNamesTheStepAndKeepsTheRecord) {
    toolkit::testing::setFailureSetting("UINSTLOAD:5122");
    tyDlgAlignSym record = Record(1, 1, 0);
    EXPECT_FALSE(DoAlignSymbols(&record));
    toolkit::testing::setFailureSetting(nullptr);
    const tyDlgAlignSym before = Record(1, 1, 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    const auto said = Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], (std::pair<std::string, std::string>{"ERROR:  DALIGN", "WinInstLoad Error"}));
}

}  // namespace
