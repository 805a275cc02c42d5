/*
 * Runs the preferences window modally on a copy of the caller's record. DoPreferencesDlg builds
 * the window, finds its boxes, fills the controls, and only then shows it and waits. Meanwhile
 * CHANGEMODEDLGOPTIONS receives the clicks, ends the wait on OK or Cancel and greys the paint
 * levels. Both sides share gidPrefsWindow and gBoxes, which hold values only while the dialog
 * runs. The caller's record and the palette globals change only after OK.
 */
#include "shell/PreferencesDialog.h"

#include <initializer_list>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "shell/DialogConventions.h"
#include "shell/ProgramSettings.h"
#include "shell/WindowPlacement.h"

UId gidPrefsWindow = 0;

namespace {

// These numbers are the controls' user data: Child finds the boxes by them and the filter
// recognises the clicked button by them, so they must agree with the layout.
constexpr int32_t kOK = 1001, kCancel = 1002;
constexpr int32_t kPicturesBox = 501, kLevelsBox = 502, kCopyPasteBox = 503, kPasteBox = 504, kCopyBox = 505,
                  kGeneralBox = 506, kDocumentBox = 507;
constexpr int32_t kNoPaint = 1101, kBlackAndWhite = 1102, kColour = 1103;
constexpr int32_t kPasteMetafiles = 1104, kPasteBitmaps = 1105, kCopyMetafiles = 1106, kCopyBitmaps = 1107;
constexpr int32_t kDisplayPictures = 1201, kPenPatterns = 1202, kPrintAt72 = 1203, kSticky = 1204,
                  kKeepOnScreen = 1205, kCopyInColour = 1206, kContextCursor = 1207;
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// The boxes the controls lie in, found once the window is loaded.
struct Boxes {
    UId pictures = 0, levels = 0, paste = 0, copy = 0, general = 0, document = 0;
};
Boxes gBoxes;

// A parent of 0 or a box that is not there goes to Failure, which is why the callers use the
// answer without testing it.
UId Child(UId in, int32_t id) {
    const UId child = in ? GetChildByData(in, id) : 0;
    if (!child) Failure(kQuietError, kQuietMessage);
    return child;
}

// Sets every button of the group, not just the chosen one, so that an earlier choice is cleared.
void Choose(UId box, int32_t chosen, std::initializer_list<int32_t> all) {
    for (int32_t id : all) SelectButton(box, id, id == chosen);
}

void EnableLevels(bool on) {
    for (int32_t id : {kNoPaint, kBlackAndWhite, kColour}) EnableInstance(gBoxes.levels, id, on);
}

void Fill(const tyPrefsInfo& r) {
    SelectButton(gBoxes.pictures, kDisplayPictures, r.displayPictures != 0);
    // Anything but 2 or 3, including the record's initial 0, shows as no paint image and is read
    // back as 1.
    const int32_t level = r.paintImageLevel == 2 ? kBlackAndWhite : r.paintImageLevel == 3 ? kColour : kNoPaint;
    Choose(gBoxes.levels, level, {kNoPaint, kBlackAndWhite, kColour});
    // Greying comes after the choice is made and leaves it selected, so ReadBack still finds the
    // level while pictures are off.
    if (!r.displayPictures) EnableLevels(false);
    Choose(gBoxes.paste, r.pastePreference == 1 ? kPasteMetafiles : kPasteBitmaps, {kPasteMetafiles, kPasteBitmaps});
    Choose(gBoxes.copy, r.copyPreference == 1 ? kCopyMetafiles : kCopyBitmaps, {kCopyMetafiles, kCopyBitmaps});
}

void FillGeneral(const tyPrefsInfo& r) {
    SelectButton(gBoxes.general, kPenPatterns, r.usePenPatterns != 0);
    SelectButton(gBoxes.general, kPrintAt72, r.printPatternsAt72DPI != 0);
    SelectButton(gBoxes.general, kSticky, r.stickyPalette != 0);
    SelectButton(gBoxes.general, kKeepOnScreen, r.keepPaletteOnScreen != 0);
    // Both bytes must be 255. If only one is, the document counts as present and that byte merely
    // shows as a checked box.
    if (r.copyInColour == kPrefsNoDocument && r.contextCursor == kPrefsNoDocument) {
        EnableInstance(gBoxes.document, kCopyInColour, false);
        EnableInstance(gBoxes.document, kContextCursor, false);
        SelectButton(gBoxes.document, kContextCursor, true);
    } else {
        SelectButton(gBoxes.document, kCopyInColour, r.copyInColour != 0);
        SelectButton(gBoxes.document, kContextCursor, r.contextCursor != 0);
    }
}

// Every byte is overwritten, so after OK the two document bytes hold 0 or 1 even if they came in
// as 255. A caller has to remember for itself that there was no document.
void ReadBack(tyPrefsInfo& r) {
    r.displayPictures = IsButtonSelected(gBoxes.pictures, kDisplayPictures) ? 1 : 0;
    r.paintImageLevel = IsButtonSelected(gBoxes.levels, kBlackAndWhite) ? 2 : IsButtonSelected(gBoxes.levels, kColour) ? 3 : 1;
    r.pastePreference = IsButtonSelected(gBoxes.paste, kPasteMetafiles) ? 1 : 2;
    r.copyPreference = IsButtonSelected(gBoxes.copy, kCopyMetafiles) ? 1 : 2;
    r.usePenPatterns = IsButtonSelected(gBoxes.general, kPenPatterns) ? 1 : 0;
    r.printPatternsAt72DPI = IsButtonSelected(gBoxes.general, kPrintAt72) ? 1 : 0;
    r.stickyPalette = IsButtonSelected(gBoxes.general, kSticky) ? 1 : 0;
    r.keepPaletteOnScreen = IsButtonSelected(gBoxes.general, kKeepOnScreen) ? 1 : 0;
    r.copyInColour = IsButtonSelected(gBoxes.document, kCopyInColour) ? 1 : 0;
    r.contextCursor = IsButtonSelected(gBoxes.document, kContextCursor) ? 1 : 0;
}

}  // namespace

