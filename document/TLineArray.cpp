#include "document/TLineArray.h"

#include "framework/Failure.h"

void TLineArray::ILineArray() { IArray(sizeof(OMLineRec)); }

void TLineArray::PostAllocItem(int16_t index, void* item) {
    OMLineRec* r = rec(item);
    r->index = index;
    r->next = 0;
    r->prev = 0;
}

int16_t TLineArray::InsertLine() { return InsertItem(); }
void TLineArray::DeleteLine(int16_t index) { DeleteItem(index); }

bool TLineArray::ForEachLine(VArrayTestProc proc, intptr_t data) {
    uint32_t saved = GetLockState();
    bool completed = true;
    ProtectAndPass(
        [&] {
            int32_t steps = 0;
            for (int16_t index = head; index != 0;) {
                if (++steps > StepLimit()) Failure(kBrokenChainError, 0);
                OMLineRec* vertex = GetLinePtr(index);
                int16_t next = vertex->next;
                if (!proc(vertex, data)) {
                    completed = false;
                    break;
                }
                index = next;
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return completed;
}

void TLineArray::ForEachMarkedLine(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlot(proc, planes, data);
}
