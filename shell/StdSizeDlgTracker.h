// The drag of one handle of the standard size dialog's rectangle: a shape
// sizer on the dialog's drawing control that keeps the rectangle's right
// and bottom edges between the smallest and the largest standard size, and
// on the grid when the document snaps to it. The size text follows the drag;
// at its end the size is kept and the rectangle redrawn at it.
#pragma once

#include "editor/OMShapeSizer.h"
#include "editor/StdSizeCommand.h"

class StdSizeDlgTracker : public OMShapeSizer {
public:
    stdSizeStruct* fRecord = nullptr;
    tagPOINT fMinimum{}, fMaximum{};  // on the grid while gridding

    // No view: the tracker draws through the control itself. Command 15,
    // neither undoable nor a change.
    void IStdSizeDlgTracker(stdSizeStruct* record, UId inst, tagPOINT press, tagPOINT minimum, tagPOINT maximum);

    // Gridding as the shape trackers have it; the smallest size then goes to
    // the nearest multiple of the step (halves up) and the largest down to
    // one. A smallest size that would go to 0 is one step; where no multiple
    // of the step lies between the two, that direction keeps its own limits.
    void SetGridding(bool on, tagPOINT step) override;
    void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    void DrawShapeFeedback(const tagRECT& rect, bool changed, bool turnOn) override;
    // Keeps the size and redraws the rectangle; posts nothing.
    VCommand* GetPostableCommand() override;
    // Takes the mouse filter off the control at once: the dialog runs its own
    // loop, where no deferred removal would ever be done.
    void RemoveViewFilter() override;
};
