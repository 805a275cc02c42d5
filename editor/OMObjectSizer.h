// Resizes a symbol by one of its handles, or draws a new symbol (or palette
// line) to size. The feedback is the shape's own outline; the end posts a
// resize of the selection, or the creation of the new symbol.
//
// While the mouse is away from the press, the tracked corner is held at
// least the shape's minimum size from the fixed corner (25 by 25 for a new
// symbol); with a grid, one grid step further than the mouse when it comes
// closer. A palette line is held to nothing but the grid.
#pragma once

#include <cstdint>

#include "editor/OMShapeSizer.h"
#include "editor/tyResizeStruct.h"

class OMChartWindow;
class TDocRoot;
struct OMObjectRec;

class OMObjectSizer : public OMShapeSizer {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fObject = 0;  // 0 when creating
    int16_t fShape = 0;
    // The symbol managers' root and drawing while the feedback draws.
    TDocRoot* fSavedRoot = nullptr;
    int16_t fSavedDrawing = 0;

    // Resizing the object by the handle, pressed at the point (canvas
    // coordinates). A missing drawing, object or symbol manager raises the
    // null-object failure.
    void IOMObjectSizer(OMChartWindow* window, int16_t drawing, int16_t object, int32_t handle, tagPOINT start);
    // Drawing a new symbol of the shape from the press point.
    void IOMObjectSizerForCreate(OMChartWindow* window, int16_t drawing, int16_t shape, tagPOINT start);

    // The resized symbol's record; null when creating or when it is gone.
    OMObjectRec* GetObjectPtr();

    void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    // The resize, or the new symbol; nothing for a press that never left
    // the first few pixels (but for text, which a click makes), for a
    // resize that changed nothing, or for a new symbol below its shape's
    // minimum size or off the drawing.
    VCommand* GetPostableCommand() override;
    void DrawShapeRegion(UId port, const tagRECT& rect, bool changed, bool turnOn) override;
    UId StartDrawing(int16_t flag, void* info) override;
    void StopDrawing(UId port, void* info) override;

    // The resize command for the drag; null when it could not be made.
    virtual VCommand* CreateResizeCommand();

private:
    // What the resize command is given; a line's new ends go back into the
    // order of its old ones.
    void FillResizeStruct(tyResizeStruct& out);
    // Whether the pointer is away from the press far enough for the
    // minimum size to hold.
    bool HoldsMinimum(int16_t phase, tagPOINT anchor, tagPOINT next) const;
};
