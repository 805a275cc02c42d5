#include "editor/OMShapeTracker.h"

#include <algorithm>
#include <cstdlib>

#include "framework/DrawInfo.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

void OMShapeTracker::InitShapeBounds(const tagRECT& bounds, const tagRECT& frame) {
    fFramePresent = true;
    fShapeBounds = bounds;
    fFrameRect = frame;
    fFrameLeft = static_cast<int16_t>(frame.left - bounds.left);
    fFrameTop = static_cast<int16_t>(frame.top - bounds.top);
    fFrameRight = static_cast<int16_t>(frame.right - bounds.left);
    fFrameBottom = static_cast<int16_t>(frame.bottom - bounds.top);
}

void OMShapeTracker::InitShapeBounds(const tagRECT& bounds) {
    InitShapeBounds(bounds, bounds);
    fFramePresent = false;
}

bool OMShapeTracker::CalculateRect(tagPOINT a, tagPOINT b, tagRECT& out, bool& aLeftOfB, bool& aAboveB) {
    out = tagRECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    aLeftOfB = a.x < b.x;
    aAboveB = a.y < b.y;
    return true;
}

void OMShapeTracker::DrawShapeFeedback(const tagRECT& rect, bool, bool) {
    if (!fView) return;
    VDrawInfo info;
    const UId port = StartDrawing(0, &info);
    if (!port) return;
    SetGrayFrameAttrs(port, fPenSize);
    const URect r{rect.left, rect.top, rect.right, rect.bottom};
    UGRAFDRAWELLIPSE(gClient, port, &r, uverb::Frame);
    if (fFramePresent) {
        const URect f{static_cast<int16_t>(rect.left + fFrameLeft), static_cast<int16_t>(rect.top + fFrameTop),
                      static_cast<int16_t>(rect.left + fFrameRight), static_cast<int16_t>(rect.top + fFrameBottom)};
        UGRAFDRAWRECT(gClient, port, &f, uverb::Frame);
    }
    StopDrawing(port, &info);
}

int16_t OMShapeTracker::CalculateConstraint(tagPOINT a, tagPOINT b) {
    return std::abs(b.y - a.y) > std::abs(b.x - a.x) ? 2 : 1;
}

bool OMShapeTracker::CheckConstraintChanged() { return ConstrainKeyIsDown() != fConstrainKeyDown; }

void OMShapeTracker::HandleTrackTimer() {
    CheckConstraintChanged();
    OMGraphicTracker::HandleTrackTimer();
}

void OMShapeTracker::DidMoveFirstTime(tagPOINT) {}
