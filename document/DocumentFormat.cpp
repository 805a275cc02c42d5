/*
 * Rewrites the ten palette bytes in place, between a counted list and flags; a second
 * ConvertToOurPalSel in a row would find a count of 0 and clear the selection.
 */
#include "document/DocumentFormat.h"

#include <cstring>

#include "document/OMDefaultRec.h"

void ConvertToOurPalSel(OMDefaultRec* defaults) {
    uint8_t* stored = defaults->paletteSelection;
    uint8_t list[10];
    std::memcpy(list, stored, sizeof list);
    std::memset(stored, 0, sizeof list);
    // A larger count is cut to 8, so list[1 + i] stops short of the count byte.
    int count = list[9] < docformat::kPaletteColours ? list[9] : docformat::kPaletteColours;
    for (int i = 0; i < count; ++i) {
        uint8_t colour = list[1 + i];
        // 9 addresses the byte after the eight flags, which is set anyway.
        if (colour >= 1 && colour <= 9) stored[colour - 1] = 1;
    }
    stored[8] = 1;
}

void ConvertFromOurPalSel(OMDefaultRec* defaults) {
    uint8_t* flags = defaults->paletteSelection;
    uint8_t list[10] = {};
    uint8_t count = 0;
    // Flags set for colours 2 and 5 give the bytes 0 2 5 0 0 0 0 0 0 2.
    for (int colour = 1; colour <= docformat::kPaletteColours; ++colour)
        if (flags[colour - 1] != 0) list[1 + count++] = static_cast<uint8_t>(colour);
    list[9] = count;
    std::memcpy(flags, list, sizeof list);
}
