/*
 * Small calculations on numbers, points and rectangles that share no state. The functions that
 * write through a pointer do nothing when it is null.
 */
#include "framework/Helpers.h"

#include <utility>

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t MinMax(int32_t lower, int32_t value, int32_t upper) {
    if (value < lower) value = lower;
    if (value > upper) value = upper;
    return value;
}

int16_t VGetCoord(tagPOINT pt, int16_t horizontal) { return horizontal ? pt.x : pt.y; }

void VSetCoord(tagPOINT* pt, int16_t horizontal, int16_t value) {
    if (!pt) return;
    (horizontal ? pt->x : pt->y) = value;
}

// A factor of 0x18000 is 1.5: a value of 3 gives 4 and -3 gives -5, because the shift rounds down.
// With a factor of 2.0, 30000 would give 60000 and is held at 32767.
int16_t ScaleFixed(int16_t value, int32_t factor) {
    // Wide enough for any 16-bit value times any factor.
    int64_t scaled = (int64_t(value) * factor) >> 16;
    if (scaled > INT16_MAX) return INT16_MAX;
    if (scaled < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(scaled);
}

// The points may be any two opposite corners: (10, 2) and (4, 8) give left 4, top 2, right 10,
// bottom 8.
void VPt2Rect(tagPOINT a, tagPOINT b, tagRECT* rect) {
    if (!rect) return;
    rect->left = a.x < b.x ? a.x : b.x;
    rect->right = a.x < b.x ? b.x : a.x;
    rect->top = a.y < b.y ? a.y : b.y;
    rect->bottom = a.y < b.y ? b.y : a.y;
}

void VSwapCoords(int16_t* a, int16_t* b) {
    if (a && b) std::swap(*a, *b);
}

void VSwapPts(tagPOINT* a, tagPOINT* b) {
    if (a && b) std::swap(*a, *b);
}

bool EqualUCSPt(tagPOINT a, tagPOINT b) { return a.x == b.x && a.y == b.y; }
