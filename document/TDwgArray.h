// The drawings of a document, from index 0. Drawings 0 and 1 are reserved
// slots that every document has and never uses; drawing 2 is the chart. The
// drawing chain runs from head along nextDrawing; an empty chain has head and
// tail one below the low bound, and a link of 0 points nowhere.
#pragma once

#include <cstdint>

#include "document/OMDwgRec.h"
#include "document/RecordArray.h"

class tyReadingStruct;
class tyWritingStruct;

class TDwgArray : public RecordArray<OMDwgRec> {
public:
    // The drawing after which drawings read from clipboard data are linked;
    // one below the low bound while unset.
    int16_t linkPoint = 0;

    explicit TDwgArray(TDocRoot* root) : RecordArray(root) {}
    void IDwgArray();

    OMDwgRec* GetDwgPtr(int16_t index) { return GetRecord(index); }

    // Low bound 0 and an empty chain.
    void Initialize() override;
    int16_t InsertItem() override;
    void DeleteItem(int16_t index) override;
    // Frees every drawing's object, end, connection and vertex arrays and its
    // title.
    void FreeData() override;

    // A new drawing linked at the end of the chain; answers its index.
    int16_t InsertDwg(int16_t, int16_t, int16_t, int16_t);
    // A new drawing, not linked.
    int16_t InsertCustomDwg(int16_t, int16_t, int16_t);
    void DeleteDwg(int16_t index);
    // Links the drawing after another: -2 or the current tail at the end, any
    // other drawing from 2 up after that one. The reserved drawings never
    // join the chain; they and a chain's last drawing point to the chart.
    void LinkDrawing(int16_t index, int16_t after);
    void UnlinkDrawing(int16_t index);
    // Emptying the array frees every drawing's arrays and title first.
    void DeleteAllItems() override;

    // ---- Input and output ----
    // Where a read put the drawing stored at that index: unlike the other
    // arrays, stored drawing 0 is a drawing and not "none". Fails when no
    // drawing was read from it.
    int16_t GetReadSlot(int16_t stored);

    // Before every read and write: clears the drawing's marks and those of
    // its four arrays.
    void PreFlightSlot(void* record, OmbrelPassContext* context) override;
    // Drawings 0 and 1 are always written.
    bool ShouldWriteItem(void* record, tyWritingStruct* writing) override;
    // A document read replaces the drawings; clipboard data add to them.
    bool ShouldDeleteAllItems(tyReadingStruct* reading) override;
    bool Read1Item(int16_t index, void* record, tyReadingStruct* reading) override;
    // Marks the record for its stored index (clipboard data) or its slot
    // (documents) and clears what a file cannot carry.
    bool FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) override;
    // Clipboard data: the parent and the chain become slots, then the
    // drawing's own arrays are fixed.
    bool FixReadIndex(void* record, OmbrelFixContext* context) override;
    // Every drawing's four arrays forget their reading information, then
    // this one.
    void FreeReadingInfo() override;
    // Numbers the drawings to be written and, through each, its arrays;
    // fills the header's drawing count. No drawing to write fails.
    int32_t PrepareAllIOIndexes(tyWritingStruct* writing) override;
    void PrepareIOIndex(void* record, OmbrelPassContext* context) override;
    // The drawings in stored order, however their slots lie.
    bool WriteItems(tyWritingStruct* writing, int32_t count) override;
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override;
    bool Write1Item(int16_t index, void* record, tyWritingStruct* writing) override;
    // Kinds 1 and -1 walk the chain, which never continues into drawings 0
    // and 1.
    int16_t GetIOIndex(int16_t index, int16_t kind) override;

protected:
    bool HasChain() override { return true; }
    int16_t ChainLink(OMDwgRec* r, bool forward) override { return forward ? r->nextDrawing : r->prevDrawing; }

private:
    bool InRange(int16_t index) { return index >= GetLowBound() && index < GetHighBound(); }
    int16_t Empty() { return static_cast<int16_t>(GetLowBound() - 1); }
};

// The smallest multiple of step not below count; 0 for 0.
int16_t FindNumSlots(uint32_t count, int32_t step);
void SwapIndexes(int16_t* a, int16_t* b);
// The array's input/output indexes for a write: how many records it writes
// and the slots rounded up by step; both 0 without an array.
void PerpareIndexesFor(OmbrelArray* array, int16_t* count, int16_t* slots, int16_t step,
                       tyWritingStruct* writing);
// The parent of a drawing copy as input/output indexes; none for the chart.
void ResolveParentDrawing(OMDwgRec* copy, TDwgArray* array, tyWritingStruct* writing);
void OnEachDwgFreeReadingInfo(OMDwgRec* drawing);
