// The font-number substitution table of a document's font table: after a
// document was read, which stored font numbers its style runs must trade for
// which numbers of the table. Numbers are 16-bit, as the runs keep them.
#pragma once

#include <cstdint>

#include "framework/SortedListArray.h"

class FontMapper;

struct NumMapStruct {
    int16_t inUse;
    int16_t storedNumber;
    int16_t substitute;
};

class FontNumMapper : public VSortedListArray {
public:
    FontMapper* fFontMapper = nullptr;

    // An empty table for the font table, three first slots.
    void IFontNumMapper(FontMapper* table);

    // Sets the substitute of the stored number, adding it in order when it
    // has none yet. False only when no item could be had.
    bool MapNumbers(int16_t storedNumber, int16_t substitute);
    // The substitute of the stored number, or the number itself.
    int16_t GetSubstitute(int16_t storedNumber);
    NumMapStruct* GetMapPtr(int16_t index);
};
