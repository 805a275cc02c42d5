// The program's INI file, "VLT.INI": the accessors through which every key is
// read and written, the key names (items of string list 406) and the settings
// the file fills. No accessor raises a failure: a missing file, a missing key
// or an unreadable value gives the default and, where asked, writes the
// default back; a failed write is ignored.
#pragma once

#include <cstdint>

extern const char* const gINIFileName;    // "VLT.INI"
extern const char* const gSystemGroup;    // "VLTSystemUseOnly"
extern const char* const gDefaultGroup;   // "VLTDefaults"
extern const char* const gDocumentGroup;  // "VLTDocumentDefaults"
extern const char* const gStringTRUE;
extern const char* const gStringFALSE;

// Which context text is measured with: 1 quick (the screen), 2 a virtual
// printer, 3 the printer.
extern int16_t gWhatDC2UseForMeasure;

// "Use pen patterns": pens draw their patterns (off: every pen is solid).
// One of the picture and pattern settings (gImgDisplayInfo).
extern bool& gDisplayPenPatterns;
// "Print patterns at 72 dots per inch": patterns are enlarged on printers of
// a multiple of the screen's resolution instead of printing at device size.
// One of the picture and pattern settings (gImgDisplayInfo).
extern bool& gPrintPatternsAt72DPI;

// String lists of the INI file's words and key names.
inline constexpr int32_t kPrefWordsList = 400;
inline constexpr int32_t kPrefFoldersList = 401;
inline constexpr int32_t kArrowWordsList = 402;      // "None", "Left", "Right", "Both"
inline constexpr int32_t kJustifyWordsList = 403;    // "Left", "Right", "Center", ...
inline constexpr int32_t kColourWordsList = 404;     // items 2-9: "Black" ... "Yellow"
inline constexpr int32_t kPrefKeyList = 406;

// Key names: their item numbers in list 406.
enum PrefKey : int16_t {
    kKeyAppTop = 1, kKeyAppLeft, kKeyAppBottom, kKeyAppRight,
    kKeyPaletteTop, kKeyPaletteLeft, kKeyPaletteLockedTop, kKeyPaletteLockedLeft,
    kKeyMinWindowSizeY, kKeyMinWindowSizeX, kKeyKeepPaletteOnScreen, kKeyLockPaletteToAppWindow,
    kKeyDisplayPictures, kKeyDisplayPenPatterns, kKeyPrintPatternsAt72DPI,
    kKeyUseMaxPrinterResolution, kKeyMeasurementType, kKeyImgDisplayType,
    kKeyAppMode,  // listed, never read or written
    kKeyPreferedPasteImg, kKeyPreferedCopyImg, kKeyDefaultPathName, kKeyClipboardFileName,
    kKeyClipboardPathName, kKeyMakeBackup, kKeyPenThickness, kKeyDashedLines, kKeyLineStyle,
    kKeyFillPattern, kKeyPenPattern, kKeyShowPgBrk, kKeyShowGridLines, kKeyArrowDirection,
    kKeyFillColor, kKeyPenColor, kKeyStdSizeSymbols, kKeySystemDefinedLines,
    kKeyDuplicateFileName, kKeyDuplicatePathName,  // listed, never read or written
    kKeyContextSensitiveCursor, kKeyTextFont, kKeyFontSize, kKeyTextBold, kKeyTextItalic,
    kKeyTextUnderline,
    kKeyCopyStyle, kKeyDuplicateStyle,  // listed, never read or written
    kKeyTextJustification,
};

// Key name n of list 406 in one shared buffer, valid until the next call;
// empty when the list cannot be read.
const char* GetStringFor(int16_t n);

int32_t VPrefGetInt(const char* section, const char* key, int32_t defaultValue,
                    bool writeIfMissing);
void VPrefSetInt(const char* section, const char* key, int32_t value);

// "TRUE" or "FALSE" in any case; anything else counts as missing.
bool VPrefGetBool(const char* section, const char* key, uint32_t defaultValue,
                  bool writeIfMissing);
void VPrefSetBool(const char* section, const char* key, uint32_t value);

// Reads at most size - 1 characters. A missing key with a default gives the
// default (written back when asked); without one the buffer is left empty.
// Answers the length in the buffer.
int32_t VPrefGetString(const char* section, const char* key, char* buffer, int32_t size,
                       const char* defaultValue, bool writeIfMissing);
void VPrefSetString(const char* section, const char* key, const char* text);

// The 1-based position of the stored word among items first .. first +
// count - 1 of the string list, compared without regard to case. No match or
// no key gives the default (its word written back when asked). When an item
// of the list cannot be loaded, the key is read as a plain integer instead.
int8_t VPrefGetIntByStrList(const char* section, const char* key, int32_t listId, int8_t first,
                            int8_t count, int8_t defaultValue, bool writeIfMissing);
// Writes item first + value - 1 of the list, or the integer value - 1 when that
// item cannot be loaded.
void VPrefSetIntByStrList(const char* section, const char* key, int32_t listId, int8_t value,
                          int8_t first);
