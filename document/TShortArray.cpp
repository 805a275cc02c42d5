/*
 * Holds the connection-end records in array slots and moves them to and from a stream. Records
 * point at each other, and at objects, connections and vertices, by slot index. A read therefore
 * turns stored indexes into slots in FixReadIndex once the records are in, and a write puts
 * input/output indexes into the copy made by PrepareToWriteItem, which Write1Item then stores. The
 * walks hand record pointers to callbacks and put back the lock state they found, on a normal exit
 * and on a failure alike.
 */
#include "document/TShortArray.h"

#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"

void TShortArray::IShortArray() { IArray(sizeof(OMShortRec)); }

void TShortArray::PostAllocItem(int16_t index, void* item) {
    OMShortRec* r = rec(item);
    // The record carries its own slot number, which FixReadIndex relies on to find it again. Zero
    // in both links means the end is in no list yet; linking it is left to the caller.
    r->index = index;
    r->prev = 0;
    r->next = 0;
}

int16_t TShortArray::InsertShort() { return InsertItem(); }
int16_t TShortArray::InsertShort(int16_t, int16_t, int16_t, int16_t) { return InsertItem(); }
void TShortArray::DeleteShort(int16_t index) { DeleteItem(index); }

bool TShortArray::ForEachShort(VArrayTestProc proc, intptr_t data, int16_t first, int16_t last) {
    uint32_t saved = GetLockState();
    bool completed = true;
    ProtectAndPass(
        [&] {
            int32_t steps = 0;
            for (int16_t index = first; index != 0;) {
                // Counting comes before the visit, so a list that runs in a circle fails instead
                // of looping for ever, as its links never reach 0.
                if (++steps > StepLimit()) Failure(kBrokenChainError, 0);
                OMShortRec* end = GetShortPtr(index);
                // The link is taken before proc runs, so the walk still knows where to go when
                // proc unlinks or frees this end.
                int16_t next = end->next;
                if (!proc(end, data)) {
                    completed = false;
                    break;
                }
                // Tested after the visit, so last is itself included: with first 3, its next 5 and
                // last 5, both 3 and 5 are visited. A last of 0 never matches, and the walk then
                // runs until a link is 0.
                if (index == last) break;
                index = next;
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return completed;
}

bool TShortArray::ForEachSelectedShort(OMDwgRec* drawing, TSelectedShortProc proc, intptr_t data) {
    if (!drawing || !drawing->connections) Failure(2, 1);
    TConnectArray* connections = drawing->connections;
    uint32_t saved = GetLockState();
    // Pointers from both arrays are in use at once during the walk, so both lock states are saved
    // and both are restored.
    uint32_t savedConnections = connections->GetLockState();
    bool completed = true;
    ProtectAndPass(
        [&] {
            // The 32-bit counter can step past the largest 16-bit index without wrapping round to
            // a negative one.
            for (int32_t i = GetLowBound(); i < GetHighBound(); ++i) {
                OMShortRec* end = GetShortPtr(static_cast<int16_t>(i));
                if (!IsItemInUse(end)) continue;
                int16_t partnerIndex = end->partner;
                int16_t connectionIndex = end->connection;
                // An end with no valid partner or connection is skipped, not treated as an error.
                // The ranges are checked before the indexes are used to fetch records.
                if (partnerIndex < GetLowBound() || partnerIndex >= GetHighBound()) continue;
                if (connectionIndex < connections->GetLowBound() ||
                    connectionIndex >= connections->GetHighBound())
                    continue;
                OMShortRec* partner = GetShortPtr(partnerIndex);
                if (!IsItemInUse(partner)) continue;
                OMConnectRec* connection = connections->GetConnPtr(connectionIndex);
                if (!connection->selected || !connections->IsItemInUse(connection)) continue;
                // Since the walk goes by slot, ends 4 and 7 that are partners give two calls,
                // first (4, 7) and then (7, 4), with the same connection. A proc that must act
                // once per connection has to tell the two apart.
                if (!proc(end, partner, connection, data)) {
                    completed = false;
                    break;
                }
            }
        },
        [&] {
            SetLockState(saved);
            connections->SetLockState(savedConnections);
        });
    SetLockState(saved);
    connections->SetLockState(savedConnections);
    return completed;
}

void TShortArray::ForEachMarkedShort(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlot(proc, planes, data);
}

// ---- Input and output ----

bool TShortArray::Read1Item(int16_t, void* record, tyReadingStruct* reading) {
    return ReadImage(reading, record, kOMShortRecImageSize, kOMShortRecConvertStr, RW_Func_ShortRead1Item);
}

bool TShortArray::FixReadIndex(void* record, OmbrelFixContext* context) {
    int16_t self = rec(record)->index;
    bool fixed = true;
    Protect(
        [&] {
            OMDwgRec* d = context->reading->GetCurrDrawing();
            // The record is fetched afresh through its slot number, and the references are changed
            // in place in the array. An array the drawing lacks leaves the matching reference at
            // its stored value.
            OMShortRec* r = GetShortPtr(self);
            r->partner = GetReadIndex(r->partner);
            r->prev = GetReadIndex(r->prev);
            r->next = GetReadIndex(r->next);
            if (d->connections) r->connection = d->connections->GetReadIndex(r->connection);
            if (d->objects) {
                r->farSymbol = d->objects->GetReadIndex(r->farSymbol);
                r->boundText = d->objects->GetReadIndex(r->boundText);
            }
            if (d->vertices) r->vertex = d->vertices->GetReadIndex(r->vertex);
        },
        [&](TryHandler& h) {
            // A failure in any lookup becomes a false answer and goes no further. References
            // translated before it stay translated.
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void* TShortArray::PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) {
    // Only what the base call returns is changed below, so the record in the array keeps its slot
    // indexes and the drawing stays usable during the write.
    auto* copy = rec(OmbrelArray::PrepareToWriteItem(index, record, writing));
    OMDwgRec* d = writing->GetCurrDrawing();
    FailNullPtr(d, RW_Error_NoReadIndexInfo, 0);
    if (d->objects) {
        copy->farSymbol = d->objects->GetIOIndex(copy->farSymbol, 2);
        copy->boundText = d->objects->GetIOIndex(copy->boundText, 0);
    }
    copy->partner = GetIOIndex(copy->partner, 2);
    copy->prev = GetIOIndex(copy->prev, -1);
    copy->next = GetIOIndex(copy->next, 1);
    if (d->connections) copy->connection = d->connections->GetIOIndex(copy->connection, 2);
    if (d->vertices) copy->vertex = d->vertices->GetIOIndex(copy->vertex, 2);
    return copy;
}

bool TShortArray::Write1Item(int16_t, void* record, tyWritingStruct* writing) {
    // Uses the same image size and conversion string as Read1Item; the two must change together or
    // written records will not read back.
    return WriteImage(writing, record, kOMShortRecImageSize, kOMShortRecConvertStr, RW_Func_ShortWrite1Item);
}
