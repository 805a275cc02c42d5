// Data routines: byte copies and comparisons that never fail and leave the
// status at 0.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Copies count bytes, destination first; the ranges may overlap.
void UDBLKCOPY(Client& c, void* destination, const void* source, uint32_t count);
