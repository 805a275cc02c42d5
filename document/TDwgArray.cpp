/*
 * Keeps a document's drawings in slots and threads those from index 2 up into a doubly linked
 * chain, which inserting and deleting keep up to date. For a write, PrepareAllIOIndexes first
 * numbers the drawings and their arrays; WriteItems then goes through those numbers, turning a
 * copy of each record from slot indexes to stored ones. For a read, FinishReadItem marks and
 * resets each new record, and FixReadIndex later turns stored links back into slots. Both
 * directions share the marks in rwMarks and the current drawing held by the reading or writing
 * state, which the object arrays rely on.
 */
#include "document/TDwgArray.h"

#include "document/ReadingIndexInfo.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Dialogs.h"
#include "shell/StatusBox.h"

namespace {
constexpr int16_t kChart = 2;  // the first drawing that is not reserved
}

void TDwgArray::IDwgArray() { IArray(sizeof(OMDwgRec)); }

void TDwgArray::Initialize() {
    fLowBound = 0;
    // With a low bound of 0, the empty chain is marked by -1. It cannot be 0, because 0 is a real
    // slot here, although a link of 0 inside a record still means no neighbour.
    head = tail = -1;
    VArray::Initialize();
}

int16_t TDwgArray::InsertItem() { return VArray::InsertItem(); }
void TDwgArray::DeleteItem(int16_t index) { VArray::DeleteItem(index); }

namespace {
// The field is cleared before Free runs, so the record never points to an array that is being
// taken down, and a second call finds null and does nothing.
template <class A>
void FreeArray(A*& array) {
    if (A* a = array) {
        array = nullptr;
        a->Free();
    }
}

bool EachDwgFree(void* item, intptr_t) {
    auto* drawing = static_cast<OMDwgRec*>(item);
    // Drawing 1 is passed over with its fields untouched; answering true lets the walk go on to
    // the next slot.
    if (drawing->index == 1) return true;
    FreeArray(drawing->objects);
    FreeArray(drawing->ends);
    FreeArray(drawing->connections);
    FreeArray(drawing->vertices);
    if (VMemDesc* title = drawing->titleHandle) {
        drawing->titleHandle = nullptr;
        VMemFreeHandle(title);
    }
    return true;
}
}  // namespace

void TDwgArray::FreeData() { ForEachSlotIf(EachDwgFree, 0); }

void TDwgArray::DeleteAllItems() {
    // The records hold the pointers to the arrays and titles, so these must be freed while the
    // slots still exist.
    FreeData();
    VArray::DeleteAllItems();
}

int16_t TDwgArray::InsertDwg(int16_t, int16_t, int16_t, int16_t) {
    int16_t index = InsertItem();
    // A negative index means no slot was obtained, and it goes back to the caller without touching
    // the chain. The value -2 asks for a place at the end.
    if (index >= 0) LinkDrawing(index, -2);
    return index;
}

int16_t TDwgArray::InsertCustomDwg(int16_t, int16_t, int16_t) { return InsertItem(); }

void TDwgArray::DeleteDwg(int16_t index) {
    // Unlinking comes first because it reads the neighbours from the record, which must still be
    // in its slot.
    UnlinkDrawing(index);
    DeleteItem(index);
}

