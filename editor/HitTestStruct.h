// The chart window's hit-test record as the symbol managers read and write
// it: where the click is, the graf regions are built on, and what was hit.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct hitTestStruct {
    QDPoint where;       // drawing coordinates
    UId graf;            // the toolkit graf regions are made on
    int32_t result;
};

// Result bits: the point lies in the object's rectangle; on the shape
// itself; on selection handle i (bit kHitHandle << i).
inline constexpr int32_t kHitInRect = 1;
inline constexpr int32_t kHitOnShape = 2;
inline constexpr int32_t kHitHandle = 4;
