// Whether a click falls on one straight segment of a line.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

// 0 when the point is not near the segment: outside its bounding box grown
// by 3 (bottom and right edges outside), or off a slanted segment; 1 in the
// square from 5 before to 5 after the first point on both axes (again with
// the bottom and right edges outside); 2 in that square round the second
// point; 3 anywhere else near it.
int16_t HitOneLine(QDPoint first, QDPoint second, QDPoint point);

struct OMDwgRec;
struct hitTestStruct;
class TDocRoot;

// The drawing's connections tested segment by segment against the record's
// point, lines that are not selected or only selected ones; the index of the
// connection hit (record filled: index, line flag, vertex or segment), or 0.
int16_t DoLineHitTest(OMDwgRec* dwg, hitTestStruct& hit);
int16_t DoSelectedLineHitTest(OMDwgRec* dwg, hitTestStruct& hit);

// Whether the symbol the record hit was hit on its border band: within 2 of
// its bounds' edge, or inside its bounds but off its shape. False when
// nothing, or a palette line, was hit.
bool CheckInShapeDragBorder(const hitTestStruct& hit, TDocRoot* root, int16_t drawing);
