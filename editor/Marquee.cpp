#include "editor/Marquee.h"

#include <algorithm>

#include "editor/MarqueeCommand.h"
#include "framework/Globals.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/OMApp.h"

void Marquee::IMarquee(TDocRoot* root, VEvtHandler* context, int16_t drawing, VView* view, UId inst,
                       tagPOINT start) {
    fRoot = root;
    fDrawing = drawing;
    ITracker(0, context, false, false, view, inst, start);
}

void Marquee::HandleTrackBegin(tagPOINT point, tagPOINT threshold) {
    if (fViewInst) UINSTSETATTR(gClient, fViewInst, uattr::Cursor, &VLT_CURSOR_SYMBOL_DRAG, sizeof(uint32_t));
    VTracker::HandleTrackBegin(point, threshold);
}

void Marquee::HandleTrackEnd(tagPOINT point) {
    const uint32_t arrow = kUCursorArrow;
    if (fViewInst) UINSTSETATTR(gClient, fViewInst, uattr::Cursor, &arrow, sizeof arrow);
    VTracker::HandleTrackEnd(point);  // may free the tracker
}

VCommand* Marquee::GetPostableCommand() {
    const tagRECT r{std::min(fNext.x, fAnchor.x), std::min(fNext.y, fAnchor.y), std::max(fNext.x, fAnchor.x),
                    std::max(fNext.y, fAnchor.y)};
    auto* command = new MarqueeCommand;
    command->IMarqueeCommand(fHandler, fDrawing, fRoot, r, fView);
    return command;
}
