// Moves a bounds rectangle (and its frame) with the mouse, kept inside the
// limit rectangle and, with gridding, with its corner on the grid.
#pragma once

#include "editor/OMShapeTracker.h"

class OMShapeDragger : public OMShapeTracker {
public:
    tagRECT fStartBounds{};    // the shape bounds at the begin phase
    tagRECT fCurrentBounds{};

    OMShapeDragger() { fSnapPoint = false; }  // the corner is snapped instead

    virtual void CalculateShapeBounds(tagPOINT anchor, tagPOINT next, tagRECT& out);
    // How far the shape moved; true when it did.
    virtual bool GetShapeDragAmount(tagPOINT& delta);

    void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                       bool turnOn) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
};
