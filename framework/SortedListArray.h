// A dense array kept in the order of a compare procedure.
#pragma once

#include <cstdint>

#include "framework/ListArray.h"

// Compares an item with a key: negative when the item sorts before the key,
// 0 when equal, positive when after.
using VCompareProc = int8_t (*)(void* item, intptr_t key);

class VSortedListArray : public VListArray {
public:
    VCompareProc fCompare = nullptr;

    void ISortedListArray(VCompareProc compare, uint16_t itemSize, int16_t initialSlots);

    // The index of an item equal to the key, found by halving; -1 when none.
    virtual int16_t FindSortedItem(intptr_t key);
    // Inserts a zeroed item at the key's place, after any equal items, and
    // answers its index; the caller fills it in.
    virtual int16_t SortedInsertItem(intptr_t key);
    // Inserts a zeroed item at position (-2 the low bound, -1 the end),
    // moving the items from there up by one; answers its index.
    virtual int16_t InsertItemIn(int16_t position);

private:
    int8_t Compare(int32_t index, intptr_t key);
};
