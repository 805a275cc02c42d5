#include "framework/WindowIterator.h"

#include "framework/List.h"
#include "framework/View.h"

VWindowIterator::VWindowIterator(VList* windows, bool forward) : VListIterator(windows, forward) {}

VView* VWindowIterator::FirstWindow() { return static_cast<VView*>(FirstObject()); }
VView* VWindowIterator::NextWindow() { return static_cast<VView*>(NextObject()); }

VView* VWindowIterator::CurrentWindow() {
    if (fCurrent == -1 || !fArray) return nullptr;
    auto* list = static_cast<VList*>(fArray);
    if (fCurrent < list->GetLowBound() || fCurrent >= list->GetLowBound() + list->Size()) return nullptr;
    return static_cast<VView*>(list->At(fCurrent));
}
