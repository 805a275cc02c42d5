// The geometry and colour records of documents: rectangles and points in
// drawing pixels (72 per inch), vertical coordinate first as stored, and
// 16-bit-per-component colours.
#pragma once

#include <cstdint>

struct QDPoint {
    int16_t v;  // vertical
    int16_t h;  // horizontal
};

struct QDRect {
    int16_t top, left, bottom, right;
};

struct QDRGBColor {
    uint16_t red, green, blue;
};

static_assert(sizeof(QDPoint) == 4 && sizeof(QDRect) == 8 && sizeof(QDRGBColor) == 6);
