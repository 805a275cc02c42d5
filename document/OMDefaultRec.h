// The document's settings and the attributes that new objects take: one
// zero-filled movable block of 286 bytes owned by the document root. The block
// is the record's file image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/QDTypes.h"

#pragma pack(push, 2)
struct OMDefaultRec {
    uint8_t showRulers;
    uint8_t snapToGrid;
    uint8_t landscape;            // 1 when the page is at least as wide as high
    uint8_t reserved1;
    uint8_t systemDefinedLines;
    uint8_t stdSizeSymbols;
    uint8_t arrowDirection;       // 0 none, 1 left, 2 right, 3 both
    uint8_t reserved2;
    uint8_t fillPattern;
    uint8_t penPattern;
    uint8_t lineAttr;             // line-attribute byte of new lines and outlines
    uint8_t reserved3;
    uint8_t showNumbers;          // symbols show their numbers only while set
    uint8_t reserved4[2];
    uint8_t makeBackup;           // keep a backup copy when saving
    uint8_t reserved5;
    uint8_t pathType;             // line path type of new connections
    uint8_t bindStyle;            // text binding style of new connection ends
    uint8_t showPageBreaks;
    uint8_t showGridLines;
    uint8_t shadowAll;
    uint8_t textStyle;            // style bits of new text
    uint8_t reserved6;
    int16_t stdWidth, stdHeight;  // standard symbol size in pixels
    int16_t gridH, gridV;         // grid step in pixels
    int16_t textJustification;    // 0 left, 1 centred, -1 right
    int16_t textFont;             // font number of new text
    uint32_t fillColor;
    uint32_t penColor;
    int16_t reserved7[2];
    int16_t dpiV, dpiH;
    QDRect pageRect;
    QDRect paperRect;
    uint8_t reserved8[96];        // kept unswapped
    uint8_t gridSpacingH[10];     // 80-bit extended reals, in memory order
    uint8_t gridSpacingV[10];
    uint8_t gridUnits;            // 1 inches, 2 centimetres, other pixels
    uint8_t textBackground;       // 1 transparent, 2 white
    uint8_t reserved9;
    uint8_t reserved10;
    uint32_t textColor;
    uint8_t copyPicturesInColor;
    uint8_t contextCursor;
    // A pair for each kind of title (the first for a nonzero kind, the second
    // for kind 0): the title is the symbol's number rather than its text; the
    // user asked for the title.
    uint8_t titleStyle[4];
    uint8_t reserved11;
    uint8_t reserved12[2];
    uint8_t lineDistance;         // distance of routed legs from the symbols
    int16_t fontSize;
    uint32_t reserved13;
    uint8_t reserved14[4];        // the first of three words cleared on the first write
    uint32_t reserved15[2];
    uint8_t reserved16[4];
    uint32_t reserved17[2];
    // In memory one flag per document colour 1 to 8 and a ninth byte that is
    // always 1; the file holds the same ten bytes as a list.
    uint8_t paletteSelection[10];
    char fontTableTag[4];         // "FONT" when a Macintosh font table follows
    uint32_t fontTableOffset;
    uint32_t fontTableLength;
    uint8_t reserved18[4];
    uint8_t reserved19[2];        // cleared after reading
    uint32_t windowsBlockOffset;
    uint32_t windowsBlockUsed;    // 12 when the Windows block was written
    char windowsBlockMark[2];     // 'M', 'W' when the Windows block was written
    int16_t reserved20[8];
};
#pragma pack(pop)

static_assert(sizeof(OMDefaultRec) == 286);
static_assert(offsetof(OMDefaultRec, lineAttr) == 10);
static_assert(offsetof(OMDefaultRec, showNumbers) == 12);
static_assert(offsetof(OMDefaultRec, pathType) == 17);
static_assert(offsetof(OMDefaultRec, textStyle) == 22);
static_assert(offsetof(OMDefaultRec, textJustification) == 32);
static_assert(offsetof(OMDefaultRec, fillColor) == 36);
static_assert(offsetof(OMDefaultRec, pageRect) == 52);
static_assert(offsetof(OMDefaultRec, gridSpacingH) == 164);
static_assert(offsetof(OMDefaultRec, textBackground) == 185);
static_assert(offsetof(OMDefaultRec, textColor) == 188);
static_assert(offsetof(OMDefaultRec, contextCursor) == 193);
static_assert(offsetof(OMDefaultRec, lineDistance) == 201);
static_assert(offsetof(OMDefaultRec, fontSize) == 202);
static_assert(offsetof(OMDefaultRec, paletteSelection) == 232);
static_assert(offsetof(OMDefaultRec, fontTableOffset) == 246);
static_assert(offsetof(OMDefaultRec, windowsBlockOffset) == 260);
static_assert(offsetof(OMDefaultRec, windowsBlockMark) == 268);

inline constexpr unsigned char kOMDefaultRecConvertStr[] = {
    'b', 24, 'd', 6, 'l', 2, 'd', 12, 'b', 96, 'X', 2, 'b', 4, 'l', 1, 'b', 10, 'd', 1,
    'l', 1,  'b', 4, 'l', 2, 'b', 4,  'l', 2,  'b', 14, 'l', 2, 'b', 6, 'l', 2,  'd', 9, 0, 0};

inline constexpr uint32_t kDefaultsBlockSize = sizeof(OMDefaultRec);
