#include "framework/Array.h"

#include <algorithm>
#include <cstring>

#include "framework/Failure.h"

void VArray::IArray(uint16_t itemSize) { IArray(itemSize, 0, 3); }

void VArray::IArray(uint16_t itemSize, int16_t initialSlots, uint16_t growth) {
    fItemSize = itemSize;
    fInitialSlots = initialSlots;
    fGrowth = growth;
    fLowBound = 1;
    Initialize();
}

void VArray::Initialize() {
    fCount = 0;
    fHighBound = 0;
    fFreeFrom = fLowBound;
    fReleased = true;
    fNumSegs = 0;
    fSlotsPerSeg = kSlotsPerSeg;
    VMemClearSeg(&fSegs[0]);
    VMemClearSeg(&fSegs[1]);
    ProtectAndPass([&] { Resize(fLowBound + fInitialSlots); },
                   [&] {
                       VMemFreeSeg(&fSegs[0]);
                       VMemFreeSeg(&fSegs[1]);
                       fNumSegs = 0;
                       fHighBound = 0;
                   });
}

void VArray::Free() {
    // Whatever happens to the blocks, the object goes.
    Protect(
        [&] {
            PhysUnlockItems();
            VMemFreeSeg(&fSegs[0]);
            VMemFreeSeg(&fSegs[1]);
        },
        [&](TryHandler& h) { h.propagate = false; });
    fNumSegs = 0;
    VObject::Free();
}

int16_t VArray::InsertItem() {
    uint32_t saved = GetLockState();
    // A full array refuses before anything is touched, lock state included.
    if (fCount >= static_cast<uint32_t>(kMaxItems)) Failure(kArrayFull, 0);
    PhysUnlockItems();
    if (static_cast<int64_t>(fCount) >= static_cast<int64_t>(fHighBound) - fLowBound) MoreSlots();
    int16_t index = FindFreeSlot();
    if (index < 0) {
        // Growth stops at the last 16-bit index.
        SetLockState(saved);
        Failure(kArrayFull, 0);
    }
    void* item = GetItemPtr(index);
    std::memset(item, 0, fItemSize);
    SetItemInUse(item, true);
    PostAllocItem(index, item);
    ++fCount;
    // The first free slot was just taken: the next search starts above it
    // instead of stepping over it again.
    if (index == fFreeFrom) fFreeFrom = index + 1;
    SetLockState(saved);
    return index;
}

int16_t VArray::InsertItemInPlace() {
    if (fCount >= static_cast<uint32_t>(kMaxItems) ||
        static_cast<int64_t>(fCount) >= static_cast<int64_t>(fHighBound) - fLowBound)
        return InsertItem();
    int16_t index = FindFreeSlot();
    if (index < 0) return InsertItem();
    void* item = GetItemPtr(index);
    std::memset(item, 0, fItemSize);
    SetItemInUse(item, true);
    PostAllocItem(index, item);
    ++fCount;
    if (index == fFreeFrom) fFreeFrom = index + 1;
    return index;
}


void VArray::DeleteItem(int16_t index) {
    uint32_t saved = GetLockState();
    void* item = GetItemPtr(index);
    if (IsItemInUse(item)) {
        SetItemInUse(item, false);
        --fCount;
        if (index < fFreeFrom) fFreeFrom = index;
    }
    SetLockState(saved);
}

void VArray::DeleteAllItems() {
    uint32_t saved = GetLockState();
    for (int32_t i = fLowBound; i < fHighBound;) {
        auto index = static_cast<int16_t>(i);
        if (!IsItemInUse(GetItemPtr(index))) {
            ++i;
            continue;
        }
        uint32_t before = fCount;
        DeleteItem(index);
        // A dense array has moved the next item into this slot: look again.
        if (fCount < before && IsItemInUse(GetItemPtr(index))) continue;
        ++i;
    }
    SetLockState(saved);
}

