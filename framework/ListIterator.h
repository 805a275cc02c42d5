// Walks the objects of a list. An iterator keeps the bounds it was made with:
// when objects are removed during a walk, the positions past the end of the
// list answer null and end the walk, never a stale object.
#pragma once

#include "framework/ArrayIterator.h"

class VList;
class VObject;

class VListIterator : public VArrayIterator {
public:
    VListIterator(VList* list, bool forward);

    virtual VObject* FirstObject();
    virtual VObject* NextObject();

private:
    VObject* CurrentObject();
};
