#include "text/FontMapper.h"

void FontMapper::IFontMapper(int16_t sortFlags) { fSortFlags = sortFlags; }
