// Growable arrays of fixed-size items.
//
// An item keeps its index from insertion until it is deleted; indexes start
// at the low bound (1 unless a subclass sets another). Each item carries its
// own in-use flag (its first byte, unless a subclass keeps it elsewhere); a
// freed slot is reused by the next insertion, lowest index first. Storage
// grows in steps and never shrinks, and the array holds at most 32,767 items.
// The steps grow with the array (half its size, at least the growth it was
// made with), and the search for a free slot starts above the slots known to
// be in use, so that filling an array item by item costs time in proportion
// to its size.
//
// Slot i lies in storage block i / 32,767 at position i % 32,767 (positions
// below the low bound are kept), so two blocks cover every 16-bit index.
//
// An item address from GetItemPtr is valid until the next insertion, resize
// or physical unlock: anything that may move the storage unlocks it first.
// Blocks are locked lazily, when an item is reached, and stay locked between
// operations; the released flag says that no item address handed out is
// still relied on, so the storage may move.
#pragma once

#include <cstdint>

#include "framework/Failure.h"
#include "framework/MemSegDesc.h"
#include "framework/Object.h"

// Procedures that visit items take the item's address and the caller's datum.
using VArrayProc = void (*)(void* item, intptr_t data);
using VArrayTestProc = bool (*)(void* item, intptr_t data);

// Errors of the arrays.
constexpr int16_t kArrayFull = -257;      // raised with message number 0
constexpr int16_t kArrayBadIndex = -5;    // raised with message number 1

class VArray : public VObject {
public:
    static constexpr int32_t kMaxItems = 32767;
    static constexpr uint16_t kSlotsPerSeg = 32767;
    // No slot index may pass 32,767, so the high bound stops one above it.
    static constexpr int32_t kMaxHighBound = 32768;

    // Lock state bits.
    static constexpr uint32_t kSeg0Locked = 0x1;
    static constexpr uint32_t kSeg1Locked = 0x2;
    static constexpr uint32_t kReleased = 0x80000000u;

    uint16_t fItemSize = 0;
    uint32_t fCount = 0;         // items in use
    int32_t fHighBound = 0;      // one past the last slot
    uint16_t fGrowth = 3;
    int16_t fLowBound = 1;
    bool fReleased = true;
    uint16_t fNumSegs = 0;
    uint16_t fSlotsPerSeg = kSlotsPerSeg;
    VMemSegDesc fSegs[2];

    void IArray(uint16_t itemSize);
    void IArray(uint16_t itemSize, int16_t initialSlots, uint16_t growth);

    void Free() override;

    virtual void Initialize();
    virtual int16_t InsertItem();
    // InsertItem where a free slot is there already: the storage is neither
    // unlocked nor moved, so item addresses handed out stay good. For filling
    // an array whose room was made beforehand (PreflightSlots); an array with
    // no free slot left grows through InsertItem.
    int16_t InsertItemInPlace();
    virtual void DeleteItem(int16_t index);
    virtual void DeleteAllItems();
    virtual bool ForEachElementIf(VArrayTestProc proc, intptr_t data);
    virtual void ForEachElement(VArrayProc proc, intptr_t data);
    virtual void ForEachElementReversed(VArrayProc proc, intptr_t data);
    virtual int16_t ForEachTil(VArrayTestProc proc, intptr_t data);
    virtual int16_t ForEachReversedTil(VArrayTestProc proc, intptr_t data);
    // match(item, key) true stops the search; answers that index or -1.
    virtual int16_t Search(intptr_t key, VArrayTestProc match);
    virtual bool IsLocked();
    virtual void UnlockItems();
    virtual void PhysUnlockItems();
    virtual uint32_t GetLockState();
    virtual void SetLockState(uint32_t state);
    virtual void* GetItemPtr(int16_t index);
    virtual bool IsItemInUse(void* item);
    virtual bool SetItemInUse(void* item, bool inUse);
    virtual void PostAllocItem(int16_t index, void* item);
    virtual bool PreflightSlots(int16_t n);
    virtual int16_t FindFreeSlot();
    virtual int16_t GetLowBound();
    // The high bound is kept whole: one past slot 32,767 does not fit 16 bits.
    virtual int32_t GetHighBound();
    virtual void GetItem(void* buffer, int16_t index);
    virtual void SetItem(const void* buffer, int16_t index);
    virtual int16_t Resize(int32_t newHigh);
    virtual int16_t MoreSlots();
    virtual uint16_t GetNumSegs();
    virtual uint16_t CalcNumSegsNeeded(int32_t high);
    virtual void CompactArray();
    virtual void TrimArray();

    int16_t Size() const { return static_cast<int16_t>(fCount); }
    int32_t GetMaxItems() const { return 2 * static_cast<int32_t>(fSlotsPerSeg) - fLowBound; }

protected:
    // Bytes from one item to the next: the item size rounded up so that every
    // item is aligned for the records kept in it.
    uint32_t Stride() const { return (fItemSize + 7u) & ~7u; }
    // What GetItemPtr answers, inline for the subclasses whose own look-ups
    // run for every record read, written or walked.
    void* ItemAddress(int16_t index) {
        if (index < 0 || index < fLowBound || index >= fHighBound) Failure(kArrayBadIndex, 1);
        // Nearly every look-up is of the first block, already locked: no
        // division and no call for it.
        uint16_t b = index < fSlotsPerSeg ? uint16_t{0} : static_cast<uint16_t>(index / fSlotsPerSeg);
        uint32_t position = static_cast<uint32_t>(index - b * fSlotsPerSeg);
        VMemSegDesc& seg = fSegs[b];
        auto* base = static_cast<unsigned char*>(seg.address ? seg.address : VMemLockSeg(&seg));
        fReleased = false;
        return base + position * Stride();
    }
    // No slot below it is free: where the search for a free slot starts.
    int32_t FirstPossiblyFree() const { return fFreeFrom; }
    // Bytes block b needs for a high bound of high.
    uint32_t SegBytes(uint16_t b, int32_t high) const;

private:
    template <class Visit>
    int16_t WalkInUse(bool reversed, Visit&& visit);

    int16_t fInitialSlots = 0;
    // No slot below it is free; deleting an item moves it down.
    int32_t fFreeFrom = 1;
};

// The larger of two indexes.
int16_t MaxIndex(int16_t a, int16_t b);