// Links the drawing by position code or by predecessor. An after of -1, which would mean the
// front, is refused with an error, since the chain offers only the end or a place behind a given
// drawing. The drawing should not be linked already: its old links are overwritten here without
// mending its former neighbours.
void TDwgArray::LinkDrawing(int16_t index, int16_t after) {
    OMDwgRec* r = GetDwgPtr(index);
    r->prevDrawing = 0;
    r->nextDrawing = 0;
    bool reserved = index < kChart;
    if (after == -1) Failure(kDrawingLinkError, 0);
    if (after == -2 || after == tail) {
        // In an empty chain the first ordinary drawing becomes both head and tail with both links
        // 0. A reserved drawing leaves head and tail at -1, so the next ordinary drawing still
        // starts the chain.
        if (tail == Empty()) {
            if (reserved)
                r->nextDrawing = kChart;
            else
                head = tail = index;
            return;
        }
        GetDwgPtr(tail)->nextDrawing = reserved ? kChart : index;
        r = GetDwgPtr(index);
        // With tail 4 and new drawing 5, drawing 4 gets next 5, drawing 5 gets prev 4, and tail
        // moves to 5. Drawing 2 keeps prev 0 even when it is linked here.
        r->prevDrawing = index > kChart ? tail : 0;
        if (!reserved) tail = index;
        return;
    }
    // Beyond the codes handled above, only drawings from 2 up can be followed, so 0, 1 and other
    // negative values raise an error.
    if (after < kChart) Failure(kArrayBadIndex, 0);
    OMDwgRec* before = GetDwgPtr(after);
    // Inserting 7 after 3 in the chain 2, 3, 5 saves 5 as the following drawing, then sets next of
    // 3 to 7, prev of 7 to 3, next of 7 to 5 and prev of 5 to 7. The tail stays put, because an
    // after equal to the tail was dealt with above.
    int16_t following = before->nextDrawing;
    before->nextDrawing = index;
    r = GetDwgPtr(index);
    r->prevDrawing = after;
    r->nextDrawing = following;
    if (following != 0 && InRange(following)) GetDwgPtr(following)->prevDrawing = index;
}

void TDwgArray::UnlinkDrawing(int16_t index) {
    OMDwgRec* r = GetDwgPtr(index);
    int16_t prev = r->prevDrawing;
    int16_t next = r->nextDrawing;
    // A drawing that is neither head nor has a predecessor is outside the chain, though its next
    // may still be set, as a reserved drawing's next is 2. Without this test, unlinking such a
    // drawing would overwrite the prev of a drawing that belongs to the chain.
    bool linked = head == index || prev != 0;
    if (prev != 0)
        GetDwgPtr(prev)->nextDrawing = next;
    else if (head == index)
        head = next != 0 ? next : Empty();
    if (linked) {
        if (next != 0)
            GetDwgPtr(next)->prevDrawing = prev;
        else if (tail == index)
            tail = prev != 0 ? prev : Empty();
    }
    // Both links end at 0, so unlinking the same drawing again changes nothing. When the only
    // drawing leaves, head and tail have both gone back to -1.
    r = GetDwgPtr(index);
    r->prevDrawing = 0;
    r->nextDrawing = 0;
}

// ---- Input and output ----

namespace {
// Drawing marks of the read/write word.
constexpr uint16_t kSlot0Mark = 1, kSlot1Mark = 2, kChartMark = 4;
// Steps by which the stored slot counts are rounded up: 23 objects give 30 slots, and 41 ends give
// 80.
constexpr int16_t kStepObjects = 10, kStepEnds = 40, kStepConnections = 20, kStepVertices = 60;
constexpr int32_t kWarningStyle = 0x30;  // one OK button, exclamation icon
// Raised when a copy or a record in hand has gone missing.
constexpr int16_t kMissingRecord = 11;

bool FreeDrawingReadingInfo(void* item, intptr_t) {
    OnEachDwgFreeReadingInfo(static_cast<OMDwgRec*>(item));
    return true;
}
}  // namespace

int16_t TDwgArray::GetReadSlot(int16_t stored) {
    if (!readIndexInfo) Failure(RW_Error_FinishRead1Item, 0);
    int16_t low = readIndexInfo->GetLowBound();
    // The stored index must fall within the table of the read: with low bound 0 and size 4, only 0
    // to 3 pass. The slot found there is checked too, because an entry need not lead to a valid
    // slot.
    if (stored < low || stored - low >= readIndexInfo->Size()) Failure(RW_Error_LinkAndSave, 0);
    int16_t slot = readIndexInfo->GetNewIndex(stored);
    if (!IsSlot(slot)) Failure(RW_Error_LinkAndSave, 0);
    return slot;
}

