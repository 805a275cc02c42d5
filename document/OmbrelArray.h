// The base of the five record arrays of a document: drawings (owned by the
// document root) and, per drawing, objects, connection ends, connections and
// vertices. On top of the item array it keeps a link to the document root,
// mark planes and read/write marks inside each record, a hint where the last
// free slot was found, the ends of a chain (objects: the z-order, back to
// front; drawings: the drawing chain) and walks that restore the caller's
// lock state on every way out.
#pragma once

#include <cstdint>

#include "framework/Array.h"

class TDocRoot;

class OmbrelArray : public VArray {
public:
    TDocRoot* docRoot = nullptr;
    int16_t head = 0;       // objects: the back of the z-order, drawn first
    int16_t tail = 0;       // objects: the front, drawn last
    int16_t freeHint = 0;   // where the last free-slot search ended
    uint8_t reserved = 0;
    uint8_t ownsData = 1;   // Free also frees the data the records own

    explicit OmbrelArray(TDocRoot* root) : docRoot(root) {}

    // Frees the records' data first when the array owns it.
    void Free() override;
    // Stamps the record's own index before handing it out.
    void* GetItemPtr(int16_t index) override;
    // Searches from the free-slot hint upward first, then from the low bound.
    int16_t FindFreeSlot() override;

    virtual void FreeData();
    virtual bool ForEachSlotIf(VArrayTestProc proc, intptr_t data);
    virtual void ForEachSlot(VArrayProc proc, intptr_t data);
    virtual void ForEachSlotReversed(VArrayProc proc, intptr_t data);
    // Slot order, calling proc only for records marked with any of the planes.
    virtual void ForEachMarkedSlot(VArrayProc proc, uint16_t planes, intptr_t data);
    virtual void ForEachMarkedSlotReversed(VArrayProc proc, uint16_t planes, intptr_t data);
    virtual void MarkAll(uint16_t planes);
    virtual void UnmarkAll(uint16_t planes);
    virtual void MarkItem(void* record, uint16_t planes);
    virtual void UnmarkItem(void* record, uint16_t planes);
    virtual bool IsItemMarked(void* record, uint16_t planes);
    virtual void rwMarkItem(void* record, uint16_t marks);
    virtual void rwUnmarkItem(void* record, uint16_t marks);
    // True only when all the given marks are set.
    virtual bool rwIsItemMarked(void* record, uint16_t marks);
    virtual int16_t GetItemIndex(void* record);
    virtual bool SetItemIndex(void* record, int16_t index);
    // The input/output index of a record by lookup kind: 0 its own, 2 its own
    // when it is a valid slot, 1 and -1 the first record along the chain
    // forward or backward that is to be written.
    virtual int16_t GetIOIndex(int16_t index, int16_t kind);
    virtual void SetIOIndex(int16_t index, int16_t ioIndex);
    virtual bool ValidateIndex(int32_t index);
    // The first slot whose record has that input/output index; one below the
    // low bound when none has.
    virtual int16_t FindIOIndex(int16_t ioIndex);

protected:
    // The number of slots: no walk along a chain of these records takes more
    // steps, so a damaged chain is refused instead of walked for ever.
    int32_t StepLimit() { return GetHighBound() - GetLowBound(); }
};
