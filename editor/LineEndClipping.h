// Fitting the end of a connecting line onto the outline of its symbol: a thin
// region along the end segment is met with the symbol's outline region, and
// the point where the segment meets the outline is searched pixel by pixel.
// Coordinates are drawing coordinates; regions are made on the graf given.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

class TDocRoot;
struct OMObjectRec;

// The region around the segment from a to b, of half-width 1 (2 or 4 when the
// toolkit refuses the thinner ones); 0 when none could be made. An empty or
// missing region is reported in a "Debug" message box.
UId LineRegion(QDPoint a, QDPoint b, UId graf);

// The end segment: the end point on the symbol, then its neighbour on the
// line. Moves the end point onto the symbol's outline and, so that an
// upright or level segment stays so, the neighbour's matching coordinate.
void CorrectOneSide(const OMObjectRec* obj, QDPoint segment[2], UId graf);

// From the neighbour towards the end point: each component +1 or -1.
UPoint ScanDirection(const QDPoint segment[2]);

// Clamps each side of r into the object's rectangle, then puts the sides back
// in order where clamping crossed them.
void ClampRectToFrame(URect& r, const OMObjectRec* obj);

// Searches r (right and bottom excluded) for a point of the region, row by
// row from the point when vertical is set (column by column otherwise), in
// the scan direction and then in its three mirror images. The point is left
// where the search ended: one step past the hit on both axes when found.
bool HitPointInRegion(UPoint& point, UId region, const URect& r, bool vertical, UPoint direction);

// Fits both ends of a point list onto the outlines of its two symbols, as
// asked: the source end against the first segment, the destination end
// against the last segment taken from the end.
void CorrectBothEnds(const OMObjectRec* source, const OMObjectRec* destination, int16_t count, QDPoint* points,
                     UId graf, bool fitFirst, bool fitLast);

// Fits one end of a stored connection (1 the first, any other value the last)
// onto its symbol's outline, dropping the vertices next to it that lie inside
// the symbol; a line keeps two vertices at least. Without a chart window to
// draw on nothing changes.
void ClipOneEnd(TDocRoot* root, int16_t drawing, int16_t which, int16_t connection);
