// Whether a click falls on one straight segment of a line.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

// 0 when the point is not near the segment (outside its bounding box grown
// by 3, or more than a pixel off a slanted segment); 1 within 5 pixels of
// the first point (in both coordinates); 2 within 5 of the second; 3
// anywhere else near it.
int16_t HitOneLine(QDPoint first, QDPoint second, QDPoint point);
