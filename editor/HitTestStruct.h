// The chart window's hit-test record: where the click is, the graf regions
// are built on, and what was hit. The symbol managers read the point and the
// graf and write their answer into result; the combined hit tests of the
// chart window clear the record and fill the rest.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct OMDwgRec;

struct hitTestStruct {
    QDPoint where;       // drawing (canvas) coordinates
    UId graf;            // the toolkit graf regions are made on
    int32_t result;      // the last symbol manager's answer (bits below)
    uint8_t hit = 0;     // anything was hit
    int16_t index = 0;   // the object or connection hit
    // Line tests: the low byte restricts a test to selected lines (set by
    // the test itself); a selected symbol's handle hit stores the handle code.
    int16_t partCode = 0;
    uint8_t selected = 0;  // the symbol hit is selected
    uint8_t isLine = 0;    // the hit is a connecting line
    OMDwgRec* dwg = nullptr;
    // A line hit: on a vertex (1) or a segment (0), and which, from 1.
    int16_t onVertex = 0;
    int16_t partNumber = 0;
};

// Result bits: the point lies in the object's rectangle; on the shape
// itself; on selection handle i (bit kHitHandle << i).
inline constexpr int32_t kHitInRect = 1;
inline constexpr int32_t kHitOnShape = 2;
inline constexpr int32_t kHitHandle = 4;
// Only these bits count as a handle hit: the eight sizing handles.
inline constexpr int32_t kHitAnyHandle = 0x3FC;
