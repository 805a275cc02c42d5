// The base of the five record arrays of a document: drawings (owned by the
// document root) and, per drawing, objects, connection ends, connections and
// vertices. On top of the item array it keeps a link to the document root,
// mark planes and read/write marks inside each record, a hint where the last
// free slot was found, the ends of a chain (objects: the z-order, back to
// front; drawings: the drawing chain), walks that restore the caller's lock
// state on every way out, and the frame of record input and output in which
// each typed array fills in its own steps.
//
// Reading: ReadFrom prepares, reads count records into new slots (each one's
// stored index is its position in the stream, from the low bound), records
// stored -> new index pairs in the reading information and finishes; after
// every array of a transfer is read, FixAllReadIndexes turns the stored
// references of the records just read into new slots through GetReadIndex.
// Writing: PreFlightAllSlots clears the marks, PrepareAllIOIndexes numbers
// the records to be written consecutively from the low bound, WriteFrom
// writes them in that order, each with its input/output index as its own.
// Every step that fails stacks (its step code, the error) on the transfer's
// state.
#pragma once

#include <cstdint>

#include "framework/Array.h"

class ReadingIndexInfo;
class TDocRoot;
class OmbrelArray;
class tyIOStruct;
class tyReadingStruct;
class tyWritingStruct;

// What FixAllReadIndexes hands each record's fix.
struct OmbrelFixContext {
    bool result;
    tyReadingStruct* reading;
    OmbrelArray* array;
};

// What PrepareAllIOIndexes and PreFlightAllSlots hand each record: a pass's
// counter (the input/output indexes given out; the slots that want another
// pass), the transfer and the array.
struct OmbrelPassContext {
    int32_t counter;
    tyIOStruct* io;
    OmbrelArray* array;
};

class OmbrelArray : public VArray {
public:
    TDocRoot* docRoot = nullptr;
    int16_t head = 0;       // objects: the back of the z-order, drawn first
    int16_t tail = 0;       // objects: the front, drawn last
    int16_t freeHint = 0;   // where the last free-slot search ended
    uint8_t reserved = 0;
    uint8_t ownsData = 1;   // Free also frees the data the records own
    // Stored indexes mapped to new slots, from the first record read until
    // FreeReadingInfo.
    ReadingIndexInfo* readIndexInfo = nullptr;

    // The one buffer in which a record is prepared for writing; each copy is
    // written before the next record is prepared.
    static constexpr uint16_t kWriteBufferSize = 512;

    explicit OmbrelArray(TDocRoot* root) : docRoot(root) {}

    // Frees the records' data first when the array owns it, and the reading
    // information.
    void Free() override;
    // Stamps the record's own index before handing it out.
    void* GetItemPtr(int16_t index) override;
    // Searches from the free-slot hint upward first, then from the low bound.
    int16_t FindFreeSlot() override;
    // The bounds are the array's own, final so that the walks over every
    // record, which ask for them at each step, have them inline.
    int16_t GetLowBound() final { return fLowBound; }
    int32_t GetHighBound() final { return fHighBound; }

