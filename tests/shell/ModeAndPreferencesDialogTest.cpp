// The Change Mode and Preferences dialogs answered by the dialog script (and
// a picture clicked by real Qt input): what each writes back on OK, what
// Cancel keeps, the paint-image choices greyed while pictures are off, the
// document's settings greyed without a document, and the commands that run
// the dialogs, undone.

#include <QAbstractButton>
#include <QApplication>

#include "document/OMDefaultRec.h"
#include "editor/ChangeModeCommand.h"
#include "editor/PreferencesCommand.h"
#include "shell/ChangeModeDialog.h"
#include "shell/PreferencesDialog.h"
#include "shell/ProgramSettings.h"
#include "tests/shell/DialogFixture.h"

namespace {

// Whether the button with that caption is enabled, -1 when none is shown.
int EnabledByCaption(const char* caption) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == QString::fromUtf8(caption))
            return b->isEnabled() ? 1 : 0;
    return -1;
}

class ModeAndPreferences : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedImages_ = gImgDisplayInfo;
        savedSticky_ = gMovePaletteWithApp;
        savedKeep_ = gForcePalette2Screen;
    }
    void TearDown() override {
        gImgDisplayInfo = savedImages_;
        gMovePaletteWithApp = savedSticky_;
        gForcePalette2Screen = savedKeep_;
        DialogTest::TearDown();
    }

private:
    tyImgDisplayInfo savedImages_;
    bool savedSticky_ = false, savedKeep_ = false;
};

TEST_F(ModeAndPreferences, ChangeModeWritesTheChoiceBackOnOKAndAnswersTrueOnCancelToo) {
    const struct Case {
        const char* name;
        tyChangeModeInfo start;
        const char* script;
        tyChangeModeInfo end;
    } kCases[] = {
        {"OK unchanged", {1, 0}, "dialog 1006 click 10001", {1, 0}},
        {"both switched", {0, 0}, "dialog 1006 check 11002 1; check 11004 1; click 10001", {1, 1}},
        {"back to manual", {1, 1}, "dialog 1006 check 11001 1; check 11003 1; click 10001", {0, 0}},
        {"Cancel keeps the value", {1, 0}, "dialog 1006 check 11001 1; check 11004 1; click 10002", {1, 0}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        seams.script(std::string(k.script) + "\n");
        tyChangeModeInfo info = k.start;
        EXPECT_TRUE(DoChangeModeDlg(&info));
        EXPECT_EQ(info.symbols, k.end.symbols);
        EXPECT_EQ(info.lines, k.end.lines);
        EXPECT_EQ(gChgModeWindow, 0u);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModeAndPreferences, AClickOnAPictureChoosesTheButtonBesideIt) {
    seams.script("# nothing scripted\n");
    tyChangeModeInfo info{0, 1};
    int32_t before = -1, after = -1, other = -1;
    WhenShown(&gChgModeWindow, [&](UId window) {
        Client quiet;
        before = static_cast<int32_t>(UMSGSEND(quiet, Control(window, 11002), umsg::GetState, 0, 0));
        QtClick(Control(window, 15002), 30, 12);
        QtClick(Control(window, 15003), 30, 12);
        Turns();
        after = static_cast<int32_t>(UMSGSEND(quiet, Control(window, 11002), umsg::GetState, 0, 0));
        other = static_cast<int32_t>(UMSGSEND(quiet, Control(window, 11001), umsg::GetState, 0, 0));
        QtClick(Control(window, kDialogOK));
    });
    EXPECT_TRUE(DoChangeModeDlg(&info));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(info.symbols, 1);
    EXPECT_EQ(info.lines, 0);
}

TEST_F(ModeAndPreferences, PreferencesReadBackOnOKAndTheirPaletteSettingsGoToTheProgram) {
    gMovePaletteWithApp = false;
    gForcePalette2Screen = true;
    tyPrefsInfo info{1, 2, 1, 2, 1, 0, 1, 0, 1, 0};  // the palette bytes are taken from the settings
    seams.script("dialog 1009 check 1103 1; check 1105 1; check 1106 1; check 1203 1; check 1204 1; "
                 "check 1205 0; check 1207 1; click 1001\n");
    ASSERT_TRUE(DoPreferencesDlg(&info));
    const tyPrefsInfo expected{1, 3, 2, 1, 1, 1, 1, 0, 1, 1};
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
    EXPECT_TRUE(gMovePaletteWithApp);
    EXPECT_FALSE(gForcePalette2Screen);

    // Cancel: neither the record nor the settings change.
    const tyPrefsInfo before = info;
    seams.script("dialog 1009 check 1201 0; check 1204 0; check 1205 1; click 1002\n");
    EXPECT_FALSE(DoPreferencesDlg(&info));
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    EXPECT_TRUE(gMovePaletteWithApp);
    EXPECT_FALSE(gForcePalette2Screen);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModeAndPreferences, DisplayPicturesGreysTheLevelsAndNoDocumentGreysItsBoxes) {
    const struct Case {
        const char* name;
        tyPrefsInfo info;
        int levelsAtStart, levelsAfterToggle, documentBoxes;
    } kCases[] = {
        {"pictures on, a document", {1, 2, 1, 1, 1, 0, 0, 0, 0, 1}, 1, 0, 1},
        {"pictures off, no document", {0, 2, 1, 1, 1, 0, 0, 0, 255, 255}, 0, 1, 0},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        seams.script("# nothing scripted\n");
        tyPrefsInfo info = k.info;
        int atStart = -1, afterToggle = -1, copyBox = -1, cursorBox = -1;
        int32_t cursorOn = -1;
        WhenShown(&gidPrefsWindow, [&](UId window) {
            atStart = EnabledByCaption("Display b/w paint images");
            copyBox = EnabledByCaption("Copy in color");
            cursorBox = EnabledByCaption("Context sensitive cursor");
            Client quiet;
            cursorOn = static_cast<int32_t>(UMSGSEND(quiet, Control(window, 1207), umsg::GetState, 0, 0));
            QtClick(Control(window, 1201));
            Turns();
            afterToggle = EnabledByCaption("Don't display paint images");
            QtClick(Control(window, 1002));
        });
        EXPECT_FALSE(DoPreferencesDlg(&info));
        EXPECT_EQ(atStart, k.levelsAtStart);
        EXPECT_EQ(afterToggle, k.levelsAfterToggle);
        EXPECT_EQ(copyBox, k.documentBoxes);
        EXPECT_EQ(cursorBox, k.documentBoxes);
        EXPECT_EQ(cursorOn, k.info.contextCursor != 0 ? 1 : 0);
    }
}

TEST_F(ModeAndPreferences, ThePreferencesCommandWithoutADocumentAppliesTheRecordOnce) {
    gImgDisplayInfo = tyImgDisplayInfo{};
    seams.script("dialog 1009 check 1201 0; check 1107 1; click 1001\n");
    auto* command = new PreferencesCommand;
    command->ICommand(719, app, true, true);
    app->PostCommand(command);
    Turns();
    EXPECT_FALSE(gImgDisplayInfo.displayPictures);
    EXPECT_EQ(gImgDisplayInfo.copyPreference, 2);
    EXPECT_EQ(gImgDisplayInfo.pastePreference, 1);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
