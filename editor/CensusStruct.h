// The census of a drawing's current selection: how many lines, text symbols,
// palette lines and objects are selected, and for each attribute the menus
// show whether the selected items agree on one value. Kept in the drawing
// record; recounted whenever the selection changes.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

struct OMDwgRec;

struct tyCensusStruct {
    OMDwgRec* drawing;            // the drawing last counted
    int16_t linesSelected;        // each selected connecting line once
    int16_t textSymbolsSelected;  // selected objects other than palette lines and pictures
    int16_t paletteLinesSelected;
    int16_t symbolsSelected;      // all selected objects
    int16_t font;                 // of the first style run
    int16_t size;
    uint8_t bold, plain, italic, underline, outline, shadow, condense, extend;
    int16_t justification;
    QDRGBColor textColor;
    uint8_t textBackground;
    uint8_t penPattern;
    uint32_t penColor;
    uint8_t fillPattern;
    uint32_t fillColor;
    uint32_t linePath;
    uint32_t arrowDirection;
    uint8_t thickness;
    uint32_t boundTextStyle;
    uint8_t dashed;
    uint8_t curved;
    uint8_t notecardState;        // 1 open, 2 has a notecard not open, 4 none
    uint16_t textUniform;         // bit set while all examined items agree
    uint16_t graphicUniform;
    uint16_t textSeen;            // bit set once an item carrying it was examined
    uint16_t graphicSeen;
};
