#include "editor/OMShapeDragger.h"

#include <algorithm>
#include <cstdlib>

void OMShapeDragger::CalculateShapeBounds(tagPOINT anchor, tagPOINT next, tagRECT& out) {
    int32_t h = fShapeBounds.left + (next.x - anchor.x);
    int32_t v = fShapeBounds.top + (next.y - anchor.y);
    // The frame stays in the limit: the lower bound first, then the upper.
    h = std::max<int32_t>(h, std::abs(fFrameLeft));
    h = std::min<int32_t>(h, fLimitRect.right - fFrameRight);
    v = std::max<int32_t>(v, std::abs(fFrameTop));
    v = std::min<int32_t>(v, fLimitRect.bottom - fFrameBottom);
    tagPOINT p{static_cast<int16_t>(h), static_cast<int16_t>(v)};
    if (fGridding && fMoved) {
        ForcePtToGrid(p);
        // A snapped corner that takes the frame past the limit goes back a step.
        if (fFrameRight + p.x > fLimitRect.right) p.x = static_cast<int16_t>(p.x - fGridStep.x);
        if (fFrameBottom + p.y > fLimitRect.bottom) p.y = static_cast<int16_t>(p.y - fGridStep.y);
        if (fFrameLeft + p.x < fLimitRect.left) p.x = static_cast<int16_t>(p.x + fGridStep.x);
        if (fFrameTop + p.y < fLimitRect.top) p.y = static_cast<int16_t>(p.y + fGridStep.y);
    }
    const int16_t dh = static_cast<int16_t>(p.x - fShapeBounds.left), dv = static_cast<int16_t>(p.y - fShapeBounds.top);
    out = tagRECT{static_cast<int16_t>(fShapeBounds.left + dh), static_cast<int16_t>(fShapeBounds.top + dv),
                  static_cast<int16_t>(fShapeBounds.right + dh), static_cast<int16_t>(fShapeBounds.bottom + dv)};
}

bool OMShapeDragger::GetShapeDragAmount(tagPOINT& delta) {
    delta = tagPOINT{static_cast<int16_t>(fCurrentBounds.left - fStartBounds.left),
                     static_cast<int16_t>(fCurrentBounds.top - fStartBounds.top)};
    return delta.x != 0 || delta.y != 0;
}

void OMShapeDragger::TrackFeedback(int16_t, tagPOINT, tagPOINT, tagPOINT, bool changed, bool turnOn) {
    DrawShapeFeedback(fCurrentBounds, changed, turnOn);
}

void OMShapeDragger::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT&, tagPOINT& next, bool) {
    tagRECT r;
    CalculateShapeBounds(anchor, next, r);
    if (phase == kTrackBegin) {
        fCurrentBounds = r;
        fStartBounds = fShapeBounds;
    } else if (phase == kTrackContinue) {
        fCurrentBounds = r;
    }
}
