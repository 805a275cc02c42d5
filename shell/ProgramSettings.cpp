#include "shell/ProgramSettings.h"

#include <cstring>

#include "framework/Globals.h"
#include "framework/StrListEntry.h"
#include "framework/Startup.h"
#include "imaging/ArrowLines.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Files.h"
#include "shell/Preferences.h"
#include "shell/WindowPlacement.h"
#include "text/RecentFonts.h"

tyImgDisplayInfo gImgDisplayInfo;
bool& gDisplayPenPatterns = gImgDisplayInfo.usePenPatterns;
bool& gPrintPatternsAt72DPI = gImgDisplayInfo.printPatternsAt72DPI;
tagRECT gSaveAppRect;
tagPOINT gPaletteLocation{20, 20};
tagPOINT gSavePaletteLocation{20, 20};
tagPOINT gForcedPaletteSavePt{20, 20};
tagPOINT gMinWinSize{340, 160};
bool gForcePalette2Screen = false;
bool gMovePaletteWithApp = false;
bool gTextPrefUseFastRendering = true;
int16_t gDefaultPaletteTool = 0;
tyClipPathNameType gDefaultPathName{false, 0, VStr255()};
tyClipPathNameType gClipboardPathName;
char gClipboardFileName[32] = "";

namespace {

// Words of list 400: the picture kinds, the paint levels, the window modes
// and the measuring contexts, each group at its first item.
constexpr int8_t kImageWords = 1, kPaintWords = 3, kModeWords = 6, kMeasureWords = 9;
// List 401: item 1 the clipboard file's name, items 5 to 11 the folder words
// Boot, Root, System, Launch, Startup, Preference and Default.
constexpr int16_t kClipboardFileItem = 1;
constexpr int8_t kFolderWords = 5, kFolderWordCount = 7;
constexpr UId kFolderOfWord[kFolderWordCount] = {1, 2, 3, 4, 5, 3, 4};
constexpr UId kLaunchFolder = 4;

// An integer setting that is a 16-bit field: a number beyond 16 bits is no
// setting at all, rather than one that wraps into a different value.
int16_t GetShort(const char* section, int16_t key, int16_t defaultValue) {
    const int32_t value = VPrefGetInt(section, GetStringFor(key), defaultValue, false);
    return value >= INT16_MIN && value <= INT16_MAX ? static_cast<int16_t>(value) : defaultValue;
}

bool GetFlag(int16_t key) { return VPrefGetBool(gDefaultGroup, GetStringFor(key), 1, false); }

void PutInt(const char* section, int16_t key, int32_t value) { VPrefSetInt(section, GetStringFor(key), value); }
void PutFlag(int16_t key, bool value) { VPrefSetBool(gDefaultGroup, GetStringFor(key), value ? 1 : 0); }

// A folder key: a folder word names a predefined folder; otherwise the text
// is a path, taken when it names a folder that exists.
bool ReadFolder(int16_t key, tyClipPathNameType* out) {
    const int8_t word =
        VPrefGetIntByStrList(gDefaultGroup, GetStringFor(key), kPrefFoldersList, kFolderWords, kFolderWordCount, 0, false);
    if (word >= 1 && word <= kFolderWordCount) {
        out->predefined = true;
        out->folder = kFolderOfWord[word - 1];
        out->path = "";
        return true;
    }
    char path[VString::kMaxLength + 1];
    VPrefGetString(gDefaultGroup, GetStringFor(key), path, VString::kMaxLength, nullptr, false);
    const bool exists = path[0] != '\0' && UFILEEXISTS(gClient, 0, path) == 2;
    toolkit::clearStatus(gClient);
    if (!exists) return false;
    out->predefined = false;
    out->folder = 0;
    out->path = path;
    return true;
}

void WriteFolder(int16_t key, const tyClipPathNameType& folder) {
    if (!folder.predefined) {
        VPrefSetString(gDefaultGroup, GetStringFor(key), folder.path.GetString());
    } else if (folder.folder >= 1 && folder.folder <= 5) {
        // The five folders are written as the first five words.
        VPrefSetIntByStrList(gDefaultGroup, GetStringFor(key), kPrefFoldersList,
                             static_cast<int8_t>(folder.folder), kFolderWords);
    }
}

int8_t GetWord(const char* section, int16_t key, int8_t first, int8_t count, int8_t defaultValue) {
    return VPrefGetIntByStrList(section, GetStringFor(key), kPrefWordsList, first, count, defaultValue, false);
}

void PutWord(const char* section, int16_t key, int8_t value, int8_t first) {
    VPrefSetIntByStrList(section, GetStringFor(key), kPrefWordsList, value, first);
}

}  // namespace

