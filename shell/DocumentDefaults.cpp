#include "shell/DocumentDefaults.h"

#include "document/LineAttributes.h"
#include "document/OMDefaultRec.h"
#include "shell/Preferences.h"

namespace {

int16_t inRange(int16_t value, int16_t low, int16_t high, int16_t defaultValue) {
    return value >= low && value <= high ? value : defaultValue;
}

// An integer key as a 16-bit number: a value too large for 16 bits counts as
// out of range rather than wrapping into it.
int16_t GetShortKey(int16_t key, int16_t defaultValue) {
    int32_t value = VPrefGetInt(gDocumentGroup, GetStringFor(key), defaultValue, true);
    return value >= INT16_MIN && value <= INT16_MAX ? static_cast<int16_t>(value) : INT16_MIN;
}

bool GetBoolKey(int16_t key, bool defaultValue) {
    return VPrefGetBool(gDocumentGroup, GetStringFor(key), defaultValue ? 1 : 0, true);
}

// The position of the key's word in the list; when the list cannot be
// loaded, the key's plain integer as it was read.
int8_t GetWordKey(int16_t key, int32_t list, int8_t first, int8_t count, int8_t defaultValue) {
    return VPrefGetIntByStrList(gDocumentGroup, GetStringFor(key), list, first, count, defaultValue, true);
}

}  // namespace

int16_t TranslatePenSize(int16_t value, int16_t defaultValue) {
    switch (value) {
        case 0:
        case 1: return 1;
        case 2: return 3;
        case 3: return 7;
        case 4: return 15;
        default:
            return defaultValue >= 0 && defaultValue <= 4 ? TranslatePenSize(defaultValue, 1) : 1;
    }
}

int16_t ValidateFontSize(int16_t value, int16_t defaultValue) { return inRange(value, 0, 128, defaultValue); }
int16_t ValidateConnType(int16_t value, int16_t defaultValue) { return inRange(value, 1, 12, defaultValue); }
int16_t ValidateFillPat(int16_t value, int16_t defaultValue) { return inRange(value, 0, 35, defaultValue); }
int16_t ValidatePenPat(int16_t value, int16_t defaultValue) { return inRange(value, 0, 35, defaultValue); }

void SetupDocumentDefaults(OMDefaultRec* d) {
    if (!d) return;
    // The thickness is the value's low byte.
    const int32_t thickness = VPrefGetInt(gDocumentGroup, GetStringFor(kKeyPenThickness), 1, true);
    uint8_t attr = static_cast<uint8_t>(TranslatePenSize(static_cast<int16_t>(thickness & 0xFF), 1));
    if (GetBoolKey(kKeyDashedLines, false)) attr = SetDashed(attr);
    d->lineAttr = attr;
    d->pathType = static_cast<uint8_t>(ValidateConnType(GetShortKey(kKeyLineStyle, 1), 1));
    d->fillPattern = static_cast<uint8_t>(ValidateFillPat(GetShortKey(kKeyFillPattern, 2), 2));
    d->penPattern = static_cast<uint8_t>(ValidatePenPat(GetShortKey(kKeyPenPattern, 12), 12));
    d->makeBackup = GetBoolKey(kKeyMakeBackup, true);
    d->showPageBreaks = GetBoolKey(kKeyShowPgBrk, true);
    d->showGridLines = GetBoolKey(kKeyShowGridLines, true);
    d->showNumbers = 1;
    // "None", "Left", "Right", "Both", stored as 0 to 3.
    d->arrowDirection = static_cast<uint8_t>(GetWordKey(kKeyArrowDirection, kArrowWordsList, 1, 4, 3) - 1);
    // Items 2 to 9 name the document colours 1 to 8.
    d->fillColor = static_cast<uint32_t>(GetWordKey(kKeyFillColor, kColourWordsList, 2, 8, 1));
    d->penColor = static_cast<uint32_t>(GetWordKey(kKeyPenColor, kColourWordsList, 2, 8, 1));
    d->stdSizeSymbols = GetBoolKey(kKeyStdSizeSymbols, true);
    d->systemDefinedLines = GetBoolKey(kKeySystemDefinedLines, true);
    d->contextCursor = GetBoolKey(kKeyContextSensitiveCursor, true);
}

void SetupFontDefaults(OMDefaultRec* d) {
    if (!d) return;
    // The face is kept in the file for the user; new text starts in the
    // application font, number 1.
    char face[255];
    VPrefGetString(gDocumentGroup, GetStringFor(kKeyTextFont), face, sizeof face, "Arial", true);
    d->textFont = 1;
    d->fontSize = ValidateFontSize(GetShortKey(kKeyFontSize, 12), 12);
    uint8_t style = 0;
    if (GetBoolKey(kKeyTextBold, false)) style |= 1;
    if (GetBoolKey(kKeyTextItalic, false)) style |= 2;
    if (GetBoolKey(kKeyTextUnderline, false)) style |= 4;
    d->textStyle = style;
    // "Left", "Right", "Center".
    switch (GetWordKey(kKeyTextJustification, kJustifyWordsList, 1, 3, 3)) {
        case 1: d->textJustification = 0; break;
        case 2: d->textJustification = -1; break;
        default: d->textJustification = 1; break;
    }
    d->textBackground = 2;  // white
    d->textColor = 1;       // black
}
