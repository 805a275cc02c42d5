/*
 * Finds and inserts items by halving the range between the low bound and the last item, as ordered
 * by the compare procedure. An insertion first settles the position and then has InsertItemIn open
 * a gap there. The caller must fill the new item so that it fits the order, because later searches
 * rely on it.
 */
#include "framework/SortedListArray.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"

void VSortedListArray::ISortedListArray(VCompareProc compare, uint16_t itemSize,
                                        int16_t initialSlots) {
    fCompare = compare;
    IListArray(itemSize, initialSlots);
}

int8_t VSortedListArray::Compare(int32_t index, intptr_t key) {
    return fCompare(GetItemPtr(static_cast<int16_t>(index)), key);
}

int16_t VSortedListArray::FindSortedItem(intptr_t key) {
    FailNIL(reinterpret_cast<const void*>(fCompare));
    // With no items hi would start below lo, and the loop ends only on a hit or when the two meet.
    if (fCount == 0) return -1;
    uint32_t saved = GetLockState();
    int16_t found = -1;
    ProtectAndPass(
        [&] {
            int32_t lo = fLowBound;
            int32_t hi = fLowBound + static_cast<int32_t>(fCount) - 1;
            bool hit = false;
            // Among several equal items the hit may be any of them, not necessarily the first.
            while (lo != hi && !hit) {
                int32_t half = (hi - lo) / 2;
                int32_t mid = lo + half;
                int8_t r = Compare(mid, key);
                if (r > 0) {
                    hi = mid;
                } else if (r == 0) {
                    hit = true;
                    found = static_cast<int16_t>(mid);
                } else {
                    // With two items left half is 0 and mid equals lo, so lo must step by one or
                    // the loop would never end.
                    lo = half != 0 ? mid : lo + 1;
                }
            }
            if (!hit && Compare(lo, key) == 0) found = static_cast<int16_t>(lo);
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return found;
}

int16_t VSortedListArray::SortedInsertItem(intptr_t key) {
    FailNIL(reinterpret_cast<const void*>(fCompare));
    if (fCount == 0) return InsertItem();
    uint32_t saved = GetLockState();
    int16_t index = -1;
    ProtectAndPass(
        [&] {
            int32_t lo = fLowBound;
            int32_t hi = fLowBound + static_cast<int32_t>(fCount) - 1;
            while (lo != hi) {
                int32_t half = (hi - lo) / 2;
                int32_t mid = lo + half;
                if (Compare(mid, key) <= 0)
                    lo = half != 0 ? mid : lo + 1;
                else
                    hi = mid;
            }
            // For items 10, 20, 20, 30 from low bound 1 and key 20, lo goes 2, 3, 4. As 30 sorts
            // after the key, the position is 4, behind both equal items.
            int32_t position = Compare(lo, key) <= 0 ? lo + 1 : lo;
            index = InsertItemIn(static_cast<int16_t>(position));
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return index;
}

int16_t VSortedListArray::InsertItemIn(int16_t position) {
    // A position below the low bound is refused before anything is inserted.
    if (position != -1 && position != -2 && position < fLowBound) Failure(kArrayBadIndex, 1);
    uint32_t saved = GetLockState();
    int16_t index = -1;
    ProtectAndPass(
        [&] {
            int16_t added = InsertItem();
            int32_t target = position == -2 ? fLowBound : position == -1 ? added : position;
            // A target at or past the new end needs no moves, so a position that is too high
            // simply appends.
            if (target >= added) {
                index = added;
                return;
            }
            // Runs from the top down so that no item is overwritten before it is copied: with
            // added 4 and target 2, item 3 goes to 4, then item 2 to 3.
            for (int32_t i = added - 1; i >= target; --i) {
                void* from = GetItemPtr(static_cast<int16_t>(i));
                void* to = GetItemPtr(static_cast<int16_t>(i + 1));
                UDBLKCOPY(gClient, to, from, fItemSize);
            }
            void* item = GetItemPtr(static_cast<int16_t>(target));
            // Cleared, so that the new item never shares what its former
            // occupant owns.
            std::memset(item, 0, fItemSize);
            // The clearing wiped the whole slot, so the in-use mark has to be set after it.
            SetItemInUse(item, true);
            PostAllocItem(static_cast<int16_t>(target), item);
            index = static_cast<int16_t>(target);
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return index;
}
