#include "framework/ListIterator.h"

#include "framework/List.h"

VListIterator::VListIterator(VList* list, bool forward) : VArrayIterator(list, forward) {}

VObject* VListIterator::FirstObject() {
    Reset();
    return CurrentObject();
}

VObject* VListIterator::NextObject() {
    Advance();
    return CurrentObject();
}

VObject* VListIterator::CurrentObject() {
    if (fCurrent == -1) return nullptr;
    auto* list = static_cast<VList*>(fArray);
    if (fCurrent < list->GetLowBound() || fCurrent >= list->GetLowBound() + list->Size()) {
        fCurrent = -1;
        return nullptr;
    }
    return list->At(fCurrent);
}
