// The tracker's three phases, its timer step and its filters.
//
// Begin converts the press into tracking coordinates, constrains it, tracks
// it and draws the first feedback, then installs the filters. Each continue
// step constrains the new point (before the first move, to test the
// threshold; afterwards after scrolling a canvas view), erases the old
// feedback, then sets the moved flag, scrolls, tracks and draws the new
// feedback. The end removes the filters, tracks the last point (the release
// point only after a first move), and posts the command. Erasing comes
// before the moved flag is set on purpose: a subclass that draws nothing
// until the first move would otherwise erase feedback it never drew and
// leave a ghost of the first drawing.
#include "framework/Tracker.h"

#include <algorithm>
#include <cstdlib>

#include "framework/Application.h"
#include "framework/DrawInfo.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "framework/View.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/System.h"

VTracker* gCurrentTracker = nullptr;

namespace {

constexpr uint32_t kCanvasStyleBit = 0x4000;
constexpr uint32_t kTrackerMouseMessages = 0x280000;  // drag and button up
constexpr uint32_t kTimerMessage = 0x4000000;
constexpr int32_t kTrackTimerPeriod = 250;
constexpr int32_t kScrollToPosition = 5;
constexpr intptr_t kLeftButton = 0x20;

bool operator!=(tagPOINT a, tagPOINT b) { return a.x != b.x || a.y != b.y; }

int16_t Clamp16(int32_t v, int32_t low, int32_t high) {
    if (high < low) high = low;
    return static_cast<int16_t>(std::clamp(v, low, high));
}

}  // namespace

void VTracker::ITracker(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange, VView* view,
                        UId inst, tagPOINT start) {
    ICommand(number, context, canUndo, causesChange);
    fView = view;
    fViewInst = inst;
    fStart = start;
}

int32_t VTracker::GetCoordSys() { return fHasCanvas ? 0x1008 : 0x1001; }

// ---- hooks ----

void VTracker::TrackConstrain(int16_t, tagPOINT, tagPOINT, tagPOINT&, bool) {}

void VTracker::TrackFeedback(int16_t, tagPOINT anchor, tagPOINT, tagPOINT next, bool changed, bool) {
    if (!fView || !changed) return;
    VDrawInfo info;
    const UId graf = fView->StartDrawing(0, &info);
    if (!graf) return;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::NotXor;
    pen.width = 1;
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x25, &pen);
    const URect r{std::min(anchor.x, next.x), std::min(anchor.y, next.y), std::max(anchor.x, next.x),
                  std::max(anchor.y, next.y)};
    UGRAFDRAWRECT(gClient, graf, &r, uverb::Frame);
    fView->StopDrawing(graf, &info);
}

void VTracker::TrackMouse(int16_t, tagPOINT&, tagPOINT&, tagPOINT&, bool) {}

bool VTracker::IsPostableCommand() { return fCanUndo; }

VCommand* VTracker::GetPostableCommand() { return IsPostableCommand() ? this : nullptr; }

void VTracker::DidMoveFirstTime(tagPOINT) {}

bool VTracker::CheckFeedbackMove(tagPOINT, tagPOINT) { return false; }

// ---- phases ----

namespace {

tagPOINT Convert(VTracker* t, tagPOINT point) {
    UPoint p{point.x, point.y};
    Client c;
    if (t->fViewInst && UWNDCONVERTPT(c, t->fViewInst, &p, ucoord::Content, t->GetCoordSys())) return {p.x, p.y};
    return point;
}

}  // namespace

void VTracker::HandleTrackBegin(tagPOINT point, tagPOINT threshold) {
    GetCanvasInfo();
    fPhase = kTrackBegin;
    fStart = point;
    fThreshold = threshold;
    point = Convert(this, point);
    fAnchor = fPrevious = fNext = point;
    ConstrainOnce(true);
    fAnchor = fPrevious = fNext;
    TrackOnce(true);
    fAnchor = fPrevious = fNext;
    FeedbackOnce(true, true);
    InstallViewFilter();
    InstallTimerFilter();
    gCurrentTracker = this;
}

void VTracker::HandleTrackContinue(tagPOINT point) {
    point = Convert(this, point);
    fPhase = kTrackContinue;
    fNext = point;
    bool firstMove = false;
    tagPOINT distance{};
    if (!fMoved) {
        ConstrainOnce(fPrevious != fNext);
        distance = tagPOINT{static_cast<int16_t>(std::abs(fNext.x - fAnchor.x)),
                            static_cast<int16_t>(std::abs(fNext.y - fAnchor.y))};
        firstMove = distance.x >= fThreshold.x || distance.y >= fThreshold.y;
    }
    tagPOINT scroll{};
    if (fMoved || fEarlyTracking || firstMove) {
        // Constrained from the mouse again, not from the point the threshold
        // was tested with: a handle offset or a minimum counts once.
        if (!fMoved) fNext = point;
        if (fHasCanvas) AutoScroll(fNext, scroll);
        ConstrainOnce(fPrevious != fNext);
    }
    // Asked at every step, moved or not, so that a subclass keeps its state.
    const bool forced = CheckFeedbackMove(fPrevious, fNext);
    const bool changed = fPrevious != fNext || scroll.x != 0 || scroll.y != 0 || forced;
    FeedbackOnce(changed, false);
    if (firstMove) {
        fMoved = true;
        DidMoveFirstTime(distance);
    }
    if (scroll.x != 0 || scroll.y != 0) ScrollBy(scroll);
    TrackOnce(fPrevious != fNext);
    FeedbackOnce(changed, true);
    fPrevious = fNext;
}