// Visits the items in use from the low bound up (or from the top down),
// stopping at the first for which visit answers true and answering its index,
// else -1. The lock state is put back on every way out.
template <class Visit>
int16_t VArray::WalkInUse(bool reversed, Visit&& visit) {
    uint32_t saved = GetLockState();
    int16_t found = -1;
    ProtectAndPass(
        [&] {
            for (int32_t i = reversed ? fHighBound - 1 : fLowBound;
                 reversed ? i >= fLowBound : i < fHighBound; reversed ? --i : ++i) {
                void* item = GetItemPtr(static_cast<int16_t>(i));
                if (IsItemInUse(item) && visit(item)) {
                    found = static_cast<int16_t>(i);
                    break;
                }
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return found;
}

bool VArray::ForEachElementIf(VArrayTestProc proc, intptr_t data) {
    return WalkInUse(false, [&](void* item) { return !proc(item, data); }) < 0;
}

void VArray::ForEachElement(VArrayProc proc, intptr_t data) {
    WalkInUse(false, [&](void* item) {
        proc(item, data);
        return false;
    });
}

void VArray::ForEachElementReversed(VArrayProc proc, intptr_t data) {
    WalkInUse(true, [&](void* item) {
        proc(item, data);
        return false;
    });
}

int16_t VArray::ForEachTil(VArrayTestProc proc, intptr_t data) {
    return WalkInUse(false, [&](void* item) { return proc(item, data); });
}

int16_t VArray::ForEachReversedTil(VArrayTestProc proc, intptr_t data) {
    return WalkInUse(true, [&](void* item) { return proc(item, data); });
}

int16_t VArray::Search(intptr_t key, VArrayTestProc match) {
    uint32_t saved = GetLockState();
    int16_t found = -1;
    for (int32_t i = fLowBound; i < fHighBound; ++i) {
        void* item = GetItemPtr(static_cast<int16_t>(i));
        if (IsItemInUse(item) && match(item, key)) {
            found = static_cast<int16_t>(i);
            break;
        }
    }
    SetLockState(saved);
    return found;
}

bool VArray::IsLocked() { return VMemIsSegLocked(&fSegs[0]) || VMemIsSegLocked(&fSegs[1]); }

void VArray::UnlockItems() { fReleased = true; }

void VArray::PhysUnlockItems() {
    VMemUnlockSeg(&fSegs[0]);
    VMemUnlockSeg(&fSegs[1]);
    fReleased = true;
}

uint32_t VArray::GetLockState() {
    uint32_t state = 0;
    if (VMemIsSegLocked(&fSegs[0])) state |= kSeg0Locked;
    if (VMemIsSegLocked(&fSegs[1])) state |= kSeg1Locked;
    if (fReleased) state |= kReleased;
    return state;
}

void VArray::SetLockState(uint32_t state) {
    const uint32_t bits[2] = {kSeg0Locked, kSeg1Locked};
    for (int b = 0; b < 2; ++b) {
        if (state & bits[b])
            VMemLockSeg(&fSegs[b]);
        else
            VMemUnlockSeg(&fSegs[b]);
    }
    fReleased = (state & kReleased) != 0;
}

void* VArray::GetItemPtr(int16_t index) { return ItemAddress(index); }

bool VArray::IsItemInUse(void* item) { return *static_cast<uint8_t*>(item) != 0; }

bool VArray::SetItemInUse(void* item, bool inUse) {
    auto* flag = static_cast<uint8_t*>(item);
    bool was = *flag != 0;
    *flag = inUse ? 1 : 0;
    return was;
}

void VArray::PostAllocItem(int16_t, void*) {}

bool VArray::PreflightSlots(int16_t n) {
    int64_t wanted = static_cast<int64_t>(fCount) + n;
    if (wanted <= static_cast<int64_t>(fHighBound) - fLowBound) return true;
    // Room past the item limit can never be had.
    if (wanted > kMaxItems) return false;
    bool ok = true;
    Protect([&] { Resize(static_cast<int32_t>(fLowBound + wanted)); },
            [&](TryHandler& h) {
                ok = false;
                h.propagate = false;
            });
    return ok;
}

int16_t VArray::FindFreeSlot() {
    // A search from a low bound above the hint (a subclass looking from a
    // place of its own) finds the first free slot there, not the lowest one,
    // and leaves the hint alone.
    const bool fromHint = fFreeFrom >= fLowBound;
    int32_t i = fromHint ? fFreeFrom : fLowBound;
    while (i < fHighBound && IsItemInUse(GetItemPtr(static_cast<int16_t>(i)))) ++i;
    if (fromHint) fFreeFrom = i;
    return i < fHighBound ? static_cast<int16_t>(i) : -1;
}

int16_t VArray::GetLowBound() { return fLowBound; }

int32_t VArray::GetHighBound() { return fHighBound; }

void VArray::GetItem(void* buffer, int16_t index) {
    std::memcpy(buffer, GetItemPtr(index), fItemSize);
}

void VArray::SetItem(const void* buffer, int16_t index) {
    void* item = GetItemPtr(index);
    bool wasInUse = IsItemInUse(item);
    if (buffer) std::memcpy(item, buffer, fItemSize);
    SetItemInUse(item, true);
    // Filling a free slot adds an item: the count must follow, or a later
    // deletion would run it below zero.
    if (!wasInUse) ++fCount;
}

uint32_t VArray::SegBytes(uint16_t b, int32_t high) const {
    uint16_t needed = static_cast<uint16_t>((high + fSlotsPerSeg - 1) / fSlotsPerSeg);
    uint32_t positions =
        b + 1 < needed ? fSlotsPerSeg : static_cast<uint32_t>(high - b * fSlotsPerSeg);
    return positions * Stride();
}

int16_t VArray::Resize(int32_t newHigh) {
    if (newHigh > kMaxHighBound) newHigh = kMaxHighBound;
    if (newHigh <= fHighBound) return FindFreeSlot();
    // A resize ends every item address, and our blocks cannot grow while
    // locked: the storage is unlocked even when the released flag is clear.
    PhysUnlockItems();
    uint16_t needed = CalcNumSegsNeeded(newHigh);
    for (uint16_t b = 0; b < needed; ++b) {
        uint32_t bytes = SegBytes(b, newHigh);
        if (b < fNumSegs) {
            VMemSetSegSize(&fSegs[b], bytes);
        } else {
            VMemAllocSeg(&fSegs[b], bytes);
            ++fNumSegs;
        }
    }
    int32_t oldHigh = fHighBound;
    fHighBound = newHigh;
    for (int32_t i = fLowBound > oldHigh ? fLowBound : oldHigh; i < newHigh; ++i) {
        auto index = static_cast<int16_t>(i);
        void* item = GetItemPtr(index);
        SetItemInUse(item, false);
        PostAllocItem(index, item);
    }
    return FindFreeSlot();
}

int16_t VArray::MoreSlots() {
    const int32_t step = std::max<int32_t>(fLowBound + fGrowth, (fHighBound - fLowBound) / 2);
    return Resize(fHighBound + step);
}

uint16_t VArray::GetNumSegs() { return fNumSegs; }

uint16_t VArray::CalcNumSegsNeeded(int32_t high) {
    if (high <= 0) return 0;
    return static_cast<uint16_t>((high + fSlotsPerSeg - 1) / fSlotsPerSeg);
}

void VArray::CompactArray() {}

void VArray::TrimArray() {}

int16_t MaxIndex(int16_t a, int16_t b) { return a > b ? a : b; }
