// Walks a list of windows, forwards or backwards.
#pragma once

#include "framework/ListIterator.h"

class VList;
class VView;

class VWindowIterator : public VListIterator {
public:
    VWindowIterator(VList* windows, bool forward);

    VView* FirstWindow();
    VView* NextWindow();
    // The window at the current position, null once the walk is over.
    VView* CurrentWindow();
};
