// The marquee: with the arrow tool, a drag from empty canvas draws a
// rubber-band rectangle, and on release a MarqueeCommand adds every symbol
// wholly inside it, and every line between selected symbols, to the
// selection. It uses the tracker's own clamping and frame feedback.
#pragma once

#include <cstdint>

#include "framework/Tracker.h"

class TDocRoot;

class Marquee : public VTracker {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;

    void IMarquee(TDocRoot* root, VEvtHandler* context, int16_t drawing, VView* view, UId inst, tagPOINT start);
    // The drag cursor while it tracks, the arrow again at the end.
    void HandleTrackBegin(tagPOINT point, tagPOINT threshold) override;
    void HandleTrackEnd(tagPOINT point) override;
    // A new MarqueeCommand for the rectangle from the anchor to the last point.
    VCommand* GetPostableCommand() override;
};
