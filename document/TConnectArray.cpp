#include "document/TConnectArray.h"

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