void VTracker::HandleTrackEnd(tagPOINT point) {
    RemoveViewFilter();
    RemoveTimerFilter();
    if (gCurrentTracker == this) gCurrentTracker = nullptr;
    point = Convert(this, point);
    fPhase = kTrackEnd;
    if (fMoved) {
        fNext = point;
        ConstrainOnce(true);
    } else {
        fNext = fPrevious;
    }
    FeedbackOnce(true, false);
    TrackOnce(true);
    VCommand* command = GetPostableCommand();
    if (command == this) {
        if (gApplication) gApplication->PostCommand(this);
        return;
    }
    if (command && gApplication) gApplication->PostCommand(command);
    if (ShouldFreeOnCompletion()) Free();
}

void VTracker::HandleTrackTimer() {
    VTracker* current = gCurrentTracker;
    if (!current) return;
    UPoint p{};
    Client c;
    if (!UPNTRGETPOS(c, &p)) return;
    if (!UWNDCONVERTPT(c, current->fViewInst, &p, ucoord::Screen, ucoord::Content)) return;
    current->HandleTrackContinue(tagPOINT{p.x, p.y});
}

// ---- steps ----

void VTracker::ConstrainOnce(bool moved) {
    if (fLimit) {
        if (fHasCanvas) {
            fNext.x = Clamp16(fNext.x, 0, fCanvas.extentX - 1);
            fNext.y = Clamp16(fNext.y, 0, fCanvas.extentY - 1);
        } else {
            tagRECT r;
            GetContentBounds(r);
            fNext.x = Clamp16(fNext.x, r.left, r.right - 1);
            fNext.y = Clamp16(fNext.y, r.top, r.bottom - 1);
        }
    }
    if (fConstrain) TrackConstrain(fPhase, fAnchor, fPrevious, fNext, moved);
}

void VTracker::TrackOnce(bool moved) {
    tagPOINT anchor = fAnchor, previous = fPrevious, next = fNext;
    TrackMouse(fPhase, anchor, previous, next, moved);
    fAnchor = anchor;
    fPrevious = previous;
    fNext = next;
}

void VTracker::FeedbackOnce(bool changed, bool turnOn) {
    if (!turnOn) {
        TrackFeedback(fPhase, fDrawnAnchor, fDrawnPrevious, fDrawnNext, changed, false);
        return;
    }
    TrackFeedback(fPhase, fAnchor, fPrevious, fNext, changed, true);
    if (changed) {
        fDrawnAnchor = fAnchor;
        fDrawnPrevious = fPrevious;
        fDrawnNext = fNext;
    }
}

// ---- scrolling ----

void VTracker::AutoScroll(tagPOINT point, tagPOINT& amount) {
    amount = tagPOINT{};
    tagPOINT increments{};
    if (!GetCanvasIncrements(increments)) return;
    tagRECT r;
    GetContentBounds(r);
    int32_t h = 0, v = 0;
    if (point.x > r.right)
        h = CalcScrollAmt(point.x - r.right, increments.x, fCanvas.extentX, 0);
    else if (point.x < r.left)
        h = -CalcScrollAmt(r.left - point.x, increments.x, fCanvas.extentX, 0);
    if (point.y > r.bottom)
        v = CalcScrollAmt(point.y - r.bottom, increments.y, fCanvas.extentY, 1);
    else if (point.y < r.top)
        v = -CalcScrollAmt(r.top - point.y, increments.y, fCanvas.extentY, 1);
    amount = tagPOINT{Clamp16(h, -32768, 32767), Clamp16(v, -32768, 32767)};
}

int32_t VTracker::CalcScrollAmt(int32_t distance, int32_t increment, int32_t limit, int16_t) {
    if (increment <= 0) return 0;
    int32_t amount = increment * ((distance + increment / 2) / increment);
    amount = std::max(amount, increment);
    return std::min(amount, limit);
}

void VTracker::ScrollBy(tagPOINT amount) {
    if (!fHasCanvas || !fViewInst) return;
    GetCanvasInfo();
    if (!fHasCanvas) return;
    if (amount.x != 0) {
        const int32_t to = std::clamp(fCanvas.originX + amount.x, 0, std::max(0, fCanvas.extentX));
        UMSGSEND(gClient, fViewInst, umsg::Scroll, kScrollToPosition, to);
    }
    if (amount.y != 0) {
        const int32_t to = std::clamp(fCanvas.originY + amount.y, 0, std::max(0, fCanvas.extentY));
        UMSGSEND(gClient, fViewInst, umsg::ScrollV, kScrollToPosition, to);
    }
    UWNDUPDATE(gClient, fViewInst);
    GetCanvasInfo();
}

