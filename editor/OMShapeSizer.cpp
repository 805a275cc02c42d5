#include "editor/OMShapeSizer.h"

#include <algorithm>
#include <cstdlib>

#include "framework/DrawInfo.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

namespace {

struct HandleRow {
    int32_t handle;
    tagPOINT fixed;  // horizontal, vertical index of the corner that stays
    int16_t axis;
};

// The rectangle's handles: which corner stays and on which axes it sizes.
constexpr HandleRow kHandles[] = {
    {4, {0, 1}, 0},   {8, {1, 1}, 2},   {16, {1, 1}, 0},  {32, {1, 1}, 1},
    {64, {1, 0}, 0},  {128, {0, 0}, 2}, {256, {0, 0}, 0}, {512, {0, 0}, 1},
};

int16_t W16(int32_t v) { return static_cast<int16_t>(v); }

// One axis of a corner resize: the span from the fixed to the moving
// coordinate, turned inside out with the pen's overlap kept.
void Span(int32_t f, int32_t m, int16_t fixedIndex, int16_t pen, int16_t& low, int16_t& high) {
    if (fixedIndex == 0) {
        if (m >= f) {
            low = W16(f), high = W16(m);
        } else {
            low = W16(m), high = W16(f + pen);
        }
    } else if (m <= f) {
        low = W16(m), high = W16(f);
    } else {
        low = W16(f - pen), high = W16(m);
    }
}

// The corner of the square from the point towards next.
tagPOINT SquareCorner(tagPOINT from, tagPOINT next) {
    const int32_t s = std::max(std::abs(next.y - from.y), std::abs(next.x - from.x));
    return tagPOINT{W16(next.x < from.x ? from.x - s : from.x + s), W16(next.y < from.y ? from.y - s : from.y + s)};
}

}  // namespace

void OMShapeSizer::IOMShapeSizer(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange, VView* view,
                                 UId inst, tagPOINT start) {
    IOMGraphicTracker(number, context, canUndo, causesChange, view, inst, start);
}

void OMShapeSizer::InitRectCreate(int16_t penSize) {
    fCreating = true;
    fIsLine = false;
    fPenSize = penSize;
}

void OMShapeSizer::InitLineCreate(int16_t penSize) {
    fCreating = true;
    fIsLine = true;
    fPenSize = penSize;
}

void OMShapeSizer::InitResizeRect(const tagRECT& rect, tagPOINT click, int32_t handle, int16_t penSize) {
    fCreating = false;
    fIsLine = false;
    fPenSize = penSize;
    fHandle = handle;
    fOldRect = fCurrentRect = rect;
    PrepareToTrack(handle);
    SetHandleOffset(tagPOINT{W16(fMovingPoint.x - click.x), W16(fMovingPoint.y - click.y)});
}

void OMShapeSizer::InitResizeLine(tagPOINT start, tagPOINT end, tagPOINT click, int32_t handle, int16_t penSize) {
    fCreating = false;
    fIsLine = true;
    fPenSize = penSize;
    fHandle = handle;
    fOldStart = fCurrentStart = start;
    fOldEnd = fCurrentEnd = end;
    PrepareToTrack(handle);
    SetHandleOffset(tagPOINT{W16(fMovingPoint.x - click.x), W16(fMovingPoint.y - click.y)});
}

void OMShapeSizer::GetShapeBounds(tagRECT& out) { out = fCurrentRect; }

bool OMShapeSizer::GetEndPoints(tagPOINT& start, tagPOINT& end) {
    start = fCurrentStart;
    end = fCurrentEnd;
    return start.x != fOldStart.x || start.y != fOldStart.y || end.x != fOldEnd.x || end.y != fOldEnd.y;
}

bool OMShapeSizer::PrepareToTrack(int32_t handle) {
    if (fIsLine) {
        if (handle == 4) {
            fFixedPoint = fOldEnd;
            fMovingPoint = fOldStart;
        } else {
            fFixedPoint = fOldStart;
            fMovingPoint = fOldEnd;
        }
        fFixedIndex = tagPOINT{static_cast<int16_t>(fFixedPoint.x >= fMovingPoint.x ? 1 : 0),
                               static_cast<int16_t>(fFixedPoint.y >= fMovingPoint.y ? 1 : 0)};
        fMovingIndex = GetReversePtIndex(fFixedIndex);
        return true;
    }
    const HandleRow* row = &kHandles[6];  // any other code: as the bottom-right corner
    for (const HandleRow& r : kHandles)
        if (r.handle == handle) row = &r;
    fFixedIndex = row->fixed;
    fSizingAxis = row->axis;
    PtIndexesToPt(fOldRect, fFixedIndex, fFixedPoint);
    fMovingIndex = GetReversePtIndex(fFixedIndex);
    PtIndexesToPt(fOldRect, fMovingIndex, fMovingPoint);
    return true;
}

