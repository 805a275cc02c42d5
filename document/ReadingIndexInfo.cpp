/*
 * Builds the stored-to-new index table by appending and answers lookups by direct address.
 * MapIndexes keeps the entry InsertItemInPlace gives it only when its position equals the stored
 * index, so calls must come in stored order. GetNewIndex expects an index that was already mapped.
 */
#include "document/ReadingIndexInfo.h"

#include "document/RecordErrors.h"
#include "framework/Failure.h"

void ReadingIndexInfo::IReadIndexArray(int16_t lowBound) {
    fTableLow = lowBound;
    IArray(sizeof(ReadIndexEntry));
}

void ReadingIndexInfo::Initialize() {
    fLowBound = fTableLow;
    VArray::Initialize();
}

int16_t ReadingIndexInfo::FindFreeSlot() {
    int32_t next = fLowBound + Size();
    if (next < fHighBound && !IsItemInUse(ItemAddress(static_cast<int16_t>(next))))
        return static_cast<int16_t>(next);
    return VArray::FindFreeSlot();
}

int16_t ReadingIndexInfo::MoreSlots() {
    int32_t size = GetHighBound() - GetLowBound();
    // With bounds 1 and 9, the 8 slots grow by 16, to high bound 25.
    return Resize(GetHighBound() + (size > 16 ? size : 16));
}

void ReadingIndexInfo::MapIndexes(int16_t stored, int16_t newSlot) {
    int16_t entry = InsertItemInPlace();
    if (entry != stored) {
        DeleteItem(entry);
        Failure(kReadIndexMismatch, 1);
    }
    ReadIndexEntry* info = GetMapInfo(entry);
    info->stored = stored;
    info->newIndex = newSlot;
}

ReadIndexEntry* ReadingIndexInfo::GetMapInfo(int16_t index) {
    return static_cast<ReadIndexEntry*>(ItemAddress(index));
}

int16_t ReadingIndexInfo::GetNewIndex(int16_t stored) { return GetMapInfo(stored)->newIndex; }
