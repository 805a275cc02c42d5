// Points and rectangles in the document's order (vertical first) and in the
// platform's order, the conversions between the two, and the rectangle
// routines whose edge rules the rest of the program relies on: a rectangle
// covers left <= h < right and top <= v < bottom, and is empty unless
// left < right and top < bottom. Coordinates are plain 16-bit numbers: sums
// and differences wrap at 16 bits.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "imaging/QDTypes.h"

// Selects a dimension: 0 vertical, 1 horizontal.
using imgVHSelect = int16_t;
inline constexpr imgVHSelect kImgVertical = 0;
inline constexpr imgVHSelect kImgHorizontal = 1;

void imgSetPt(QDPoint& pt, int16_t h, int16_t v);
// The arguments come in platform order.
void imgSetRect(QDRect& r, int16_t left, int16_t top, int16_t right, int16_t bottom);

// The right and bottom edges are outside.
bool imgPtInRect(QDPoint pt, const QDRect& r);
// All four fields: two empty rectangles at different places are unequal.
bool imgEqualRect(const QDRect& a, const QDRect& b);
// out := the overlap, left as computed when it is empty; answers whether it
// is not empty. out may be a or b.
bool imgSectRect(const QDRect& a, const QDRect& b, QDRect& out);
// Whether a and b overlap.
bool imgDoSect(const QDRect& a, const QDRect& b);
bool imgEmptyRect(const QDRect& r);
void imgOffsetRect(QDRect& r, int16_t dh, int16_t dv);
// Moves each side inward (negative values enlarge); an empty result becomes
// all zero and answers false.
bool imgInsetRect(QDRect& r, int16_t dh, int16_t dv);
// Field by field, empty rectangles included; out may be a or b.
void imgUnionRect(const QDRect& a, const QDRect& b, QDRect& out);
// The smallest rectangle with both points on its edges.
void imgPt2Rect(QDPoint p1, QDPoint p2, QDRect& r);
// Width for kImgHorizontal, height for any other selector.
int16_t imgGetLength(const QDRect& r, imgVHSelect sel);

void imgImgToPreferredRect(const QDRect& q, tagRECT& p);
void imgPreferredToImgRect(const tagRECT& p, QDRect& q);
void imgImgToPreferredPt(QDPoint q, tagPOINT& p);
void imgPreferredToImgPt(tagPOINT p, QDPoint& q);

// The bounding rectangle of count points, starting as the degenerate
// rectangle at the first one. No points (or none given) give all zero.
void img_ImgUnionPts(const QDPoint* points, int16_t count, QDRect& r);
void img_ImgUnionUCSPts(const tagPOINT* points, int16_t count, QDRect& r);

// Proportional mapping from rectangle from to rectangle to, axis by axis.
// An axis whose extents are equal, or whose from-extent is zero, maps with
// factor 1. Results beyond 16 bits are held at the nearest 16-bit value.
void imgMapPt(QDPoint& pt, const QDRect& from, const QDRect& to);
// A mapped rectangle is never narrower or lower than 1.
void imgMapRect(QDRect& r, const QDRect& from, const QDRect& to);
