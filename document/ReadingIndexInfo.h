// A table that maps indexes as they were stored to the slots the records
// took when they were read back: entry s holds stored index s and its new
// slot. The table's low bound is that of the array it serves, and its entries
// run consecutively from there in the order the records were read.
#pragma once

#include <cstdint>

#include "framework/Array.h"

struct ReadIndexEntry {
    uint8_t inUse;
    uint8_t spare;
    int16_t stored;
    int16_t newIndex;
};

// Final, and its own steps reach its entries without virtual calls: the
// table takes an entry for every record read.
class ReadingIndexInfo final : public VArray {
public:
    void IReadIndexArray(int16_t lowBound);
    void Initialize() override;
    // Entries are only ever added after the last one: the next free slot is
    // the one after them, found without a search from the low bound (which
    // would make reading n records cost n * n).
    int16_t FindFreeSlot() override;
    // The table grows by doubling: it is filled one entry at a time while a
    // whole array is read.
    int16_t MoreSlots() override;

    // Adds the next entry, which must be the stored index's own; any other
    // entry would hand this record's slot to another stored index, so that
    // fails with error 100, message 1, and the table is left as it was.
    void MapIndexes(int16_t stored, int16_t newSlot);
    ReadIndexEntry* GetMapInfo(int16_t index);
    int16_t GetNewIndex(int16_t stored);

private:
    int16_t fTableLow = 1;
};
