// The base of the chart editor's trackers: grid snapping of the tracked
// point, an offset between the mouse and the handle being dragged, the
// constrain key, the rectangle a drag must stay in, and the inverting pen
// in which all feedback is drawn.
#pragma once

#include <cstdint>

#include "framework/Tracker.h"

class OMGraphicTracker : public VTracker {
public:
    tagPOINT fHandleOffset{};            // added to every tracked point
    tagRECT fLimitRect{0, 0, 1, 1};      // a dragged shape stays inside
    bool fSnapPoint = true;              // TrackConstrain snaps the point
    bool fGridding = false;
    tagPOINT fGridStep{};

    // The limit is the canvas, or the view's content without one.
    void IOMGraphicTracker(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange, VView* view,
                           UId inst, tagPOINT start);

    // A step below 1 counts as 1; tracking is constrained while gridding.
    virtual void SetGridding(bool on, tagPOINT step);
    virtual void ForcePtToGrid(tagPOINT& point);
    virtual void SetHandleOffset(tagPOINT offset);
    // Shift or Ctrl.
    virtual bool ConstrainKeyIsDown();
    virtual int32_t GetModifierKeys();
    // The inverting pen, of that width unless it is 0.
    virtual void SetGrayFrameAttrs(UId port, int16_t penSize);
    // Through the view, or a drawing context on the tracker's instance
    // without one; 0 when none could be had.
    virtual UId StartDrawing(int16_t flag, void* info);
    virtual void StopDrawing(UId port, void* info);

    void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) override;
};
