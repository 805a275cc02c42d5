// Moves the selected symbols, with the lines between them, by dragging one
// of them: the feedback is the pressed symbol's own outline with the frame of
// everything selected, kept inside the drawing; the end posts a move.
#pragma once

#include <cstdint>

#include "editor/OMShapeDragger.h"

class OMChartWindow;
class TDocRoot;

class OMObjectDragger : public OMShapeDragger {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fObject = 0;
    int16_t fShape = 0;
    // The symbol managers' root and drawing while the feedback draws.
    TDocRoot* fSavedRoot = nullptr;
    int16_t fSavedDrawing = 0;

    // The press point in canvas coordinates. A missing drawing, object or
    // symbol manager raises the null-object failure.
    void IOMObjectDragger(OMChartWindow* window, int16_t drawing, int16_t object, tagPOINT start);

    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    // A move by the distance dragged; nothing when the shape did not move or
    // the mouse never left the first few pixels.
    VCommand* GetPostableCommand() override;
    void DrawShapeFeedback(const tagRECT& rect, bool changed, bool turnOn) override;
    UId StartDrawing(int16_t flag, void* info) override;
    void StopDrawing(UId port, void* info) override;
};
