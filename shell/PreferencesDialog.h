// The Preferences dialog: the picture, pattern, palette and document
// settings on one page. Unchecking "Display pictures on drawings" greys the
// paint-image choices; opened without a document, the document's two
// settings are greyed.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kPreferencesLayout = 1009;

// The dialog's record. The two document bytes both 255 mean there is no
// document.
struct tyPrefsInfo {
    uint8_t displayPictures = 0;
    uint8_t paintImageLevel = 0;  // 1 none, 2 black and white, 3 colour and black and white
    uint8_t pastePreference = 0;  // 1 metafiles, 2 bitmaps
    uint8_t copyPreference = 0;   // 1 metafiles, 2 bitmaps
    uint8_t usePenPatterns = 0;
    uint8_t printPatternsAt72DPI = 0;
    uint8_t stickyPalette = 0;    // the palette moves with the main window
    uint8_t keepPaletteOnScreen = 0;
    uint8_t copyInColour = 0;
    uint8_t contextCursor = 0;
};
inline constexpr uint8_t kPrefsNoDocument = 255;

// The dialog's window while it runs, else 0.
extern UId gidPrefsWindow;

// Runs the dialog on the record, whose two palette bytes it takes from the
// program's settings first. OK reads the choices back into the record,
// stores the palette choices in the program's settings and answers true;
// Cancel, or a dialog that could not be made (after a box titled
// "ERROR:  DCHANGEM" naming the step), changes nothing and answers false.
bool DoPreferencesDlg(tyPrefsInfo* info);

// The window's filter.
int32_t CHANGEMODEDLGOPTIONS(UMsg* msg, intptr_t user);
