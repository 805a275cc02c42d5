// Documents (9), displays (10) and on-line storage (11): shapes whose regions
// are built from rectangles, ellipses and polygons together.
#pragma once

#include "editor/ANSISymbolManager.h"

class ComplexSymbolManager : public ANSISymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    UId GetRgn(const OMObjectRec* obj, UId graf) override;
    int16_t GetDistToCenter(const OMObjectRec* obj, int16_t side) override;
    // Painted before the connecting lines.
    bool ShouldDrawAfterLines(const OMObjectRec* obj) override;
};
