// Input/output parallelograms (7), decision diamonds (8), manual operations
// (12) and preparations (13): shapes bounded by polygons.
#pragma once

#include "editor/ANSISymbolManager.h"

// The corners of a polygonal shape's region in the rectangle, as toolkit
// points; answers how many (0 for a shape that is not polygonal).
int16_t PolygonalShapePoints(int16_t shape, const QDRect& r, UPoint points[6]);

class PolygonalSymbolManager : public ANSISymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    UId GetRgn(const OMObjectRec* obj, UId graf) override;
    // Half the 10-pixel slant on the slanted sides of 7 and 12.
    int16_t GetDistToCenter(const OMObjectRec* obj, int16_t side) override;
};