void VTracker::GetContentBounds(tagRECT& out) {
    out = tagRECT{};
    if (!fViewInst) return;
    Client c;
    URect r{};
    if (!UWNDGETCONTENT(c, fViewInst, &r, ucoord::Content)) return;
    if (fHasCanvas) {
        r.left = static_cast<int16_t>(r.left + fCanvas.marginLeft);
        r.top = static_cast<int16_t>(r.top + fCanvas.marginTop);
        r.right = static_cast<int16_t>(r.right - fCanvas.marginRight);
        r.bottom = static_cast<int16_t>(r.bottom - fCanvas.marginBottom);
    }
    UWNDCONVERTRECT(c, fViewInst, &r, ucoord::Content, GetCoordSys());
    out = tagRECT{r.left, r.top, r.right, r.bottom};
}

bool VTracker::HasCanvas() {
    uint32_t style = 0;
    Client c;
    return fViewInst && UINSTGETATTR(c, fViewInst, uattr::Style, &style, sizeof style) && (style & kCanvasStyleBit);
}

bool VTracker::GetCanvasIncrements(tagPOINT& out) {
    if (!fHasCanvas) return false;
    out = tagPOINT{Clamp16(fCanvas.incX, 0, 32767), Clamp16(fCanvas.incY, 0, 32767)};
    return true;
}

bool VTracker::GetCanvasInfo() {
    Client c;
    if (HasCanvas() && UINSTGETATTR(c, fViewInst, uattr::Canvas, &fCanvas, sizeof fCanvas)) fHasCanvas = true;
    return fHasCanvas;
}

// ---- filters ----

void VTracker::InstallTimerFilter() {
    fSavedTimer = 0;
    UINSTGETATTR(gClient, idApp, uattr::TimerPeriod, &fSavedTimer, sizeof fSavedTimer);
    const int32_t period = kTrackTimerPeriod;
    UINSTSETATTR(gClient, idApp, uattr::TimerPeriod, &period, sizeof period);
    UFilterRec rec;
    UINSTFILTERCLEAR(gClient, &rec);
    fTimerFilter = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "APP_TRACKER_TIMERFILTER"));
    rec.word[0] = kTimerMessage;
    rec.user = 0;
    rec.proc = fTimerFilter;
    if (fTimerFilter) UINSTADDFILTER(gClient, idApp, &rec, 0);
}

void VTracker::RemoveTimerFilter() {
    UINSTSETATTR(gClient, idApp, uattr::TimerPeriod, &fSavedTimer, sizeof fSavedTimer);
    if (fTimerFilter) UINSTDELETEFILTER(gClient, idApp, fTimerFilter, 0);
    fTimerFilter = nullptr;
}

void VTracker::InstallViewFilter() {
    if (!fViewInst) return;
    UFilterRec rec;
    UINSTFILTERCLEAR(gClient, &rec);
    fMouseFilter = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "VIEW_TRACKER_MOUSEFILTER"));
    rec.word[0] = kTrackerMouseMessages;
    rec.user = 0;
    rec.proc = fMouseFilter;
    if (fMouseFilter) UINSTADDFILTER(gClient, fViewInst, &rec, 0);
}

void VTracker::RemoveViewFilter() {
    if (!fMouseFilter || !fViewInst) return;
    gFilterToRemove = fMouseFilter;
    gFilterInstance = fViewInst;
}

int32_t VIEW_TRACKER_MOUSEFILTER(UMsg* msg, intptr_t) {
    VTracker* tracker = gCurrentTracker;
    if (!tracker) return 1;
    const int32_t type = MsgType(msg);
    const intptr_t packed = MsgParam(msg, 1);
    const tagPOINT point{UPointX(packed), UPointY(packed)};
    if (type == umsg::MouseDrag) {
        tracker->HandleTrackContinue(point);
        // The view has its drag through this call; the message ends here so
        // that it does not reach the view a second time.
        if (tracker->fView) tracker->fView->DoUnspecifiedMsg(msg);
        return 0;
    }
    if (type == umsg::MouseUp && (MsgParam(msg, 2) & kLeftButton)) tracker->HandleTrackEnd(point);
    return 1;
}

int32_t APP_TRACKER_TIMERFILTER(UMsg* msg, intptr_t) {
    if (MsgType(msg) == umsg::Timer && gCurrentTracker) gCurrentTracker->HandleTrackTimer();
    return 1;
}

void RegisterTrackerProcs() {
    UMODREGISTERPROC(gClient, "VIEW_TRACKER_MOUSEFILTER", reinterpret_cast<UProc>(&VIEW_TRACKER_MOUSEFILTER));
    UMODREGISTERPROC(gClient, "APP_TRACKER_TIMERFILTER", reinterpret_cast<UProc>(&APP_TRACKER_TIMERFILTER));
}
