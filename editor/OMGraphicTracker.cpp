#include "editor/OMGraphicTracker.h"

#include <algorithm>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/View.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/System.h"

void OMGraphicTracker::IOMGraphicTracker(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange,
                                         VView* view, UId inst, tagPOINT start) {
    ITracker(number, context, canUndo, causesChange, view, inst, start);
    if (GetCanvasInfo()) {
        fLimitRect = tagRECT{0, 0, static_cast<int16_t>(std::clamp(fCanvas.extentX, 0, 32767)),
                             static_cast<int16_t>(std::clamp(fCanvas.extentY, 0, 32767))};
    } else {
        GetContentBounds(fLimitRect);
    }
}

void OMGraphicTracker::SetGridding(bool on, tagPOINT step) {
    fGridding = on;
    fGridStep = tagPOINT{std::max<int16_t>(1, step.x), std::max<int16_t>(1, step.y)};
    fConstrain = on;
}

void OMGraphicTracker::ForcePtToGrid(tagPOINT& p) {
    const int32_t h = fGridStep.x > 0 ? fGridStep.x : 1, v = fGridStep.y > 0 ? fGridStep.y : 1;
    p.x = static_cast<int16_t>((p.x + (h >> 1)) / h * h);
    p.y = static_cast<int16_t>((p.y + (v >> 1)) / v * v);
}

void OMGraphicTracker::SetHandleOffset(tagPOINT offset) {
    fHandleOffset = offset;
    if (offset.x != 0 || offset.y != 0) fConstrain = true;
}

bool OMGraphicTracker::ConstrainKeyIsDown() { return (GetModifierKeys() & 0x12) != 0; }

int32_t OMGraphicTracker::GetModifierKeys() { return UKEYGETMODIFIERS(gClient); }

void OMGraphicTracker::SetGrayFrameAttrs(UId port, int16_t penSize) {
    UGrafPen pen{};
    pen.mode = ugrafmode::NotXor;
    pen.width = penSize;
    UGRAFSETATTRS(gClient, port, 0, ugrafattr::Pen, penSize != 0 ? 0x24 : 0x04, &pen);
}

UId OMGraphicTracker::StartDrawing(int16_t flag, void* info) {
    if (fView) {
        UId port = 0;
        // A view that cannot draw now gives no port; the feedback is skipped.
        Protect([&] { port = fView->StartDrawing(flag, info); }, [](TryHandler& h) { h.propagate = false; });
        return port;
    }
    if (!fViewInst) return 0;
    Client c;
    return UWNDOPENDC(c, fViewInst, flag ? 1 : 0);
}

void OMGraphicTracker::StopDrawing(UId port, void* info) {
    if (!port) return;
    if (fView)
        fView->StopDrawing(port, info);
    else
        UWNDCLOSEDC(gClient, fViewInst, port, 0);
}

void OMGraphicTracker::TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next,
                                      bool moved) {
    next.x = static_cast<int16_t>(next.x + fHandleOffset.x);
    next.y = static_cast<int16_t>(next.y + fHandleOffset.y);
    if (fSnapPoint && fGridding) ForcePtToGrid(next);
    VTracker::TrackConstrain(phase, anchor, previous, next, moved);
}
