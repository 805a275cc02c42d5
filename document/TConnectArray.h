// The connecting lines of a drawing, walked in slot order.
#pragma once

#include <cstdint>

#include "document/OMConnectRec.h"
#include "document/RecordArray.h"

class TConnectArray : public RecordArray<OMConnectRec> {
public:
    explicit TConnectArray(TDocRoot* root) : RecordArray(root) {}
    void IConnectArray();

    OMConnectRec* GetConnPtr(int16_t index) { return GetRecord(index); }

    int16_t InsertConnect();
    void DeleteConnect(int16_t index);

    // Every connection in use, lowest slot first (the reversed ones highest
    // first), until proc answers false; true when the walk ran to the end.
    bool ForEachCon(VArrayTestProc proc, intptr_t data);
    bool ForEachConReversed(VArrayTestProc proc, intptr_t data);
    bool ForEachVisibleCon(VArrayTestProc proc, intptr_t data);
    bool ForEachVisibleConReversed(VArrayTestProc proc, intptr_t data);
    bool ForEachSelectedCon(VArrayTestProc proc, intptr_t data);
    bool ForEachSelectedConReversed(VArrayTestProc proc, intptr_t data);
    void ForEachMarkedCon(VArrayProc proc, uint16_t planes, intptr_t data);

    // Input and output: the record's file image, its stored references
    // turned into slots after clipboard data are read, and a copy with
    // input/output indexes for writing.
    bool Read1Item(int16_t index, void* record, tyReadingStruct* reading) override;
    bool FixReadIndex(void* record, OmbrelFixContext* context) override;
    void* PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) override;
    bool Write1Item(int16_t index, void* record, tyWritingStruct* writing) override;
    // Selected flag from the read, shown, a path type above 12 read as 0,
    // and the paste offset.
    bool FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) override;

private:
    enum class Which { All, Visible, Selected };
    bool Walk(bool forward, Which which, VArrayTestProc proc, intptr_t data);
};
