#include "editor/OMManualLineModality.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/ManualLineTracker.h"
#include "editor/ModalityMarks.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"

namespace {

constexpr tagPOINT kHysteresis{4, 4};

}  // namespace

void OMManualLineModality::IOMManualLineModality(TDocRoot* root, int16_t drawing, int16_t object,
                                                 int32_t modalState, tagPOINT press, const hitTestStruct& hit) {
    fHit = hit;
    fPress = press;
    IModality(root, drawing, object, modalState);
}

const char* OMManualLineModality::GetClassName() const { return "OMManualLineModality"; }

void OMManualLineModality::Free() {
    if (ManualLineTracker* tracker = fTracker) {
        fTracker = nullptr;
        if (gCurrentTracker == tracker) gCurrentTracker = nullptr;
        tracker->Free();
    }
    OMModality::Free();
}

void OMManualLineModality::StartModality() {
    auto* window = dynamic_cast<OMChartWindow*>(fWindow);
    FailNIL(window);
    {
        ModalityMarks marks(window);
        if (marks.Graf()) {
            fRoot->SelectAllSymbols(fDrawing, 1, 0);
            fRoot->SelectAllLines(fDrawing, 1, 0);
            window->CloseEditing(marks.Graf());
        }
    }
    auto* tracker = new ManualLineTracker;
    ProtectAndPass([&] { tracker->IManualLineTracker(fDocument, window, window->fInstance, fPress, fHit.index); },
                   [&] { tracker->Free(); });
    fTracker = tracker;
    tracker->HandleTrackBegin(fPress, kHysteresis);
}

bool OMManualLineModality::DoMouseDown(OMWindow* window, tagPOINT pt, int32_t, UMsg*) {
    // The line goes on in its own window; a press elsewhere is kept from its window.
    if (fTracker && window == fWindow) fTracker->HandleTrackBegin(pt, kHysteresis);
    return false;
}

void OMManualLineModality::PostDraw(OMWindow* window, UId graf, UDrawRec*, UMsg*) {
    if (fTracker && window == fWindow) fTracker->Draw(graf);
}

bool OMManualLineModality::PreMenuCommand(OMWindow*, int32_t) {
    Handler()->CancelModality(true);
    return true;
}

bool OMManualLineModality::DoMouseDouble(OMWindow*, tagPOINT, int32_t, UMsg*) {
    Handler()->CancelModality(true);
    return true;
}

void OMManualLineModality::EndModality() { fTracker = nullptr; }

void OMManualLineModality::CancelModality(bool) {
    ManualLineTracker* tracker = fTracker;
    if (!tracker) return;
    fTracker = nullptr;
    auto* window = dynamic_cast<OMChartWindow*>(fWindow);
    ProtectAndPass(
        [&] {
            ModalityMarks marks(window);
            // Cancelled, the tracker erases its line and ignores the end of
            // a pass still under way, which then fixes nor posts anything.
            tracker->Cancel();
            if (gCurrentTracker == tracker) {
                UPoint last{static_cast<int16_t>(tracker->LastPoint().x), static_cast<int16_t>(tracker->LastPoint().y)};
                Client quiet;
                UWNDCONVERTPT(quiet, window->fInstance, &last, ucoord::Canvas, ucoord::Content);
                tracker->HandleTrackEnd(tagPOINT{last.x, last.y});
            }
        },
        [&] { tracker->Free(); });
    tracker->Free();
}
