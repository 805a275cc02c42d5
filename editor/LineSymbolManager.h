// The straight line drawn with the palette's line tool (3): two vertices of
// the drawing, an arrowhead byte for each end, and the line attributes.
#pragma once

#include "editor/SymbolManager.h"

class LineSymbolManager : public SymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // The thin region along the segment; none without a document root.
    UId GetRgn(const OMObjectRec* obj, UId graf) override;
    bool CanHaveText(const OMObjectRec* obj) override;
    bool CanHaveLowerLevel(const OMObjectRec* obj) override;
    bool CanConnectTo(const OMObjectRec* obj) override;
    bool CanHaveNotecard(const OMObjectRec* obj) override;
    bool CanConnectAnywhere(const OMObjectRec* obj) override;
    // No number: 0, the buffer untouched.
    int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer) override;
    // A line whose vertices cannot be found is not drawn and not changed:
    // the damaged-record failure goes on to the caller.
    void Draw(const OMObjectRec* obj, bool shadowOnly) override;
    // Handle 0 around the first vertex, 1 around the second; nothing without
    // a document root.
    void ComputeHandleRect(const OMObjectRec* obj, QDRect& out, int16_t index, int16_t grow) override;
    int16_t CountHandles(const OMObjectRec* obj) override;
};
