// A tracker: the command that follows one mouse drag inside a view, from
// the press to the release. While it tracks, a mouse filter on the view
// feeds it the pointer's moves and the release, and a timer filter on the
// application feeds it a step every 250 ms, so that a view with a canvas
// scrolls by itself while the pointer is held outside it. Subclasses
// override TrackConstrain, TrackFeedback and TrackMouse and say which
// command, if any, is posted at the end.
//
// Feedback is drawn in an inverting mode, so the same call twice restores
// the view. The old feedback is always erased before the moved flag or
// anything else a subclass draws from changes, so what is erased is exactly
// what was drawn.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "framework/Points.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"

class VView;

enum VTrackPhase : int16_t { kTrackIdle = 0, kTrackBegin = 1, kTrackContinue = 2, kTrackEnd = 3 };

class VTracker : public VCommand {
public:
    VView* fView = nullptr;
    UId fViewInst = 0;
    int16_t fPhase = kTrackIdle;
    tagPOINT fStart{};        // the press point as given (window coordinates)
    tagPOINT fAnchor{}, fPrevious{}, fNext{};
    tagPOINT fDrawnAnchor{}, fDrawnPrevious{}, fDrawnNext{};  // as last drawn
    tagPOINT fThreshold{};    // the first-move distance on each axis
    bool fMoved = false;       // the pointer has left the threshold
    bool fConstrain = false;   // TrackConstrain is called
    bool fLimit = true;        // the next point is kept inside the view
    bool fEarlyTracking = false;  // scrolling and constraint before the first move
    UFilterProc fMouseFilter = nullptr;
    UFilterProc fTimerFilter = nullptr;
    int32_t fSavedTimer = 0;
    bool fHasCanvas = false;
    UCanvasRec fCanvas{};

    void ITracker(int32_t number, VEvtHandler* context, bool canUndo, bool causesChange, VView* view, UId inst,
                  tagPOINT start);

    // The hooks; each does nothing by default but the feedback, which frames
    // the rectangle from the anchor to the next point in the inverting pen.
    virtual void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved);
    virtual void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                               bool turnOn);
    virtual void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved);
    // The tracker itself when it can be undone, else null.
    virtual VCommand* GetPostableCommand();
    virtual bool IsPostableCommand();

    // The press point (window coordinates) and the first-move threshold.
    virtual void HandleTrackBegin(tagPOINT point, tagPOINT threshold);
    virtual void HandleTrackContinue(tagPOINT point);
    // Ends tracking and posts what GetPostableCommand gives; the tracker may
    // be freed on return.
    virtual void HandleTrackEnd(tagPOINT point);
    // One step at the pointer's present position.
    virtual void HandleTrackTimer();

    virtual void ConstrainOnce(bool moved);
    virtual void FeedbackOnce(bool changed, bool turnOn);
    virtual void TrackOnce(bool moved);
    virtual void DidMoveFirstTime(tagPOINT distance);
    // True forces the feedback to be drawn again though the point stood.
    virtual bool CheckFeedbackMove(tagPOINT previous, tagPOINT next);
    virtual void AutoScroll(tagPOINT point, tagPOINT& amount);
    // The distance rounded to whole increments, at least one increment and
    // at most the limit; 0 without an increment.
    virtual int32_t CalcScrollAmt(int32_t distance, int32_t increment, int32_t limit, int16_t axis);
    virtual void ScrollBy(tagPOINT amount);
    // The view's content less its canvas margins, in tracking coordinates.
    virtual void GetContentBounds(tagRECT& r);
    virtual bool HasCanvas();
    virtual bool GetCanvasIncrements(tagPOINT& out);
    virtual bool GetCanvasInfo();
    virtual void InstallTimerFilter();
    virtual void RemoveTimerFilter();
    virtual void InstallViewFilter();
    // Deferred: the main loop removes the filter after the message in hand.
    virtual void RemoveViewFilter();
    // The tracking coordinates: the canvas, or the window without one.
    int32_t GetCoordSys();
};

// The tracker tracking now; null when none.
extern VTracker* gCurrentTracker;

// The view's mouse filter: drags continue the current tracker (and then go
// to the view), the left button's release ends it.
int32_t VIEW_TRACKER_MOUSEFILTER(UMsg* msg, intptr_t user);
// The application's timer filter: a step of the current tracker.
int32_t APP_TRACKER_TIMERFILTER(UMsg* msg, intptr_t user);
void RegisterTrackerProcs();