void TDwgArray::PreFlightSlot(void* record, OmbrelPassContext* context) {
    // Sets linkPoint to -1, the unset value, so a drawing to link after must be named once this
    // pass is over.
    linkPoint = static_cast<int16_t>(GetLowBound() - 1);
    OmbrelArray::PreFlightSlot(record, context);
    OMDwgRec* d = rec(record);
    // The owner is made current before its four arrays are passed over, so their work runs in the
    // context of the right drawing. Arrays that are null are skipped.
    context->io->currentDrawing = d->index;
    OmbrelArray* arrays[] = {d->objects, d->ends, d->connections, d->vertices};
    for (OmbrelArray* a : arrays)
        if (a) a->PreFlightAllSlots(context->io);
}

bool TDwgArray::ShouldWriteItem(void* record, tyWritingStruct* writing) {
    if (!IsItemInUse(record)) return false;
    // Drawings 0 and 1 are accepted without asking the general test, but only if their slots are
    // in use, since that is checked first.
    return rec(record)->index <= 1 || OmbrelArray::ShouldWriteItem(record, writing);
}

bool TDwgArray::ShouldDeleteAllItems(tyReadingStruct* reading) { return reading->IsDocumentMode(); }

bool TDwgArray::Read1Item(int16_t, void* record, tyReadingStruct* reading) {
    return ReadImage(reading, record, kOMDwgRecImageSize, kOMDwgRecConvertStr, RW_Func_DwgRead1Item);
}

bool TDwgArray::FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) {
    // The index is taken from the record as it was read, before the general step below runs;
    // clipboard data are marked by this stored number and documents by the new slot. Clipboard
    // drawings stored as 0, 1 or 2 also get the temporary mark, so stored 2 gets kRWTemporary with
    // kChartMark, while stored 5 gets kChartMark alone.
    int16_t stored = rec(record)->index;
    uint16_t marks = kChartMark;
    if (reading->IsClipboardMode()) {
        if (stored == 0) marks = kRWTemporary | kSlot0Mark;
        else if (stored == 1) marks = kRWTemporary | kSlot1Mark;
        else if (stored == 2) marks = kRWTemporary | kChartMark;
    } else if (newIndex == 0) {
        marks = kSlot0Mark;
    } else if (newIndex == 1) {
        marks = kSlot1Mark;
    }
    if (!OmbrelArray::FinishReadItem(newIndex, record, reading)) return false;
    OMDwgRec* d = GetDwgPtr(newIndex);
    d->rwMarks |= marks;
    // What only means something while the document is open.
    d->chartWindow = nullptr;
    d->chartWindowPlace = 0;
    d->titleHandle = nullptr;
    d->titleHandlePlace = 0;
    // Null pointers let the preflight, fixing and freeing steps skip these arrays until real ones
    // are attached to the drawing.
    d->objects = nullptr;
    d->ends = nullptr;
    d->connections = nullptr;
    d->vertices = nullptr;
    d->objectsPlace = d->endsPlace = d->connectionsPlace = d->verticesPlace = 0;
    d->editObject = 0;
    d->reserved5 = 0;
    d->editText = 0;
    d->free = 0;
    return true;
}

