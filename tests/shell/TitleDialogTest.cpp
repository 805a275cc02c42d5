// The title dialog: what OK and Cancel give back, the drawing wording, and
// a title longer than may be kept.

#include "shell/TitleDialog.h"

#include <QApplication>
#include <QClipboard>
#include <cstring>

#include "tests/shell/DialogFixture.h"

namespace {

TEST_F(DialogTest, TitleDialogGivesBackWhatWasConfirmed) {
    const std::string long300(300, 'x');
    const struct {
        const char* name;
        const char* clipboard;
        std::string script;
        bool confirmed;
        std::string result;
    } kCases[] = {
        {"typed and confirmed", nullptr, "dialog 1003 text 11001 \"Loop\"; click 10001\n", true, "Loop"},
        {"an empty title can be confirmed", nullptr, "dialog 1003 text 11001 \"\"; click 10001\n", true, ""},
        {"the current title confirmed as it is", nullptr, "dialog 1003 click 10001\n", true, "Start"},
        {"a long paste is cut to 255 characters", long300.c_str(), "dialog 1003 key 86 Ctrl; click 10001\n", true,
         std::string(255, 'x')},
        {"Cancel leaves the title", nullptr, "dialog 1003 text 11001 \"Other\"; click 10002\n", false, "unchanged"},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        if (k.clipboard) QApplication::clipboard()->setText(QString::fromLatin1(k.clipboard));
        seams.script(k.script);
        char result[256] = "unchanged";
        EXPECT_EQ(DoDrawingTitleDlg("Start", result, 0), k.confirmed);
        EXPECT_EQ(std::string(result), k.result);
        EXPECT_EQ(gTitleDlgWindow, 0u);
    }
}

TEST_F(DialogTest, TitleDialogForADrawingSaysSoAndStartsWithTheTitleSelected) {
    for (uint8_t forDrawing : {0, 1}) {
        SCOPED_TRACE(int{forDrawing});
        // A typed key replaces the title only if all of it was selected.
        seams.script("dialog 1003 key 90; click 10001\n");
        std::string title, prompt;
        WhenShown(&gTitleDlgWindow, [&](UId window) {
            title = Text(window);
            prompt = Text(Control(window, kTitlePrompt));
        });
        char result[256] = "";
        EXPECT_TRUE(DoDrawingTitleDlg("Flow of work", result, forDrawing));
        EXPECT_STREQ(result, "z");
        EXPECT_EQ(title, forDrawing ? "Drawing Title" : "Notecard Title");
        EXPECT_EQ(prompt, forDrawing ? "Please Enter Drawing Title:" : "Please enter notecard title:");
    }
}

TEST_F(DialogTest, TitleDialogWithoutItsResourcesAnswersFalse) {
    toolkit::testing::setFailureSetting("URESOPENMODULE:3075");
    char result[256] = "kept";
    EXPECT_FALSE(DoDrawingTitleDlg("Start", result, 1));
    EXPECT_STREQ(result, "kept");
    EXPECT_TRUE(Lines("dialog").empty());
}

}  // namespace
