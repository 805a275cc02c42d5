// The vertices of a drawing's connection routes, palette lines and custom
// polygons; each route is a list along the vertices' next and prev.
#pragma once

#include <cstdint>

#include "document/OMLineRec.h"
#include "document/RecordArray.h"

class TLineArray : public RecordArray<OMLineRec> {
public:
    explicit TLineArray(TDocRoot* root) : RecordArray(root) {}
    void ILineArray();

    OMLineRec* GetLinePtr(int16_t index) { return GetRecord(index); }

    void PostAllocItem(int16_t index, void* item) override;

    int16_t InsertLine();
    void DeleteLine(int16_t index);

    // Walks from the array's head along next until proc answers false or the
    // index is 0; true when the walk ran to the end. A list longer than the
    // array (one that runs in a circle) raises error 12222.
    bool ForEachLine(VArrayTestProc proc, intptr_t data);
    void ForEachMarkedLine(VArrayProc proc, uint16_t planes, intptr_t data);

    // Input and output: the record's file image, its stored references
    // turned into slots after clipboard data are read, and a copy with
    // input/output indexes for writing.
    bool Read1Item(int16_t index, void* record, tyReadingStruct* reading) override;
    bool FixReadIndex(void* record, OmbrelFixContext* context) override;
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override;
    bool Write1Item(int16_t index, void* record, tyWritingStruct* writing) override;
    // The paste offset.
    bool FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) override;
};
