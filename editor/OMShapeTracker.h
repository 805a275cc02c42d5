// A tracker of a shape's bounds rectangle, with an optional second frame
// rectangle that travels with it, the pen size and the constrain key.
#pragma once

#include "editor/OMGraphicTracker.h"

class OMShapeTracker : public OMGraphicTracker {
public:
    int16_t fPenSize = 1;        // also the overlap kept when a rectangle turns inside out
    // Frame left and top minus the bounds' left and top; frame right and
    // bottom minus the bounds' left and top.
    int16_t fFrameLeft = 0, fFrameTop = 0, fFrameRight = 0, fFrameBottom = 0;
    int16_t fSizingAxis = 0;     // 0 both, 1 horizontal only, 2 vertical only
    bool fConstrainAllowed = true;
    bool fConstrainKeyDown = false;  // at the last check
    bool fFramePresent = false;
    tagRECT fShapeBounds{};
    tagRECT fFrameRect{};

    void InitShapeBounds(const tagRECT& bounds, const tagRECT& frame);
    void InitShapeBounds(const tagRECT& bounds);

    // The rectangle the two points span; always true.
    virtual bool CalculateRect(tagPOINT a, tagPOINT b, tagRECT& out, bool& aLeftOfB, bool& aAboveB);
    // The ellipse in the rectangle, and the frame at its offsets; only with
    // a view.
    virtual void DrawShapeFeedback(const tagRECT& rect, bool changed, bool turnOn);
    // 2 when the vertical distance is the larger, else 1.
    virtual int16_t CalculateConstraint(tagPOINT a, tagPOINT b);
    // Whether the constrain key changed since it was last remembered.
    virtual bool CheckConstraintChanged();

    void HandleTrackTimer() override;
    void DidMoveFirstTime(tagPOINT distance) override;
};
