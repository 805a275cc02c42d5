// What the object sizer hands the resize command: which corner stayed, how
// the tracked symbol's rectangle (or a palette line's ends) changed, and
// whether the drag went past the fixed corner.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

struct tyResizeStruct {
    uint8_t fixedH;      // 0 left, 1 right
    uint8_t fixedV;      // 0 top, 1 bottom
    uint8_t penSize;
    uint8_t flippedV;    // the dragged corner ended on the other side of the fixed one
    uint8_t flippedH;
    int16_t object;      // the symbol resized
    QDRect oldRect, newRect;
    int16_t oldHeight, oldWidth;  // from the fixed to the moving point before the drag
    int16_t newHeight, newWidth;  // of the tracked rectangle
    QDPoint oldStart, oldEnd, newStart, newEnd;  // a palette line's, in the order of the old ones
};