bool ReadCCPDVariables() {
    VPrefGetString(gDefaultGroup, GetStringFor(kKeyClipboardFileName), gClipboardFileName, 31, nullptr, false);
    if (gClipboardFileName[0] == '\0') {
        VStrListSpec name(kPrefFoldersList, kClipboardFileItem);
        const char* text = name.GetMsgString();
        toolkit::clearStatus(gClient);
        if (text) {
            std::strncpy(gClipboardFileName, text, sizeof gClipboardFileName - 1);
            gClipboardFileName[sizeof gClipboardFileName - 1] = '\0';
        }
    }
    if (!ReadFolder(kKeyClipboardPathName, &gClipboardPathName)) {
        gClipboardPathName.predefined = true;
        gClipboardPathName.folder = kLaunchFolder;
        gClipboardPathName.path = "";
    }
    return true;
}

bool WriteCCPDVariables() {
    VPrefSetString(gDefaultGroup, GetStringFor(kKeyClipboardFileName), gClipboardFileName);
    WriteFolder(kKeyClipboardPathName, gClipboardPathName);
    return true;
}

void ReadTextPreferences() {
    gTextPrefUseFastRendering = VPrefGetInt(gSystemGroup, "FastTextMeasure", 1, false) != 0;
}

void GetAllPreferences(UAppCreate* create) {
    ReadCCPDVariables();

    tagRECT frame;
    frame.top = GetShort(gSystemGroup, kKeyAppTop, 0);
    frame.left = GetShort(gSystemGroup, kKeyAppLeft, 0);
    frame.bottom = GetShort(gSystemGroup, kKeyAppBottom, 0);
    frame.right = GetShort(gSystemGroup, kKeyAppRight, 0);
    if (create) create->frame = URect{frame.left, frame.top, frame.right, frame.bottom};
    gSaveAppRect = frame;
    gAppRect = tagRECT{};

    gPaletteLocation.y = GetShort(gSystemGroup, kKeyPaletteTop, 20);
    gPaletteLocation.x = GetShort(gSystemGroup, kKeyPaletteLeft, 20);
    gSavePaletteLocation = gPaletteLocation;
    gForcedPaletteSavePt.y = GetShort(gSystemGroup, kKeyPaletteLockedTop, 20);
    gForcedPaletteSavePt.x = GetShort(gSystemGroup, kKeyPaletteLockedLeft, 20);

    gMinWinSize.y = GetShort(gDefaultGroup, kKeyMinWindowSizeY, 160);
    gMinWinSize.x = GetShort(gDefaultGroup, kKeyMinWindowSizeX, 340);

    // The window's mode is kept under "MakeBackup" of the system section:
    // "Normal", "Iconized" or "Zoomed".
    int mode = GetWord(gSystemGroup, kKeyMakeBackup, kModeWords, 3, 1) - 1;
    if (mode < 0 || mode > 2) mode = 0;

    gForcePalette2Screen = false;
    gMovePaletteWithApp = false;

    gImgDisplayInfo.displayPictures = GetFlag(kKeyDisplayPictures);
    gImgDisplayInfo.usePenPatterns = GetFlag(kKeyDisplayPenPatterns);
    gImgDisplayInfo.printPatternsAt72DPI = GetFlag(kKeyPrintPatternsAt72DPI);
    gUseMaxPrinterRes = GetFlag(kKeyUseMaxPrinterResolution);

    gWhatDC2UseForMeasure = GetWord(gSystemGroup, kKeyMeasurementType, kMeasureWords, 3, 2);

    gImgDisplayInfo.paintImageLevel = static_cast<uint8_t>(GetWord(gDefaultGroup, kKeyImgDisplayType, kPaintWords, 3, 1));
    gImgDisplayInfo.pastePreference = static_cast<uint8_t>(GetWord(gDefaultGroup, kKeyPreferedPasteImg, kImageWords, 2, 1));
    gImgDisplayInfo.copyPreference = static_cast<uint8_t>(GetWord(gDefaultGroup, kKeyPreferedCopyImg, kImageWords, 2, 1));

    if (!ReadFolder(kKeyDefaultPathName, &gDefaultPathName)) {
        gDefaultPathName.predefined = false;
        gDefaultPathName.folder = 0;
        gDefaultPathName.path = "";
    }

    gDefaultPaletteTool = 0;

    // A start iconized or zoomed by the show command wins over the file.
    if (gAppMode == 0) gAppMode = static_cast<uint8_t>(mode);
    if (create) {
        if (gAppMode == 1) create->flags |= uappflag::Iconized;
        if (gAppMode == 2) create->flags |= uappflag::Zoomed;
    }

    ReadTextPreferences();
}

