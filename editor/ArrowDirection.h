// Arrow directions as the defaults and the Arrows menu number them: 0 none,
// 1 left, 2 right, 3 both. For a connection, 1 is an arrowhead at its from
// end (the end whose vertex is the connection's first vertex) and 2 at its
// to end. For a palette line, 1 is the end further left, the first segment
// deciding: the first vertex is the left end when it lies left of the second,
// or straight above it.
#pragma once

#include <cstdint>

struct OMDwgRec;
struct OMObjectRec;

inline constexpr int32_t kArrowNone = 0, kArrowLeft = 1, kArrowRight = 2, kArrowBoth = 3;

// 3 when both flags are set, 1 the first alone, 2 the second alone, else 0.
int32_t ArrowDirection(int32_t startFlag, int32_t endFlag);
// The direction of a palette line's arrowheads; 0 for any other shape. A
// vertex the line names but the drawing lacks raises the array's failure.
int32_t ObjArrowDirection(OMDwgRec* drawing, const OMObjectRec* object);
