#include "document/TShortArray.h"

#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "framework/Failure.h"

void TShortArray::IShortArray() { IArray(sizeof(OMShortRec)); }

void TShortArray::PostAllocItem(int16_t index, void* item) {
    OMShortRec* r = rec(item);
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
                if (++steps > StepLimit()) Failure(kBrokenChainError, 0);
                OMShortRec* end = GetShortPtr(index);
                int16_t next = end->next;
                if (!proc(end, data)) {
                    completed = false;
                    break;
                }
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
    uint32_t savedConnections = connections->GetLockState();
    bool completed = true;
    ProtectAndPass(
        [&] {
            for (int32_t i = GetLowBound(); i < GetHighBound(); ++i) {
                OMShortRec* end = GetShortPtr(static_cast<int16_t>(i));
                if (!IsItemInUse(end)) continue;
                int16_t partnerIndex = end->partner;
                int16_t connectionIndex = end->connection;
                if (partnerIndex < GetLowBound() || partnerIndex >= GetHighBound()) continue;
                if (connectionIndex < connections->GetLowBound() ||
                    connectionIndex >= connections->GetHighBound())
                    continue;
                OMShortRec* partner = GetShortPtr(partnerIndex);
                if (!IsItemInUse(partner)) continue;
                OMConnectRec* connection = connections->GetConnPtr(connectionIndex);
                if (!connection->selected || !connections->IsItemInUse(connection)) continue;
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
