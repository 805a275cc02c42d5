// The objects of a drawing, kept in z-order from head (the back, drawn
// first) to tail (the front, drawn last); new objects join at the tail.
#pragma once

#include <cstdint>

#include "document/OMObjectRec.h"
#include "document/RecordArray.h"

class TObjArray : public RecordArray<OMObjectRec> {
public:
    // The object records clipboard data are linked after; one below the low
    // bound while unset.
    int16_t linkPoint = 0;

    explicit TObjArray(TDocRoot* root) : RecordArray(root) {}
    void IObjArray();

    OMObjectRec* GetObjectPtr(int16_t index) { return GetRecord(index); }

    void PostAllocItem(int16_t index, void* item) override;
    // Frees every object's text or picture block; the array then no longer
    // owns data.
    void FreeData() override;

    // A new object at the front of the z-order; answers its index.
    int16_t InsertObject();
    void DeleteObject(int16_t index);
    // Links the object in after another: -1 at the head (the back), -2 or the
    // current tail at the tail (the front), any other index after that one.
    void LinkObject(int16_t index, int16_t after);
    void UnlinkObject(int16_t index);

    // Walks in z-order, back to front (the reversed ones front to back),
    // calling proc with the record until it answers false; true when the
    // walk ran to the end. A freed record whose back link is right is taken
    // out of the list on the way. Any other damage (a freed record linked in
    // wrongly, a link outside the array, a list that runs in a circle) cuts
    // the list after the last good record and raises error 12222.
    bool ForEachObject(VArrayTestProc proc, intptr_t data);
    bool ForEachObjectReversed(VArrayTestProc proc, intptr_t data);
    bool ForEachVisibleObject(VArrayTestProc proc, intptr_t data);
    bool ForEachVisibleObjectReversed(VArrayTestProc proc, intptr_t data);
    bool ForEachSelectedObject(VArrayTestProc proc, intptr_t data);
    bool ForEachSelectedObjectReversed(VArrayTestProc proc, intptr_t data);
    // Slot order, not z-order.
    void ForEachMarkedObject(VArrayProc proc, uint16_t planes, intptr_t data);
    void ForEachMarkedObjectReversed(VArrayProc proc, uint16_t planes, intptr_t data);

    // Input and output. A record is its 70 bytes and a 4-byte supplement
    // whose layout follows the shape just read.
    bool Read1Item(int16_t index, void* record, tyReadingStruct* reading) override;
    // Offset, selected flag, shown, and no notecard window or text yet (the
    // texts are read after every array of the drawing).
    bool FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) override;
    // Clipboard data: the stored references become slots, and the objects
    // join the z-order after the link point (the tail before the paste).
    bool FixReadIndex(void* record, OmbrelFixContext* context) override;
    void FreeReadingInfo() override;
    // A copy whose references are input/output indexes and whose data size
    // is what the text step writes.
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override;
    bool Write1Item(int16_t index, void* record, tyWritingStruct* writing) override;
    // The base rule, and the object's drawing, its z-order neighbours and a
    // line's first vertex must be there; an object left out loses its
    // read/write marks.
    bool ShouldWriteItem(void* record, tyWritingStruct* writing) override;

protected:
    bool HasChain() override { return true; }
    int16_t ChainLink(OMObjectRec* r, bool forward) override { return forward ? r->next : r->prev; }

private:
    enum class Which { All, Visible, Selected };
    bool Walk(bool forward, Which which, VArrayTestProc proc, intptr_t data);
    bool InRange(int16_t index) { return index >= GetLowBound() && index < GetHighBound(); }
};
