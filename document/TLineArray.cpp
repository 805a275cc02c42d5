/*
 * Stores route vertices as records joined by next and prev, where 0 ends a list. New vertices
 * start unlinked, and ForEachLine follows the list that begins at head. When reading, the point is
 * shifted in FinishReadItem and the links become slots in FixReadIndex; when writing, both
 * conversions are made on a copy.
 */
#include "document/TLineArray.h"

#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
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
                // The count of steps is the guard against a list that closes on itself. An empty
                // list, with head 0, never enters the loop and counts as completed.
                if (++steps > StepLimit()) Failure(kBrokenChainError, 0);
                OMLineRec* vertex = GetLinePtr(index);
                // The next index is saved before the call, so proc may delete or relink the vertex
                // it is given without derailing the walk.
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

// ---- Input and output ----

bool TLineArray::Read1Item(int16_t, void* record, tyReadingStruct* reading) {
    return ReadImage(reading, record, kOMLineRecImageSize, kOMLineRecConvertStr, RW_Func_LineRead1Item);
}

bool TLineArray::FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) {
    if (!OmbrelArray::FinishReadItem(newIndex, record, reading)) return false;
    bool placed = true;
    Protect([&] { reading->OffsetPt(&GetLinePtr(newIndex)->point); },
            [&](TryHandler& h) {
                placed = false;
                h.propagate = false;
            });
    return placed;
}

bool TLineArray::FixReadIndex(void* record, OmbrelFixContext*) {
    int16_t self = rec(record)->index;
    bool fixed = true;
    Protect(
        [&] {
            OMLineRec* r = GetLinePtr(self);
            // Both links still hold stored indexes here, so this may run only once per record; a
            // second pass would treat slots as stored numbers.
            r->next = GetReadIndex(r->next);
            r->prev = GetReadIndex(r->prev);
        },
        [&](TryHandler& h) {
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void* TLineArray::PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) {
    auto* copy = rec(OmbrelArray::PrepareToWriteItem(index, record, writing));
    copy->next = GetIOIndex(copy->next, 2);
    copy->prev = GetIOIndex(copy->prev, 2);
    // Only the copy is shifted, so the vertex in the open document stays where it is.
    writing->OffsetPt(&copy->point);
    return copy;
}

bool TLineArray::Write1Item(int16_t, void* record, tyWritingStruct* writing) {
    return WriteImage(writing, record, kOMLineRecImageSize, kOMLineRecConvertStr, RW_Func_LineWrite1Item);
}