void SaveAllPreferences() {
    WriteCCPDVariables();
    SaveRecentFonts();

    PutInt(gSystemGroup, kKeyAppTop, gSaveAppRect.top);
    PutInt(gSystemGroup, kKeyAppLeft, gSaveAppRect.left);
    PutInt(gSystemGroup, kKeyAppBottom, gSaveAppRect.bottom);
    PutInt(gSystemGroup, kKeyAppRight, gSaveAppRect.right);
    // The mode is written as its word, so that it reads back as the same.
    PutWord(gSystemGroup, kKeyMakeBackup, static_cast<int8_t>(gAppMode + 1), kModeWords);
    PutInt(gSystemGroup, kKeyPaletteTop, gSavePaletteLocation.y);
    PutInt(gSystemGroup, kKeyPaletteLeft, gSavePaletteLocation.x);
    PutInt(gSystemGroup, kKeyPaletteLockedTop, gForcedPaletteSavePt.y);
    PutInt(gSystemGroup, kKeyPaletteLockedLeft, gForcedPaletteSavePt.x);

    // The notecard size always goes back as it was first given.
    PutInt(gDefaultGroup, kKeyMinWindowSizeY, 160);
    PutInt(gDefaultGroup, kKeyMinWindowSizeX, 340);
    PutFlag(kKeyKeepPaletteOnScreen, gForcePalette2Screen);
    PutFlag(kKeyLockPaletteToAppWindow, gMovePaletteWithApp);
    PutFlag(kKeyDisplayPictures, gImgDisplayInfo.displayPictures);
    PutFlag(kKeyDisplayPenPatterns, gImgDisplayInfo.usePenPatterns);
    PutFlag(kKeyPrintPatternsAt72DPI, gImgDisplayInfo.printPatternsAt72DPI);
    PutFlag(kKeyUseMaxPrinterResolution, gUseMaxPrinterRes);

    PutWord(gSystemGroup, kKeyMeasurementType, static_cast<int8_t>(gWhatDC2UseForMeasure), kMeasureWords);
    PutWord(gDefaultGroup, kKeyImgDisplayType, static_cast<int8_t>(gImgDisplayInfo.paintImageLevel), kPaintWords);
    PutWord(gDefaultGroup, kKeyPreferedPasteImg, static_cast<int8_t>(gImgDisplayInfo.pastePreference), kImageWords);
    PutWord(gDefaultGroup, kKeyPreferedCopyImg, static_cast<int8_t>(gImgDisplayInfo.copyPreference), kImageWords);

    // The default folder is only ever cleared here: a folder that did not
    // exist at start-up leaves no path behind.
    if (!gDefaultPathName.predefined && gDefaultPathName.path.Length() == 0)
        VPrefSetString(gDefaultGroup, GetStringFor(kKeyDefaultPathName), "");
}

int16_t GetDefaultTool() { return gDefaultPaletteTool >= 0 && gDefaultPaletteTool <= 15 ? gDefaultPaletteTool : 0; }

void SetDefaultTool(int16_t) {}