    virtual void FreeData();
    // Reads count records into new slots; false (and the failure passed on
    // unless the handler's propagate flag is cleared) when a step fails, the
    // lock state restored and, when ShouldDeleteAllItems says so, the array
    // emptied.
    virtual bool ReadFrom(tyReadingStruct* reading, int32_t count);
    // Writes count records, those ShouldWriteItem chooses, in slot order; false
    // and the failure passed on when a step fails, the lock state restored.
    virtual bool WriteFrom(tyWritingStruct* writing, int32_t count);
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
    virtual bool PrepareToRead(tyReadingStruct* reading);
    // Answers false, with the failure stacked, when a record cannot be read.
    virtual bool ReadItems(tyReadingStruct* reading, int32_t count);
    virtual bool FinishRead(tyReadingStruct* reading);
    // Records that the record stored at oldIndex now lives at newIndex.
    virtual bool LinkAndSave(int16_t oldIndex, int16_t newIndex, tyReadingStruct* reading);
    // FixReadIndex on every record just read, until one answers false; the
    // answer of the last one called (true when none is).
    virtual bool FixAllReadIndexes(tyReadingStruct* reading);
    virtual bool FixReadIndex(void* record, OmbrelFixContext* context);
    // The slot of the record stored at oldIndex; 0 stays 0. Fails when the
    // array holds no reading information, when no record was read from that
    // stored index or when its slot is not the array's.
    virtual int16_t GetReadIndex(int16_t oldIndex);
    virtual void FreeReadingInfo();
    // The record to read into; a null record fails.
    virtual void* PrepareToReadItem(int16_t index, void* record, tyReadingStruct* reading);
    // Converts one record from the stream; every typed array has its own.
    virtual bool Read1Item(int16_t index, void* record, tyReadingStruct* reading);
    // Maps the stored index to the new slot, stamps both on the record and
    // gives it the reading's mark plane and the just-read mark alone; false
    // when any of it fails.
    virtual bool FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading);
    virtual bool PrepareToWrite(tyWritingStruct* writing);
    // Answers false, with the failure stacked, when a record cannot be written.
    virtual bool WriteItems(tyWritingStruct* writing, int32_t count);
    virtual bool FinishWrite(tyWritingStruct* writing);
    // A copy of the record in the writing buffer, its own index replaced by
    // its input/output index; the record itself keeps its slots.
    virtual void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing);
    // Converts one record (the prepared copy) to the stream; every typed
    // array has its own.
    virtual bool Write1Item(int16_t index, void* record, tyWritingStruct* writing);
    virtual bool FinishWriteItem(int16_t index, void* record, tyWritingStruct* writing);
    // Numbers the records to be written from the low bound, in slot order,
    // and marks them to be written; the others get one below the low bound.
    // Answers how many are to be written.
    virtual int32_t PrepareAllIOIndexes(tyWritingStruct* writing);
    virtual void PrepareIOIndex(void* record, OmbrelPassContext* context);
    // Forgets the reading information, then passes PreFlightSlot over the
    // records until a pass leaves the counter at 0. The base clears every
    // read/write mark.
    virtual bool PreFlightAllSlots(tyIOStruct* io);
    virtual void PreFlightSlot(void* record, OmbrelPassContext* context);
    // In use, and either already chosen to be written or carrying one of the
    // include planes (when there are any) and none of the exclude planes.
    virtual bool ShouldWriteItem(void* record, tyWritingStruct* writing);
    // Whether a read empties the array first (and again when it fails).
    virtual bool ShouldDeleteAllItems(tyReadingStruct* reading);
    // The input/output index of a record by lookup kind: 0 its own, 2 its own
    // when it is a valid slot, 1 and -1 the first record along the chain
    // forward or backward that is to be written.
    virtual int16_t GetIOIndex(int16_t index, int16_t kind);
    virtual void SetIOIndex(int16_t index, int16_t ioIndex);
    virtual bool ValidateIndex(int32_t index);
    // The first slot whose record has that input/output index; one below the
    // low bound when none has.
    virtual int16_t FindIOIndex(int16_t ioIndex);

    // A slot of the array, whether in use or not.
    bool IsSlot(int32_t index) { return index >= GetLowBound() && index < GetHighBound(); }
    // A slot of the array whose record is in use.
    bool IsSlotInUse(int32_t index);

protected:
    // The number of slots: no walk along a chain of these records takes more
    // steps, so a damaged chain is refused instead of walked for ever.
    int32_t StepLimit() { return GetHighBound() - GetLowBound(); }
    // One record's file image from or to the transfer's stream, converted by
    // its descriptor; false, with the step stacked, when the stream fails.
    bool ReadImage(tyReadingStruct* reading, void* at, int32_t size, const uint8_t* descriptor,
                   int16_t step);
    bool WriteImage(tyWritingStruct* writing, const void* at, int32_t size, const uint8_t* descriptor,
                    int16_t step);
};
