// A document's font table: the font definitions its text runs name by
// number. A document root makes one for each document.
#pragma once

#include <cstdint>

#include "framework/Object.h"

class FontMapper : public VObject {
public:
    // An empty table kept in the order the flags give (documents pass 9).
    void IFontMapper(int16_t sortFlags);

    int16_t GetSortFlags() const { return fSortFlags; }

private:
    int16_t fSortFlags = 0;
};
