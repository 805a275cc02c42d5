// Dragging an inner segment of a selected line parallel to itself: a level
// segment moves only up and down, an upright one only sideways, and the
// segment stays on the canvas. The feedback is the segment with its two
// neighbours, drawn inverted; the release posts the move (802) when the
// mouse moved.
#pragma once

#include <cstdint>

#include "framework/Tracker.h"

class TDocRoot;

class SegmentDragger : public VTracker {
public:
    tagPOINT fFirst{}, fSecond{};   // points n and n + 1, as dragged
    tagPOINT fBefore{}, fAfter{};   // points n - 1 and n + 2
    int16_t fSegment = 0;           // n
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fConnection = 0;
    bool fHorizontal = false, fVertical = false;
    int16_t fFirstVertex = 0, fSecondVertex = 0;  // the records of points n and n + 1

    void ISegmentDragger(TDocRoot* root, int16_t drawing, VEvtHandler* context, VView* view, UId inst,
                         int16_t connection, int16_t segment, tagPOINT press);

    void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                       bool turnOn) override;
    VCommand* GetPostableCommand() override;
};