bool DoPreferencesDlg(tyPrefsInfo* info) {
    if (!info) return false;
    RegisterDialogProcs();
    tyPrefsInfo record = *info;
    bool confirmed = false;
    DialogSteps steps(DialogSteps::Naming::Twice);
    Protect(
        [&] {
            DialogRun run;
            // Declared after run and therefore destroyed before it: by the time run is torn down,
            // gidPrefsWindow is 0 and the filter ignores whatever still arrives.
            struct Forget {
                ~Forget() {
                    gidPrefsWindow = 0;
                    gBoxes = Boxes{};
                }
            } forget;
            gidPrefsWindow = run.Build(kPreferencesLayout, "CHANGEMODEDLGOPTIONS", &steps);
            CenterWindowInWindow(idApp, gidPrefsWindow);
            record.stickyPalette = gMovePaletteWithApp ? 1 : 0;
            record.keepPaletteOnScreen = gForcePalette2Screen ? 1 : 0;
            gBoxes.pictures = Child(gidPrefsWindow, kPicturesBox);
            // The levels box lies inside the pictures box, and the paste and copy boxes inside a
            // common one, so the outer box has to be found first.
            gBoxes.levels = Child(gBoxes.pictures, kLevelsBox);
            const UId copyPaste = Child(gidPrefsWindow, kCopyPasteBox);
            gBoxes.paste = Child(copyPaste, kPasteBox);
            gBoxes.copy = Child(copyPaste, kCopyBox);
            // Marks a finished stage, which lets Report name the one that failed. A new stage
            // needs its own call.
            steps.Passed();
            Fill(record);
            steps.Passed();
            gBoxes.general = Child(gidPrefsWindow, kGeneralBox);
            gBoxes.document = Child(gidPrefsWindow, kDocumentBox);
            steps.Passed();
            FillGeneral(record);
            steps.Passed();
            // Shown only once all controls are filled, so the user never sees them change.
            UMSGSEND(gClient, gidPrefsWindow, umsg::Show, 1, 0);
            UMSGSEND(gClient, gidPrefsWindow, umsg::Activate, 1, 0);
            // Leaves only this block; confirmed is still false, so the function goes on to answer
            // false.
            if (run.RunModal() != 1) return;
            // Has to happen in here, while the window and gBoxes still exist.
            ReadBack(record);
            confirmed = true;
        },
        [&](TryHandler& h) {
            // The failure ends here: the user gets the report and the caller just false.
            h.propagate = false;
            steps.Report(kChangeModeErrorTitle);
            confirmed = false;
        });
    if (!confirmed) return false;
    *info = record;
    gForcePalette2Screen = record.keepPaletteOnScreen != 0;
    gMovePaletteWithApp = record.stickyPalette != 0;
    return true;
}

int32_t CHANGEMODEDLGOPTIONS(UMsg* msg, intptr_t) {
    if (!msg || !gidPrefsWindow || msg->type != umsg::Click) return 1;
    // A client of its own keeps errors of these calls out of gClient, which the code running the
    // dialog uses.
    Client quiet;
    switch (UINSTGETUSERDATA(quiet, msg->inst)) {
    // The 1 passed here is what DoPreferencesDlg compares RunModal's answer with; Cancel passes 0.
    case kOK: UWNDEXECEND(quiet, gidPrefsWindow, 1); return 0;
    case kCancel: UWNDEXECEND(quiet, gidPrefsWindow, 0); return 0;
    case kDisplayPictures:
        // The levels box is still 0 between the building of the window and the search for its
        // boxes, and a click then changes nothing.
        if (gBoxes.levels) EnableLevels(UMSGSEND(quiet, msg->inst, umsg::GetState, 0, 0) != 0);
        return 1;
    default: return 1;
    }
}
