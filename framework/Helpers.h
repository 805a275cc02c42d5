// Small helpers on numbers, points and rectangles shared by trackers,
// printing and the editor.
#pragma once

#include <cstdint>

#include "framework/Points.h"

// The smaller (Min) or larger (Max) of two values; the second when equal.
int32_t Min(int32_t a, int32_t b);
int32_t Max(int32_t a, int32_t b);
// The value raised to lower, then lowered to upper: the upper limit wins when
// the limits cross.
int32_t MinMax(int32_t lower, int32_t value, int32_t upper);

// x when the selector is nonzero, else y.
int16_t VGetCoord(tagPOINT pt, int16_t horizontal);
void VSetCoord(tagPOINT* pt, int16_t horizontal, int16_t value);

// value × factor (16.16) shifted right by 16, rounding towards minus
// infinity. A result beyond the 16-bit range is held at its limit rather than
// wrapped to the other sign.
int16_t ScaleFixed(int16_t value, int32_t factor);

// The rectangle spanned by two points: left and top the smaller coordinates.
void VPt2Rect(tagPOINT a, tagPOINT b, tagRECT* rect);
void VSwapCoords(int16_t* a, int16_t* b);
void VSwapPts(tagPOINT* a, tagPOINT* b);
bool EqualUCSPt(tagPOINT a, tagPOINT b);
