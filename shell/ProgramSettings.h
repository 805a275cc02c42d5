// The program's settings in "VLT.INI": read once at start-up, while the main
// window is being made, and written back once at exit, after it is hidden.
// Between those moments the globals here are the only copy: the Options
// dialog changes them in memory and the file gets them at exit. A key found
// missing at start-up stays missing until exit writes it.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "framework/Strings.h"
#include "platform/toolkit/Types.h"

struct UAppCreate;

// A folder setting: one of the toolkit's predefined folders, or a path.
struct tyClipPathNameType {
    bool predefined = true;  // the folder below; false: the path
    UId folder = 4;          // 1 boot, 2 root, 3 system, 4 launch, 5 start-up
    VStr255 path;            // empty: no folder
};

// The picture and pattern settings, in their stored order.
struct tyImgDisplayInfo {
    bool displayPictures = true;
    uint8_t paintImageLevel = 1;  // 1 none, 2 black and white, 3 colour and black and white
    uint8_t pastePreference = 1;  // 1 metafiles, 2 bitmaps
    uint8_t copyPreference = 1;   // 1 metafiles, 2 bitmaps
    bool usePenPatterns = true;
    bool printPatternsAt72DPI = false;
};

extern tyImgDisplayInfo gImgDisplayInfo;
// The main window's frame in its normal state, as last saved.
extern tagRECT gSaveAppRect;
// The palette's place relative to the main window, its saved copy, and the
// place it is to go back to once it was pushed onto the screen.
extern tagPOINT gPaletteLocation;
extern tagPOINT gSavePaletteLocation;
extern tagPOINT gForcedPaletteSavePt;
// The setting UseMaxPrinterResolution fills gUseMaxPrinterRes, which the
// line drawing keeps (imaging/ArrowLines.h).
// The size of a new notecard window.
extern tagPOINT gMinWinSize;
extern bool gForcePalette2Screen;  // keep the palette on the screen
extern bool gMovePaletteWithApp;   // the palette follows the main window
extern bool gTextPrefUseFastRendering;
extern int16_t gDefaultPaletteTool;
// The folder of the file dialogs, and the clipboard file's folder and name.
extern tyClipPathNameType gDefaultPathName;
extern tyClipPathNameType gClipboardPathName;
extern char gClipboardFileName[32];

// Start-up: every setting read, the main window's saved frame and its
// iconized (0x100) or zoomed (0x80) start flag put into the creation record.
// Nothing is written.
void GetAllPreferences(UAppCreate* create);
// Exit: every setting written back.
void SaveAllPreferences();

// The clipboard file's name and folder; answer true.
bool ReadCCPDVariables();
bool WriteCCPDVariables();
// The fast text measuring flag.
void ReadTextPreferences();

// The palette's first tool: gDefaultPaletteTool when it is a tool (0 to 15),
// else the arrow (0). No key holds it, and setting it does nothing.
int16_t GetDefaultTool();
void SetDefaultTool(int16_t tool);
