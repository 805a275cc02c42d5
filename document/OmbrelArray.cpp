#include "document/OmbrelArray.h"

#include "document/RecordErrors.h"
#include "framework/Failure.h"

void OmbrelArray::Free() {
    if (ownsData) FreeData();
    VArray::Free();
}

void* OmbrelArray::GetItemPtr(int16_t index) {
    void* record = VArray::GetItemPtr(index);
    if (record) SetItemIndex(record, index);
    return record;
}

int16_t OmbrelArray::FindFreeSlot() {
    int16_t found = -1;
    if (freeHint > fLowBound && freeHint < fHighBound) {
        int16_t low = fLowBound;
        fLowBound = freeHint;
        ProtectAndPass([&] { found = VArray::FindFreeSlot(); }, [&] { fLowBound = low; });
        fLowBound = low;
    }
    if (found < 0) found = VArray::FindFreeSlot();
    freeHint = found;
    return found;
}

void OmbrelArray::FreeData() {}

bool OmbrelArray::ForEachSlotIf(VArrayTestProc proc, intptr_t data) {
    return ForEachElementIf(proc, data);
}

void OmbrelArray::ForEachSlot(VArrayProc proc, intptr_t data) { ForEachElement(proc, data); }

void OmbrelArray::ForEachSlotReversed(VArrayProc proc, intptr_t data) {
    ForEachElementReversed(proc, data);
}

namespace {
struct MarkedWalk {
    OmbrelArray* array;
    VArrayProc proc;
    uint16_t planes;
    intptr_t data;
};

void VisitIfMarked(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    if (walk->array->IsItemMarked(record, walk->planes)) walk->proc(record, walk->data);
}

void MarkOne(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    walk->array->MarkItem(record, walk->planes);
}

void UnmarkOne(void* record, intptr_t context) {
    auto* walk = reinterpret_cast<MarkedWalk*>(context);
    walk->array->UnmarkItem(record, walk->planes);
}
}  // namespace

void OmbrelArray::ForEachMarkedSlot(VArrayProc proc, uint16_t planes, intptr_t data) {
    MarkedWalk walk{this, proc, planes, data};
    ForEachSlot(VisitIfMarked, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::ForEachMarkedSlotReversed(VArrayProc proc, uint16_t planes, intptr_t data) {
    MarkedWalk walk{this, proc, planes, data};
    ForEachSlotReversed(VisitIfMarked, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::MarkAll(uint16_t planes) {
    MarkedWalk walk{this, nullptr, planes, 0};
    ForEachSlot(MarkOne, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::UnmarkAll(uint16_t planes) {
    MarkedWalk walk{this, nullptr, planes, 0};
    ForEachSlot(UnmarkOne, reinterpret_cast<intptr_t>(&walk));
}

void OmbrelArray::MarkItem(void*, uint16_t) {}
void OmbrelArray::UnmarkItem(void*, uint16_t) {}
bool OmbrelArray::IsItemMarked(void*, uint16_t) { return true; }

void OmbrelArray::rwMarkItem(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }
void OmbrelArray::rwUnmarkItem(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }
bool OmbrelArray::rwIsItemMarked(void*, uint16_t) { Failure(RW_Error_MarkFlagError, 0); }

int16_t OmbrelArray::GetItemIndex(void*) { return 0; }
bool OmbrelArray::SetItemIndex(void*, int16_t) { return false; }

int16_t OmbrelArray::GetIOIndex(int16_t, int16_t) { Failure(RW_Error_MarkFlagError, 0); }
void OmbrelArray::SetIOIndex(int16_t, int16_t) { Failure(RW_Error_MarkFlagError, 0); }

bool OmbrelArray::ValidateIndex(int32_t index) {
    return GetLowBound() <= index && index <= GetHighBound();
}

namespace {
struct IOIndexSearch {
    OmbrelArray* array;
    int16_t ioIndex;
};

bool FindIOIndexTestFunc(void* record, intptr_t context) {
    auto* search = reinterpret_cast<IOIndexSearch*>(context);
    return search->array->GetIOIndex(search->array->GetItemIndex(record), 0) == search->ioIndex;
}
}  // namespace

int16_t OmbrelArray::FindIOIndex(int16_t ioIndex) {
    IOIndexSearch search{this, ioIndex};
    int16_t found = ForEachTil(FindIOIndexTestFunc, reinterpret_cast<intptr_t>(&search));
    return found >= 0 ? found : static_cast<int16_t>(GetLowBound() - 1);
}
