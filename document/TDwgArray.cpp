#include "document/TDwgArray.h"

#include "document/TConnectArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"

namespace {
constexpr int16_t kChart = 2;  // the first drawing that is not reserved
}

void TDwgArray::IDwgArray() { IArray(sizeof(OMDwgRec)); }

void TDwgArray::Initialize() {
    fLowBound = 0;
    head = tail = -1;
    VArray::Initialize();
}

int16_t TDwgArray::InsertItem() { return VArray::InsertItem(); }
void TDwgArray::DeleteItem(int16_t index) { VArray::DeleteItem(index); }

namespace {
template <class A>
void FreeArray(A*& array) {
    if (A* a = array) {
        array = nullptr;
        a->Free();
    }
}

bool EachDwgFree(void* item, intptr_t) {
    auto* drawing = static_cast<OMDwgRec*>(item);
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

int16_t TDwgArray::InsertDwg(int16_t, int16_t, int16_t, int16_t) {
    int16_t index = InsertItem();
    if (index >= 0) LinkDrawing(index, -2);
    return index;
}

int16_t TDwgArray::InsertCustomDwg(int16_t, int16_t, int16_t) { return InsertItem(); }

void TDwgArray::DeleteDwg(int16_t index) {
    UnlinkDrawing(index);
    DeleteItem(index);
}

void TDwgArray::LinkDrawing(int16_t index, int16_t after) {
    OMDwgRec* r = GetDwgPtr(index);
    r->prevDrawing = 0;
    r->nextDrawing = 0;
    bool reserved = index < kChart;
    if (after == -1) Failure(kDrawingLinkError, 0);
    if (after == -2 || after == tail) {
        if (tail == Empty()) {
            if (reserved)
                r->nextDrawing = kChart;
            else
                head = tail = index;
            return;
        }
        GetDwgPtr(tail)->nextDrawing = reserved ? kChart : index;
        r = GetDwgPtr(index);
        r->prevDrawing = index > kChart ? tail : 0;
        if (!reserved) tail = index;
        return;
    }
    if (after < kChart) Failure(kArrayBadIndex, 0);
    OMDwgRec* before = GetDwgPtr(after);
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
    r = GetDwgPtr(index);
    r->prevDrawing = 0;
    r->nextDrawing = 0;
}
