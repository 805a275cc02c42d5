// A dense list of object pointers. The list does not own its objects.
#pragma once

#include <cstdint>

#include "framework/ListArray.h"

// An item of a list: the in-use flag, then the object.
struct VListItem {
    uint8_t inUse;
    VObject* object;
};

class VList : public VListArray {
public:
    void IList(int16_t initialSlots);

    // Adds the object at the end; answers its index.
    virtual int16_t Append(VObject* object);
    // Removes the object when it is in the list; later objects move down.
    virtual void Remove(VObject* object);
    // The index of the object, -1 when absent.
    virtual int16_t FindIndex(VObject* object);
    virtual VObject* At(int16_t index);
    virtual void PutAt(VObject* object, int16_t index);
};

// A new empty list with room for 3 objects.
VList* NewList();
