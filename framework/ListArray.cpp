#include "framework/ListArray.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"

void VListArray::IListArray(uint16_t itemSize, int16_t initialSlots) {
    IArray(itemSize, initialSlots, 3);
}

void VListArray::DeleteItem(int16_t index) {
    VArray::DeleteItem(index);
    CompactArray();
}

int32_t VListArray::GetHighBound() { return static_cast<int32_t>(fCount); }

void VListArray::CompactArray() {
    uint32_t saved = GetLockState();
    ProtectAndPass(
        [&] {
            // j runs ahead of i to the next item in use; both only move up.
            int32_t j = fLowBound;
            for (int32_t i = fLowBound; i < fHighBound; ++i) {
                if (IsItemInUse(GetItemPtr(static_cast<int16_t>(i)))) continue;
                if (j <= i) j = i + 1;
                while (j < fHighBound && !IsItemInUse(GetItemPtr(static_cast<int16_t>(j)))) ++j;
                if (j >= fHighBound) break;
                void* from = GetItemPtr(static_cast<int16_t>(j));
                void* to = GetItemPtr(static_cast<int16_t>(i));
                UDBLKCOPY(gClient, to, from, fItemSize);
                // The vacated slot keeps no copy of what it held: a list of
                // objects must not answer a pointer the list no longer holds.
                std::memset(from, 0, fItemSize);
                SetItemInUse(from, false);
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
}
