// The current text attributes: what the Text menus show checked and what the
// text commands apply. The chart window's menu set-up fills them from the
// selected symbols or the document defaults.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class FontMapper;
class VArray;
struct tagUEtxtMultifontAttrs;

// Validity bits: which fields hold a value the text commands may apply.
inline constexpr uint16_t kFontInfoFaceName = 0x01, kFontInfoFontNumber = 0x02, kFontInfoSize = 0x04,
                          kFontInfoJust = 0x08, kFontInfoStyle = 0x10, kFontInfoBackground = 0x20,
                          kFontInfoColorNumber = 0x40, kFontInfoRGB = 0x80;

inline constexpr int kFontInfoNameSize = 33;

struct tyCurrentFontInfo {
    uint16_t mask;
    uint8_t fromText;             // 1 when taken from a text
    char faceName[kFontInfoNameSize];
    int16_t fontNumber;
    int16_t size;
    int16_t justification;        // 0 left, 1 centred, -1 right
    uint8_t style;                // face bits
    uint8_t background;           // 1 transparent, 2 white
    int32_t colorNumber;          // 1 to 8
    QDRGBColor color;
    // Set when the style is a complete face (the font dialog's), to be set
    // as it stands; clear when it names the face bits to toggle, 0 for plain.
    uint8_t wholeFace;
};

extern tyCurrentFontInfo gCurrentFontInfo;
// The recent fonts, null until the list is made.
extern VArray* gRecentFontList;

// Takes the common attributes a text world reported for a range (its change
// mask naming what is common): face name and number, size and style (bold,
// italic, underline and outline) when the font group is given, marking the
// attributes as taken from a text; the document colour and its components
// when the colour is given.
void SetupCurrentFontInfo(FontMapper* table, const tagUEtxtMultifontAttrs& attrs);
