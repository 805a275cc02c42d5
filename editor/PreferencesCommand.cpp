#include "editor/PreferencesCommand.h"

#include <cstring>

#include "document/OMDefaultRec.h"
#include "shell/ProgramSettings.h"

void PreferencesCommand::DoIt() {
    IBuffers();
    fState = 1;
    if (DoPreferencesDlg(&fNew) && std::memcmp(&fNew, &fOld, sizeof fNew) != 0)
        UpdateDocument();
    else
        NotKept();
}

void PreferencesCommand::SetBuffers(OMDefaultRec* d) {
    tyPrefsInfo r;
    r.displayPictures = gImgDisplayInfo.displayPictures ? 1 : 0;
    r.paintImageLevel = gImgDisplayInfo.paintImageLevel;
    r.pastePreference = gImgDisplayInfo.pastePreference;
    r.copyPreference = gImgDisplayInfo.copyPreference;
    r.usePenPatterns = gImgDisplayInfo.usePenPatterns ? 1 : 0;
    r.printPatternsAt72DPI = gImgDisplayInfo.printPatternsAt72DPI ? 1 : 0;
    r.stickyPalette = gMovePaletteWithApp ? 1 : 0;
    r.keepPaletteOnScreen = gForcePalette2Screen ? 1 : 0;
    r.copyInColour = d ? d->copyPicturesInColor : kPrefsNoDocument;
    r.contextCursor = d ? d->contextCursor : kPrefsNoDocument;
    fOld = r;
    fNew = r;
}

void PreferencesCommand::SetDefaults(OMDefaultRec* d) {
    const tyPrefsInfo& r = fState ? fNew : fOld;
    gImgDisplayInfo.displayPictures = r.displayPictures != 0;
    gImgDisplayInfo.paintImageLevel = r.paintImageLevel;
    gImgDisplayInfo.pastePreference = r.pastePreference;
    gImgDisplayInfo.copyPreference = r.copyPreference;
    gImgDisplayInfo.usePenPatterns = r.usePenPatterns != 0;
    gImgDisplayInfo.printPatternsAt72DPI = r.printPatternsAt72DPI != 0;
    gMovePaletteWithApp = r.stickyPalette != 0;
    gForcePalette2Screen = r.keepPaletteOnScreen != 0;
    if (d) {
        d->copyPicturesInColor = r.copyInColour;
        d->contextCursor = r.contextCursor;
    }
}
