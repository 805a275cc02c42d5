#include "shell/StdSizeDlgTracker.h"

#include <algorithm>

#include "document/OMDocument.h"
#include "framework/DrawInfo.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/StdSizeDialog.h"

namespace {

constexpr int32_t kTrackerCommand = 15;
constexpr int16_t kHandleReach = 4;

// One direction's limits put on the grid.
void GridLimits(int16_t step, int16_t& smallest, int16_t& largest) {
    const int32_t low = std::max<int32_t>((smallest + step / 2) / step * step, step);
    const int32_t high = largest / step * step;
    if (high < low) return;
    smallest = static_cast<int16_t>(low);
    largest = static_cast<int16_t>(high);
}

}  // namespace

void StdSizeDlgTracker::IStdSizeDlgTracker(stdSizeStruct* record, UId inst, tagPOINT press, tagPOINT minimum,
                                           tagPOINT maximum) {
    fRecord = record;
    fMinimum = minimum;
    fMaximum = maximum;
    IOMShapeSizer(kTrackerCommand, record ? record->document : nullptr, false, false, nullptr, inst, press);
    // The size is held between its limits by TrackMouse; the pointer is not
    // kept inside the control (a control has no content bounds of its own
    // to keep it in).
    fLimit = false;
}

void StdSizeDlgTracker::SetGridding(bool on, tagPOINT step) {
    OMShapeSizer::SetGridding(on, step);
    GridLimits(fGridStep.x, fMinimum.x, fMaximum.x);
    GridLimits(fGridStep.y, fMinimum.y, fMaximum.y);
}

void StdSizeDlgTracker::TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next,
                                       bool moved) {
    OMShapeSizer::TrackConstrain(phase, anchor, previous, next, moved);
}

void StdSizeDlgTracker::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next,
                                   bool moved) {
    OMShapeSizer::TrackMouse(phase, anchor, previous, next, moved);
    fCurrentRect.right = std::clamp(fCurrentRect.right, fMinimum.x, std::max(fMinimum.x, fMaximum.x));
    fCurrentRect.bottom = std::clamp(fCurrentRect.bottom, fMinimum.y, std::max(fMinimum.y, fMaximum.y));
}

void StdSizeDlgTracker::DrawShapeFeedback(const tagRECT& rect, bool, bool) {
    Client c;
    if (const UId port = fViewInst ? UWNDOPENDC(c, fViewInst, 1) : 0) {
        SetGrayFrameAttrs(port, 1);
        const URect r{rect.left, rect.top, rect.right, rect.bottom};
        UGRAFDRAWRECT(c, port, &r, uverb::Frame);
        UWNDCLOSEDC(c, fViewInst, port, 0);
    }
    if (!fRecord) return;
    fRecord->width = fCurrentRect.right;
    fRecord->height = fCurrentRect.bottom;
    ShowStdSizeText(*fRecord);
}

VCommand* StdSizeDlgTracker::GetPostableCommand() {
    if (!fRecord) return nullptr;
    const int16_t oldRight = fRecord->shownWidth, oldBottom = fRecord->shownHeight;
    fRecord->width = fRecord->shownWidth = fCurrentRect.right;
    fRecord->height = fRecord->shownHeight = fCurrentRect.bottom;
    ShowStdSizeText(*fRecord);
    const URect area{0, 0, static_cast<int16_t>(std::max(fCurrentRect.right, oldRight) + kHandleReach),
                     static_cast<int16_t>(std::max(fCurrentRect.bottom, oldBottom) + kHandleReach)};
    Client c;
    if (fViewInst) UWNDINVALIDATERECT(c, fViewInst, &area);
    return nullptr;
}

void StdSizeDlgTracker::RemoveViewFilter() {
    Client c;
    if (fMouseFilter && fViewInst) UINSTDELETEFILTER(c, fViewInst, fMouseFilter, 0);
    fMouseFilter = nullptr;
}
