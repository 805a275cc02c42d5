// A dense array: deleting an item moves every later item down by one, so
// the items in use are always the low bound up to the count.
#pragma once

#include <cstdint>

#include "framework/Array.h"

class VListArray : public VArray {
public:
    void IListArray(uint16_t itemSize, int16_t initialSlots);

    void DeleteItem(int16_t index) override;
    // The count: the last index in use when the low bound is 1.
    int32_t GetHighBound() override;
    void CompactArray() override;
};