void OMShapeSizer::PtIndexesToPt(const tagRECT& rect, tagPOINT index, tagPOINT& out) {
    out = tagPOINT{index.x == 1 ? rect.right : rect.left, index.y == 1 ? rect.bottom : rect.top};
}

tagPOINT OMShapeSizer::GetReversePtIndex(tagPOINT index) {
    return tagPOINT{static_cast<int16_t>(1 - index.x), static_cast<int16_t>(1 - index.y)};
}

void OMShapeSizer::CalculateShapeSize(tagPOINT anchor, tagPOINT next) {
    const bool constrained = fConstrainAllowed && ConstrainKeyIsDown();
    if (fIsLine) {
        const tagPOINT from = fCreating ? anchor : fFixedPoint;
        if (constrained) {
            // A tie goes level.
            if (std::abs(next.x - from.x) >= std::abs(next.y - from.y))
                next.y = from.y;
            else
                next.x = from.x;
        }
        fCurrentStart = from;
        fCurrentEnd = next;
        return;
    }
    if (fCreating) {
        const tagPOINT corner = constrained ? SquareCorner(anchor, next) : next;
        bool left = false, above = false;
        CalculateRect(anchor, corner, fCurrentRect, left, above);
        return;
    }
    if (fSizingAxis == 0) {
        const tagPOINT m = constrained ? SquareCorner(fFixedPoint, next) : next;
        Span(fFixedPoint.x, m.x, fFixedIndex.x, fPenSize, fCurrentRect.left, fCurrentRect.right);
        Span(fFixedPoint.y, m.y, fFixedIndex.y, fPenSize, fCurrentRect.top, fCurrentRect.bottom);
        return;
    }
    // An edge: the other edges stay; the constrain key does not count.
    tagRECT r = fOldRect;
    if (fSizingAxis == 1) {
        if (fFixedIndex.x == 0)
            r.right = next.x;
        else
            r.left = next.x;
        if (r.left > r.right) {
            std::swap(r.left, r.right);
            if (fFixedIndex.x == 0)
                r.right = W16(r.right + fPenSize);
            else
                r.left = W16(r.left - fPenSize);
        }
    } else {
        if (fFixedIndex.y == 0)
            r.bottom = next.y;
        else
            r.top = next.y;
        if (r.top > r.bottom) {
            std::swap(r.top, r.bottom);
            if (fFixedIndex.y == 0)
                r.bottom = W16(r.bottom + fPenSize);
            else
                r.top = W16(r.top - fPenSize);
        }
    }
    fCurrentRect = r;
}

void OMShapeSizer::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT&, tagPOINT& next, bool moved) {
    // A key pressed or released with the mouse standing still shows too.
    if (moved || fKeyChanged) CalculateShapeSize(anchor, next);
    fKeyChanged = false;
    if (phase == kTrackBegin) fConstrainKeyDown = ConstrainKeyIsDown();
}

bool OMShapeSizer::CheckFeedbackMove(tagPOINT, tagPOINT) {
    const bool down = ConstrainKeyIsDown();
    const bool changed = down != fConstrainKeyDown;
    fConstrainKeyDown = down;
    fKeyChanged = fConstrainAllowed && changed;
    return fKeyChanged;
}

void OMShapeSizer::TrackFeedback(int16_t, tagPOINT, tagPOINT, tagPOINT, bool changed, bool turnOn) {
    if (!changed) return;
    if (fIsLine)
        DrawLineFeedback(fCurrentStart, fCurrentEnd, changed, turnOn);
    else
        DrawShapeFeedback(fCurrentRect, changed, turnOn);
}

void OMShapeSizer::DrawShapeFeedback(const tagRECT& rect, bool changed, bool turnOn) {
    VDrawInfo info;
    const UId port = StartDrawing(0, &info);
    if (!port) return;
    SetGrayFrameAttrs(port, fPenSize);
    DrawShapeRegion(port, rect, changed, turnOn);
    StopDrawing(port, &info);
}

void OMShapeSizer::DrawShapeRegion(UId port, const tagRECT& rect, bool, bool) {
    const URect r{rect.left, rect.top, rect.right, rect.bottom};
    UGRAFDRAWROUNDRECT(gClient, port, &r, 32, 16, uverb::Frame);
}

void OMShapeSizer::DrawLineFeedback(tagPOINT start, tagPOINT end, bool, bool) {
    VDrawInfo info;
    const UId port = StartDrawing(0, &info);
    if (!port) return;
    SetGrayFrameAttrs(port, fPenSize);
    UGRAFMOVETO(gClient, port, start.x, start.y);
    UGRAFDRAWLINETO(gClient, port, end.x, end.y, 0);
    StopDrawing(port, &info);
}
