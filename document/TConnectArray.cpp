#include "document/TConnectArray.h"

#include "document/OMDwgRec.h"
#include "document/TLineArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"

void TConnectArray::IConnectArray() { IArray(sizeof(OMConnectRec)); }

int16_t TConnectArray::InsertConnect() { return InsertItem(); }
void TConnectArray::DeleteConnect(int16_t index) { DeleteItem(index); }

bool TConnectArray::Walk(bool forward, Which which, VArrayTestProc proc, intptr_t data) {
    uint32_t saved = GetLockState();
    bool completed = true;
    ProtectAndPass(
        [&] {
            int32_t low = GetLowBound();
            int32_t high = GetHighBound();
            for (int32_t i = forward ? low : high - 1; forward ? i < high : i >= low;
                 i += forward ? 1 : -1) {
                OMConnectRec* r = GetConnPtr(static_cast<int16_t>(i));
                if (!IsItemInUse(r)) continue;
                if (which != Which::All && !r->visible) continue;
                if (which == Which::Selected && !r->selected) continue;
                if (!proc(r, data)) {
                    completed = false;
                    break;
                }
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return completed;
}

bool TConnectArray::ForEachCon(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::All, proc, data);
}
bool TConnectArray::ForEachConReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::All, proc, data);
}
bool TConnectArray::ForEachVisibleCon(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Visible, proc, data);
}
bool TConnectArray::ForEachVisibleConReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Visible, proc, data);
}
bool TConnectArray::ForEachSelectedCon(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Selected, proc, data);
}
bool TConnectArray::ForEachSelectedConReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Selected, proc, data);
}
void TConnectArray::ForEachMarkedCon(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlot(proc, planes, data);
}

// ---- Input and output ----

namespace {
// A path type of 0 is stored as 13, which reads back as 0 again.
constexpr uint8_t kStoredManualPath = 13;
}  // namespace

bool TConnectArray::Read1Item(int16_t, void* record, tyReadingStruct* reading) {
    return ReadImage(reading, record, kOMConnectRecImageSize, kOMConnectRecConvertStr, RW_Func_ConnRead1Item);
}

bool TConnectArray::FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) {
    if (!OmbrelArray::FinishReadItem(newIndex, record, reading)) return false;
    bool placed = true;
    Protect(
        [&] {
            OMConnectRec* r = GetConnPtr(newIndex);
            r->selected = reading->selectFlag;
            r->visible = 1;
            if (r->pathType > kPathLast) r->pathType = kPathManual;
            reading->OffsetRect(&r->bounds);
        },
        [&](TryHandler& h) {
            placed = false;
            h.propagate = false;
        });
    return placed;
}

bool TConnectArray::FixReadIndex(void* record, OmbrelFixContext* context) {
    int16_t self = rec(record)->index;
    bool fixed = true;
    Protect(
        [&] {
            OMDwgRec* d = context->reading->GetCurrDrawing();
            if (!d->vertices) return;
            OMConnectRec* r = GetConnPtr(self);
            r->firstVertex = d->vertices->GetReadIndex(r->firstVertex);
            r->lastVertex = d->vertices->GetReadIndex(r->lastVertex);
        },
        [&](TryHandler& h) {
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void* TConnectArray::PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) {
    auto* copy = rec(OmbrelArray::PrepareToWriteItem(index, record, writing));
    OMDwgRec* d = writing->GetCurrDrawing();
    FailNullPtr(d, RW_Error_NoReadIndexInfo, 0);
    if (d->vertices) {
        copy->firstVertex = d->vertices->GetIOIndex(copy->firstVertex, 2);
        copy->lastVertex = d->vertices->GetIOIndex(copy->lastVertex, 2);
    }
    if (copy->pathType == kPathManual || copy->pathType > kPathLast) copy->pathType = kStoredManualPath;
    writing->OffsetRect(&copy->bounds);
    return copy;
}

bool TConnectArray::Write1Item(int16_t, void* record, tyWritingStruct* writing) {
    return WriteImage(writing, record, kOMConnectRecImageSize, kOMConnectRecConvertStr, RW_Func_ConnWrite1Item);
}
