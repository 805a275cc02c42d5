#include "document/TObjArray.h"

#include "document/ShapePredicates.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"

void TObjArray::IObjArray() { IArray(sizeof(OMObjectRec)); }

void TObjArray::PostAllocItem(int16_t index, void* item) {
    OMObjectRec* r = rec(item);
    r->index = index;
    r->prev = 0;
    r->next = 0;
}

namespace {
bool FreeObjectData(void* item, intptr_t) {
    auto* r = static_cast<OMObjectRec*>(item);
    if (ShapeOwnsNoData(r->shape)) return true;
    VMemDesc*& owned = r->shape == kShapePicture ? r->picture : r->text;
    if (VMemDesc* block = owned) {
        owned = nullptr;
        VMemFreeHandle(block);
    }
    return true;
}
}  // namespace

void TObjArray::FreeData() {
    ForEachSlotIf(FreeObjectData, 0);
    ownsData = 0;
}

int16_t TObjArray::InsertObject() {
    uint32_t saved = GetLockState();
    int16_t index = 0;
    ProtectAndPass(
        [&] {
            index = InsertItem();
            LinkObject(index, -2);
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return index;
}

void TObjArray::DeleteObject(int16_t index) {
    UnlinkObject(index);
    DeleteItem(index);
}

void TObjArray::LinkObject(int16_t index, int16_t after) {
    OMObjectRec* r = GetObjectPtr(index);
    r->prev = 0;
    r->next = 0;
    if (head == 0 || tail == 0) {
        // An empty list.
        head = tail = index;
        return;
    }
    if (after == -1) {
        r->next = head;
        GetObjectPtr(head)->prev = index;
        head = index;
    } else if (after == -2 || after == tail) {
        r->prev = tail;
        GetObjectPtr(tail)->next = index;
        tail = index;
    } else {
        OMObjectRec* before = GetObjectPtr(after);
        int16_t following = before->next;
        r->prev = after;
        r->next = following;
        before->next = index;
        if (following != 0)
            GetObjectPtr(following)->prev = index;
        else
            tail = index;
    }
}

void TObjArray::UnlinkObject(int16_t index) {
    OMObjectRec* r = GetObjectPtr(index);
    int16_t prev = r->prev;
    int16_t next = r->next;
    if (prev != 0)
        GetObjectPtr(prev)->next = next;
    else if (head == index)
        head = next;
    if (next != 0)
        GetObjectPtr(next)->prev = prev;
    else if (tail == index)
        tail = prev;
    r = GetObjectPtr(index);
    r->prev = 0;
    r->next = 0;
}

bool TObjArray::Walk(bool forward, Which which, VArrayTestProc proc, intptr_t data) {
    uint32_t saved = GetLockState();
    bool completed = true;
    // Cuts the list after the last good record (before it, walking backward).
    auto cutAfter = [&](int16_t good) {
        if (good == 0) {
            head = tail = 0;
        } else if (forward) {
            GetObjectPtr(good)->next = 0;
            tail = good;
        } else {
            GetObjectPtr(good)->prev = 0;
            head = good;
        }
        Failure(kBrokenChainError, 0);
    };
    ProtectAndPass(
        [&] {
            int16_t before = 0;  // the record visited last
            int16_t index = forward ? head : tail;
            int32_t steps = 0;
            while (index != 0) {
                if (++steps > StepLimit() || !InRange(index)) cutAfter(before);
                OMObjectRec* r = GetObjectPtr(index);
                int16_t back = forward ? r->prev : r->next;
                int16_t onward = forward ? r->next : r->prev;
                if (!IsItemInUse(r)) {
                    if (back != before || (onward != 0 && !InRange(onward))) cutAfter(before);
                    UnlinkObject(index);
                    index = onward;
                    continue;
                }
                bool wanted = which == Which::All ||
                              (r->visible && (which == Which::Visible || r->selected));
                if (wanted) {
                    if (!proc(r, data)) {
                        completed = false;
                        break;
                    }
                    // The procedure may have changed the list or moved the
                    // storage: go on from the record as it is now, unless it
                    // took the record out.
                    r = GetObjectPtr(index);
                    if (IsItemInUse(r) && (r->prev != 0 || r->next != 0 || head == index))
                        onward = forward ? r->next : r->prev;
                }
                before = index;
                index = onward;
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return completed;
}

bool TObjArray::ForEachObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::All, proc, data);
}
bool TObjArray::ForEachObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::All, proc, data);
}
bool TObjArray::ForEachVisibleObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Visible, proc, data);
}
bool TObjArray::ForEachVisibleObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Visible, proc, data);
}
bool TObjArray::ForEachSelectedObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Selected, proc, data);
}
bool TObjArray::ForEachSelectedObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Selected, proc, data);
}

void TObjArray::ForEachMarkedObject(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlot(proc, planes, data);
}
void TObjArray::ForEachMarkedObjectReversed(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlotReversed(proc, planes, data);
}