// Runs per drawing after reading: the parent comes first, then the chain, then the drawing's own
// arrays. Records are fetched again by index after calls that reach other records, instead of
// keeping one pointer throughout. A raised error is stopped here and answered as false.
bool TDwgArray::FixReadIndex(void* record, OmbrelFixContext* context) {
    tyReadingStruct* reading = context->reading;
    int16_t self = rec(record)->index;
    bool fixed = true;
    Protect(
        [&] {
            auto map = [&](int16_t stored) -> int16_t {
                // A target named by the read wins over the slot the stored drawing was read into;
                // a target of 0 means none was named.
                if (int16_t target = reading->GetTargetDwgFor(stored)) return target;
                return GetReadIndex(stored);
            };
            OMDwgRec* d = GetDwgPtr(self);
            int16_t parentDrawing = 0, parentObject = 0;
            if (d->parentDrawing != 0 && d->parentObject != 0) {
                parentDrawing = map(d->parentDrawing);
                if (IsSlotInUse(parentDrawing) && GetDwgPtr(parentDrawing)->objects)
                    parentObject = GetDwgPtr(parentDrawing)->objects->GetReadIndex(d->parentObject);
            }
            d = GetDwgPtr(self);
            // Parent drawing and parent object are valid only as a pair. If either cannot be
            // resolved, for instance because the parent has no object array, both become 0.
            if (parentDrawing == 0 || parentObject == 0) parentDrawing = parentObject = 0;
            d->parentDrawing = parentDrawing;
            d->parentObject = parentObject;

            // Only drawings that are ordinary both by slot and by stored index take part in the
            // chain.
            if (d->index > 1 && d->ioIndex > 1) {
                if (d->nextDrawing != 0) d->nextDrawing = map(d->nextDrawing);
                if (d->prevDrawing != 0) d->prevDrawing = map(d->prevDrawing);
                // A record is the tail only once it is in the chain: one left
                // out of it must not be where the chain ends.
                bool chained = d->prevDrawing != 0;
                if (!chained) {
                    // A drawing without a predecessor can be hung behind linkPoint only if that is
                    // a used slot other than itself; following itself would close the chain into a
                    // circle. Otherwise the user is told, and the drawing stays in the array but
                    // outside the chain.
                    if (linkPoint < GetLowBound() || linkPoint == self || !IsSlotInUse(linkPoint)) {
                        UDLGMESSAGE(gClient, idApp,
                                    "A drawing read from the clipboard data has no drawing to follow; it is "
                                    "left out of the document's chain of drawings.",
                                    "RW ERROR", kWarningStyle);
                    } else {
                        GetDwgPtr(linkPoint)->nextDrawing = self;
                        GetDwgPtr(self)->prevDrawing = linkPoint;
                        // The point is used up by the first drawing linked to it. A second one
                        // would overwrite the next link just made and cut off the first.
                        linkPoint = static_cast<int16_t>(GetLowBound() - 1);
                        chained = true;
                    }
                }
                if (chained && GetDwgPtr(self)->nextDrawing == 0) tail = self;
            }

            d = GetDwgPtr(self);
            // The object array looks up its drawing through this stored index while it fixes its
            // records, so it must be set before the loop. The first array that fails ends the
            // loop, and the remaining ones are not fixed.
            reading->currentDrawing = d->ioIndex;
            OmbrelArray* arrays[] = {d->objects, d->ends, d->connections, d->vertices};
            for (OmbrelArray* a : arrays) {
                if (a && !a->FixAllReadIndexes(reading)) {
                    fixed = false;
                    break;
                }
            }
        },
        [&](TryHandler& h) {
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void TDwgArray::FreeReadingInfo() {
    ForEachSlotIf(FreeDrawingReadingInfo, 0);
    OmbrelArray::FreeReadingInfo();
}

int32_t TDwgArray::PrepareAllIOIndexes(tyWritingStruct* writing) {
    TDocRoot* root = writing->root;
    // The header stays locked during the numbering and is unlocked on both ways out, after an
    // error and after success. A new early return in between would leave it locked.
    OMHeaderRec* header = root ? root->LockHeader() : nullptr;
    if (!header) Failure(RW_Error_NoReadIndexInfo, 0);
    int32_t n = 0;
    ProtectAndPass(
        [&] {
            header->currentDrawing = 2;
            writing->ForgetFoundDrawing();
            n = OmbrelArray::PrepareAllIOIndexes(writing);
            writing->drawingCount = static_cast<int16_t>(n);
            // The header's count leaves out the two reserved drawings: five drawings written give
            // 5 in the writing state and 3 here.
            header->drawingCount = static_cast<int16_t>(n - 2);
            if (n == 0) Failure(RW_Error_DrawingCountOf0, 0);
        },
        [&] {
            writing->ForgetFoundDrawing();
            root->UnlockHeader();
        });
    writing->ForgetFoundDrawing();
    root->UnlockHeader();
    return n;
}

void TDwgArray::PrepareIOIndex(void* record, OmbrelPassContext* context) {
    int16_t index = rec(record)->index;
    auto* writing = static_cast<tyWritingStruct*>(context->io);
    ProtectAndPass(
        [&] {
            OmbrelArray::PrepareIOIndex(record, context);
            OMDwgRec* d = GetDwgPtr(index);
            // The general step decides whether this drawing is written. An unmarked one gets no
            // slot mark, and its arrays are not numbered.
            if (!rwIsItemMarked(d, kRWToWrite)) return;
            d->rwMarks |= d->ioIndex == 0 ? kSlot0Mark : d->ioIndex == 1 ? kSlot1Mark : kChartMark;
            if (writing->chartDrawing != 2 && writing->chartDrawing == index) {
                // The drawing wanted as the chart is stored as drawing 2.
                int16_t holder = FindIOIndex(2);
                if (holder < GetLowBound()) Failure(RW_Error_DwgNotFound, 0);
                // The two drawings trade numbers, so each stored index remains unique. If drawing
                // 5 was numbered 4 while drawing 2 holds 2, then 5 is stored as 2 and 2 as 4. Some
                // drawing must already hold number 2 at this point, or the write fails.
                if (holder != index) SwapIndexes(&GetDwgPtr(holder)->ioIndex, &GetDwgPtr(index)->ioIndex);
            }
            writing->currentDrawing = index;
            d = GetDwgPtr(index);
            PerpareIndexesFor(d->objects, &d->objectCount, &d->objectSlots, kStepObjects, writing);
            PerpareIndexesFor(d->ends, &d->endCount, &d->endSlots, kStepEnds, writing);
            PerpareIndexesFor(d->connections, &d->connectionCount, &d->connectionSlots, kStepConnections,
                              writing);
            PerpareIndexesFor(d->vertices, &d->vertexCount, &d->vertexSlots, kStepVertices, writing);
        },
        [&] { writing->PushError(RW_Func_DwgPrepIOIndexes, gLastError); });
}

bool TDwgArray::WriteItems(tyWritingStruct* writing, int32_t count) {
    bool written = true;
    Protect(
        [&] {
            int32_t done = 0;
            for (int32_t i = 0; done < count; ++i) {
                // Skipped drawings do not add to done, so this bound is what ends the loop with an
                // error when fewer than count drawings can be written.
                if (i >= writing->drawingCount) Failure(RW_Error_BadIndex, 0);
                // Looking up the slot by stored number puts the drawings in the file in numbered
                // order. If slot 5 was renumbered to 2, it is written third, ahead of the lower
                // slots that follow it in number.
                int16_t slot = FindIOIndex(static_cast<int16_t>(i));
                if (!IsSlot(slot)) Failure(RW_Error_BadIndex, 0);
                OMDwgRec* d = GetDwgPtr(slot);
                if (!d) Failure(RW_Error_MemLock, 0);
                if (!ShouldWriteItem(d, writing)) continue;
                IncrementStatusItemCount(1);
                void* copy = PrepareToWriteItem(slot, d, writing);
                if (!copy) Failure(kMissingRecord, 0);
                if (!Write1Item(slot, copy, writing)) Failure(RW_Error_Write1Item, 0);
                if (!FinishWriteItem(slot, GetDwgPtr(slot), writing)) Failure(kMissingRecord, 0);
                ++done;
            }
        },
        [&](TryHandler& h) {
            writing->PushError(RW_Func_TDWriteItems, gLastError);
            written = false;
            h.propagate = false;
        });
    return written;
}

void* TDwgArray::PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) {
    auto* copy = rec(OmbrelArray::PrepareToWriteItem(index, record, writing));
    // The changes from here on go into the copy, so the open document keeps its slot indexes. The
    // parent must be resolved while the copy still holds it as a slot.
    ResolveParentDrawing(copy, this, writing);
    // The chart window's own rectangle and scroll position are taken by the
    // chart window when it closes or saves; the record keeps the last ones.
    copy->nextDrawing = GetIOIndex(copy->nextDrawing, 1);
    copy->prevDrawing = GetIOIndex(copy->prevDrawing, -1);
    bool chart = (copy->rwMarks & kChartMark) != 0;
    if (copy->objects && chart) {
        // The head is searched forward and the tail backward, so objects at either end that are
        // not written are passed over and the stored ends name written objects.
        copy->objectHead = copy->objects->GetIOIndex(copy->objects->head, 1);
        copy->objectTail = copy->objects->GetIOIndex(copy->objects->tail, -1);
    } else {
        copy->objectHead = copy->objectTail = 0;
    }
    copy->editObject = 0;
    copy->reserved5 = 0;
    copy->editText = 0;
    // The places of the arrays, the window and the title mean nothing in a
    // file.
    copy->objectsPlace = copy->endsPlace = copy->connectionsPlace = copy->verticesPlace = 0;
    copy->chartWindowPlace = copy->titleHandlePlace = 0;
    if (chart) copy->titleLength = 1;
    return copy;
}

bool TDwgArray::Write1Item(int16_t, void* record, tyWritingStruct* writing) {
    return WriteImage(writing, record, kOMDwgRecImageSize, kOMDwgRecConvertStr, RW_Func_DwgWrite1Item);
}

int16_t TDwgArray::GetIOIndex(int16_t index, int16_t kind) {
    if (kind != 1 && kind != -1) return RecordArray::GetIOIndex(index, kind);
    // An index that is no slot, such as -1 from an empty chain, comes back unchanged, whereas an
    // unused slot gives 0.
    if (!IsSlot(index)) return index;
    if (!IsItemInUse(GetDwgPtr(index))) return 0;
    // Walks on until it meets a drawing that will be written. In the chain 2, 3, 4 with 3 left
    // out, the next link of 2 becomes the stored index of 4. The step limit turns a circular chain
    // into an error.
    for (int32_t steps = 0; steps <= StepLimit(); ++steps) {
        // The reserved drawings are never part of the chain.
        if (index <= 1 || !IsSlot(index)) return 0;
        OMDwgRec* d = GetDwgPtr(index);
        if (rwIsItemMarked(d, kRWToWrite)) return d->ioIndex;
        index = kind == 1 ? d->nextDrawing : d->prevDrawing;
    }
    Failure(RW_Error_IOChainEndless, 0);
}

int16_t FindNumSlots(uint32_t count, int32_t step) {
    if (count == 0 || step <= 0) return 0;
    // Rounds up in 64 bits, so the addition cannot overflow: 23 by 10 gives 32 / 10 * 10 = 30, and
    // 20 stays 20. Results above 32767 are cut to 32767, which need not be a multiple of step.
    uint64_t slots = (static_cast<uint64_t>(count) + step - 1) / step * step;
    return static_cast<int16_t>(slots > INT16_MAX ? INT16_MAX : slots);
}

void SwapIndexes(int16_t* a, int16_t* b) {
    int16_t t = *a;
    *a = *b;
    *b = t;
}

void PerpareIndexesFor(OmbrelArray* array, int16_t* count, int16_t* slots, int16_t step,
                       tyWritingStruct* writing) {
    if (!array) {
        *count = *slots = 0;
        return;
    }
    int32_t n = array->PrepareAllIOIndexes(writing);
    *count = static_cast<int16_t>(n);
    *slots = FindNumSlots(static_cast<uint32_t>(n), step);
}

void ResolveParentDrawing(OMDwgRec* copy, TDwgArray* array, tyWritingStruct*) {
    if (copy->parentDrawing != 0 && copy->parentObject != 0) {
        if (copy->index == 2) {
            copy->parentDrawing = copy->parentObject = 0;
        } else {
            // The slot is kept aside because the next line replaces it with a stored index, while
            // the parent's object array can be reached only by slot.
            int16_t parent = copy->parentDrawing;
            copy->parentDrawing = array->GetIOIndex(parent, 0);
            if (copy->parentDrawing != 0) {
                if (!array->IsSlotInUse(parent) || !array->GetDwgPtr(parent)->objects)
                    Failure(RW_Error_NoReadIndexInfo, 0);
                copy->parentObject = array->GetDwgPtr(parent)->objects->GetIOIndex(copy->parentObject, 0);
            }
        }
    }
    // Leaves either a full pair or none: a parent stored as 0 or 1, or an object of 0 or less,
    // clears both fields.
    if (copy->parentDrawing < 2 || copy->parentObject <= 0) copy->parentDrawing = copy->parentObject = 0;
}

void OnEachDwgFreeReadingInfo(OMDwgRec* drawing) {
    OmbrelArray* arrays[] = {drawing->objects, drawing->ends, drawing->connections, drawing->vertices};
    for (OmbrelArray* a : arrays)
        if (a) a->FreeReadingInfo();
}
