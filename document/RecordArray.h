// What the typed record arrays share: every record keeps its in-use flag in
// its free byte, its own index, its input/output index, its mark planes and
// its read/write marks in fields of the same names. A typed array derives
// from RecordArray<its record> and adds its own operations.
#pragma once

#include <cstdint>

#include "document/MarkPlanes.h"
#include "document/OmbrelArray.h"
#include "document/RecordErrors.h"
#include "framework/Failure.h"

template <class Rec>
class RecordArray : public OmbrelArray {
    static_assert(sizeof(Rec) <= kWriteBufferSize, "a record must fit the writing buffer");

public:
    using OmbrelArray::OmbrelArray;

    Rec* GetRecord(int16_t index) { return static_cast<Rec*>(GetItemPtr(index)); }

    // The record with its own index stamped, as OmbrelArray hands it out,
    // without a call for the stamp: every walk and every record read or
    // written looks records up many times over. The record operations are
    // final, so that the typed arrays' own steps have them inline.
    void* GetItemPtr(int16_t index) final {
        void* item = ItemAddress(index);
        rec(item)->index = index;
        return item;
    }

    bool IsItemInUse(void* item) final { return rec(item)->free == 0; }
    bool SetItemInUse(void* item, bool inUse) final {
        bool was = rec(item)->free == 0;
        rec(item)->free = inUse ? 0 : 1;
        return was;
    }
    void PostAllocItem(int16_t index, void* item) override { rec(item)->index = index; }

    void MarkItem(void* item, uint16_t planes) final { rec(item)->marks |= planes; }
    void UnmarkItem(void* item, uint16_t planes) final {
        rec(item)->marks &= static_cast<uint16_t>(~planes);
    }
    bool IsItemMarked(void* item, uint16_t planes) final {
        return (rec(item)->marks & planes) != 0;
    }
    void rwMarkItem(void* item, uint16_t marks) final { rec(item)->rwMarks |= marks; }
    void rwUnmarkItem(void* item, uint16_t marks) final {
        rec(item)->rwMarks &= static_cast<uint16_t>(~marks);
    }
    bool rwIsItemMarked(void* item, uint16_t marks) final {
        return (rec(item)->rwMarks & marks) == marks;
    }
    int16_t GetItemIndex(void* item) final { return rec(item)->index; }
    bool SetItemIndex(void* item, int16_t index) final {
        rec(item)->index = index;
        return true;
    }

    int16_t GetIOIndex(int16_t index, int16_t kind) override {
        if (index < GetLowBound() || index >= GetHighBound()) return index;
        Rec* r = GetRecord(index);
        if (!IsItemInUse(r)) return 0;
        switch (kind) {
            case 0:
                return r->ioIndex;
            case 2:
                if (r->ioIndex < GetLowBound() || r->ioIndex >= GetHighBound())
                    Failure(RW_Error_IOIndexNotWritten, 0);
                return r->ioIndex;
            case 1:
            case -1: {
                bool forward = kind == 1;
                if (!HasChain()) {
                    Failure(forward ? RW_Error_IONoForwardChain : RW_Error_IONoBackwardChain, 0);
                }
                // The first record along the chain, this one included, that
                // is to be written.
                for (int32_t steps = 0; steps <= StepLimit(); ++steps) {
                    if (index < GetLowBound() || index >= GetHighBound()) return 0;
                    r = GetRecord(index);
                    if (rwIsItemMarked(r, kRWToWrite)) return r->ioIndex;
                    index = ChainLink(r, forward);
                }
                Failure(RW_Error_IOChainEndless, 0);
            }
            default:
                return static_cast<int16_t>(GetLowBound() - 1);
        }
    }
    void SetIOIndex(int16_t index, int16_t ioIndex) final { GetRecord(index)->ioIndex = ioIndex; }

    // OmbrelArray's, with the look-up and the flag inline.
    bool IsSlotInUse(int32_t index) {
        return IsSlot(index) && IsItemInUse(GetItemPtr(static_cast<int16_t>(index)));
    }

protected:
    static Rec* rec(void* item) { return static_cast<Rec*>(item); }
    // Whether the records form chains that input/output lookups follow, and
    // the next record of one, forward or backward.
    virtual bool HasChain() { return false; }
    virtual int16_t ChainLink(Rec*, bool) { return 0; }
};
