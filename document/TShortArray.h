// The connection ends of a drawing. Each symbol keeps a list of its ends
// (its firstEnd and lastEnd, the ends' prev and next).
#pragma once

#include <cstdint>

#include "document/OMConnectRec.h"
#include "document/OMShortRec.h"
#include "document/RecordArray.h"

struct OMDwgRec;

// Visits one end of a selected connection with its partner end and the
// connection; false stops the walk.
using TSelectedShortProc = bool (*)(OMShortRec* end, OMShortRec* partner,
                                    OMConnectRec* connection, intptr_t data);

class TShortArray : public RecordArray<OMShortRec> {
public:
    explicit TShortArray(TDocRoot* root) : RecordArray(root) {}
    void IShortArray();

    OMShortRec* GetShortPtr(int16_t index) { return GetRecord(index); }

    void PostAllocItem(int16_t index, void* item) override;

    int16_t InsertShort();
    int16_t InsertShort(int16_t, int16_t, int16_t, int16_t);
    void DeleteShort(int16_t index);

    // Walks a symbol's list of ends from first along next, calling proc until
    // it answers false, the next index is 0 or the end last has been visited;
    // true unless proc stopped it. A list longer than the array (one that runs
    // in a circle) raises error 12222.
    bool ForEachShort(VArrayTestProc proc, intptr_t data, int16_t first, int16_t last);
    // Every end of a selected connection in use, with its partner; both ends
    // of such a connection are visited, once each. Fails with error 2,
    // message 1 when the drawing or its connection array is missing.
    bool ForEachSelectedShort(OMDwgRec* drawing, TSelectedShortProc proc, intptr_t data);
    void ForEachMarkedShort(VArrayProc proc, uint16_t planes, intptr_t data);

    // Input and output: the record's file image, its stored references
    // turned into slots after clipboard data are read, and a copy with
    // input/output indexes for writing.
    bool Read1Item(int16_t index, void* record, tyReadingStruct* reading) override;
    bool FixReadIndex(void* record, OmbrelFixContext* context) override;
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override;
    bool Write1Item(int16_t index, void* record, tyWritingStruct* writing) override;

protected:
    bool HasChain() override { return true; }
    int16_t ChainLink(OMShortRec* r, bool forward) override { return forward ? r->next : r->prev; }
};
