#include "text/FontNumMapper.h"

namespace {

int8_t SortNumberMapFunc(void* item, intptr_t key) {
    const int16_t have = static_cast<NumMapStruct*>(item)->storedNumber;
    const auto wanted = static_cast<int16_t>(key);
    return static_cast<int8_t>(have < wanted ? -1 : have > wanted ? 1 : 0);
}

}  // namespace

void FontNumMapper::IFontNumMapper(FontMapper* table) {
    fFontMapper = table;
    ISortedListArray(&SortNumberMapFunc, sizeof(NumMapStruct), 3);
}

NumMapStruct* FontNumMapper::GetMapPtr(int16_t index) {
    if (index < GetLowBound() || index >= GetLowBound() + Size()) return nullptr;
    return static_cast<NumMapStruct*>(GetItemPtr(index));
}

bool FontNumMapper::MapNumbers(int16_t storedNumber, int16_t substitute) {
    int16_t index = FindSortedItem(storedNumber);
    if (index < GetLowBound()) {
        index = SortedInsertItem(storedNumber);
        if (index < GetLowBound()) return false;
    }
    NumMapStruct* item = GetMapPtr(index);
    if (!item) return false;
    item->inUse = 1;
    item->storedNumber = storedNumber;
    item->substitute = substitute;
    return true;
}

int16_t FontNumMapper::GetSubstitute(int16_t storedNumber) {
    const int16_t index = FindSortedItem(storedNumber);
    const NumMapStruct* item = index >= GetLowBound() ? GetMapPtr(index) : nullptr;
    return item ? item->substitute : storedNumber;
}
