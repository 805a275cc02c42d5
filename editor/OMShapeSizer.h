// Creates or resizes a rectangle shape or a line shape from one of its
// handles; the constrain key gives squares, and level or upright lines.
//
// Handles are the symbol managers' codes: 4 top-right, 8 top, 16 top-left,
// 32 left, 64 bottom-left, 128 bottom, 256 bottom-right, 512 right; a line's
// first point 4, its second 8.
#pragma once

#include "editor/OMShapeTracker.h"

class OMShapeSizer : public OMShapeTracker {
public:
    bool fCreating = false;
    bool fIsLine = false;
    int32_t fHandle = 0;             // 0 when creating
    tagPOINT fFixedPoint{};          // stays where it is
    tagPOINT fMovingPoint{};         // follows the mouse, at its place before the drag
    tagPOINT fFixedIndex{};          // 0 left or top, 1 right or bottom
    tagPOINT fMovingIndex{};
    tagRECT fOldRect{}, fCurrentRect{};
    tagPOINT fOldStart{}, fOldEnd{}, fCurrentStart{}, fCurrentEnd{};
    bool fKeyChanged = false;        // the constrain key changed at this step

    void IOMShapeSizer(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange, VView* view,
                       UId inst, tagPOINT start);
    // Exactly one of these follows IOMShapeSizer. Creating, the press point
    // (the anchor) is the fixed point; resizing, the tracked point is the
    // dragged corner or end itself rather than the mouse.
    void InitRectCreate(int16_t penSize);
    void InitLineCreate(int16_t penSize);
    void InitResizeRect(const tagRECT& rect, tagPOINT click, int32_t handle, int16_t penSize);
    void InitResizeLine(tagPOINT start, tagPOINT end, tagPOINT click, int32_t handle, int16_t penSize);
    void GetShapeBounds(tagRECT& out);
    // The current ends; true when either differs from the old one.
    bool GetEndPoints(tagPOINT& start, tagPOINT& end);

    virtual void CalculateShapeSize(tagPOINT anchor, tagPOINT next);
    // By default a rounded rectangle; subclasses draw the shape's outline.
    virtual void DrawShapeRegion(UId port, const tagRECT& rect, bool changed, bool turnOn);
    virtual void DrawLineFeedback(tagPOINT start, tagPOINT end, bool changed, bool turnOn);
    // Which corner stays and which moves for the handle; always true.
    virtual bool PrepareToTrack(int32_t handle);
    virtual void PtIndexesToPt(const tagRECT& rect, tagPOINT index, tagPOINT& out);
    virtual tagPOINT GetReversePtIndex(tagPOINT index);

    void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                       bool turnOn) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    // The constrain key pressed or released redraws the feedback, the shape
    // worked out again with the key as it now is.
    bool CheckFeedbackMove(tagPOINT previous, tagPOINT next) override;
    void DrawShapeFeedback(const tagRECT& rect, bool changed, bool turnOn) override;
};
