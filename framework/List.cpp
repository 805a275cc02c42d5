/*
 * Keeps object pointers in the slots of a dense array, whose base class manages the storage.
 * Remove searches with FindIndex and does nothing when it answers -1.
 */
#include "framework/List.h"

#include "framework/Failure.h"

namespace {
// The object travels as an integer because that is what ForEachTil hands to its test.
bool holdsObject(void* item, intptr_t object) {
    return static_cast<VListItem*>(item)->object == reinterpret_cast<VObject*>(object);
}
}  // namespace

void VList::IList(int16_t initialSlots) { IListArray(sizeof(VListItem), initialSlots); }

int16_t VList::Append(VObject* object) {
    UnlockItems();
    int16_t index = InsertItem();
    static_cast<VListItem*>(GetItemPtr(index))->object = object;
    return index;
}

void VList::Remove(VObject* object) {
    int16_t index = FindIndex(object);
    if (index != -1) DeleteItem(index);
}

int16_t VList::FindIndex(VObject* object) {
    return ForEachTil(holdsObject, reinterpret_cast<intptr_t>(object));
}

VObject* VList::At(int16_t index) { return static_cast<VListItem*>(GetItemPtr(index))->object; }

void VList::PutAt(VObject* object, int16_t index) {
    static_cast<VListItem*>(GetItemPtr(index))->object = object;
}

VList* NewList() {
    auto* list = new VList;
    // A list whose setup fails is freed before the failure goes on.
    ProtectAndPass([&] { list->IList(3); }, [&] { list->Free(); });
    return list;
}
