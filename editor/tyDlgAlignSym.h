// How the selected symbols are to be aligned: by their left edges, centres
// or right edges, or by their top edges, middles or bottom edges.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct tyDlgAlignSym {
    uint8_t alignVertically;    // 1: top, middle or bottom
    uint8_t alignHorizontally;  // 1: left, centre or right
    int16_t horizontalChoice;   // -1 left edges, 0 centres, 1 right edges
    int16_t verticalChoice;     // -1 top edges, 0 middles, 1 bottom edges
    int16_t selectedChoice;     // the dialog's working value, 1 to 6
    uint8_t reserved[8];        // kept as they are
};
#pragma pack(pop)
static_assert(sizeof(tyDlgAlignSym) == 16);
