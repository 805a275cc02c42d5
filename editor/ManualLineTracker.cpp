// The manual line, pass by pass.
//
// Each press begins a tracking pass. The first pass fixes the press point as
// the line's first point; every later one moves the tracked point back to
// the last fixed point, so that the new segment starts where the previous one
// ended and not under the mouse. Each release fixes the rubber band's end,
// draws the polyline so far and asks whether a symbol under the release ends
// the line. The framework keeps the moved flag from one pass to the next, and
// a pass that began without moving would end at the point tracked last, the
// last fixed point: every later pass therefore counts as moved from its
// start, and a click pressed and released on the spot fixes its bend where
// it was released.
#include "editor/ManualLineTracker.h"

#include <algorithm>

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/CreateManLineCommand.h"
#include "editor/HitTestStruct.h"
#include "editor/OMModality.h"
#include "editor/OMWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/ListArray.h"
#include "framework/View.h"
#include "platform/toolkit/Graphics.h"
#include "shell/ToolPalette.h"

namespace {

constexpr int16_t kListGrowth = 8;
// The bounding box of a segment is repainted this far around it.
constexpr int16_t kCancelOutset = 2;

}  // namespace

void ManualLineTracker::IManualLineTracker(VEvtHandler* context, VView* view, UId inst, tagPOINT start,
                                           int16_t startSymbol) {
    auto* points = new VListArray;
    ProtectAndPass([&] { points->IListArray(sizeof(ManualLinePoint), kListGrowth); }, [&] { points->Free(); });
    fPoints = points;
    fPlaced = 0;
    fStartSymbol = startSymbol;
    IOMShapeSizer(1, context, false, false, view, inst, start);
    InitLineCreate(1);
    fStopped = false;
    fFreeOnCompletion = false;
    fConstrain = true;
}

void ManualLineTracker::Free() {
    ForgetObject(&fPoints);
    OMShapeSizer::Free();
}

TDocRoot* ManualLineTracker::Root() {
    auto* document = dynamic_cast<OMDocument*>(fHandler);
    return document ? document->GetDocRoot() : nullptr;
}

int16_t ManualLineTracker::Drawing() {
    auto* window = dynamic_cast<OMWindow*>(fView);
    return window ? window->fDrawing : 0;
}

int16_t ManualLineTracker::CountPoints() { return fPoints ? static_cast<int16_t>(fPoints->GetHighBound()) : 0; }

tagPOINT ManualLineTracker::PointAt(int16_t index) {
    return static_cast<ManualLinePoint*>(fPoints->GetItemPtr(index))->point;
}

tagPOINT ManualLineTracker::LastPoint() { return PointAt(fLastIndex); }

void ManualLineTracker::Append(tagPOINT point) {
    FailNIL(fPoints);
    const int16_t index = fPoints->InsertItem();
    auto* item = static_cast<ManualLinePoint*>(fPoints->GetItemPtr(index));
    item->point = point;
    fLastIndex = index;
}

void ManualLineTracker::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) {
    OMShapeSizer::TrackMouse(phase, anchor, previous, next, moved);
    if (fCancelled) return;
    if (phase == kTrackBegin) {
        if (fPlaced == 0) {
            Append(next);
            return;
        }
        next = LastPoint();
        fMoved = true;
        CalculateShapeSize(next, next);
        return;
    }
    if (phase != kTrackEnd) return;
    Append(fCurrentEnd);
    ++fPlaced;
    if (!fView) return;
    VDrawInfo info;
    const UId port = fView->StartDrawing(0, &info);
    if (!port) return;
    ProtectAndPass(
        [&] {
            Draw(port);
            CheckShouldStop(port, next);
        },
        [&] { fView->StopDrawing(port, &info); });
    fView->StopDrawing(port, &info);
}

bool ManualLineTracker::CheckShouldStop(UId port, tagPOINT point) {
    TDocRoot* root = Root();
    if (!root) return false;
    const int16_t drawing = Drawing();
    hitTestStruct hit{};
    hit.graf = port;
    hit.where = QDPoint{point.y, point.x};
    hit.dwg = root->GetDwgPtr(drawing);
    if (!root->HitTestSymbols(drawing, hit) || !CanConnectToSymbol(root, drawing, hit.index)) return false;
    fStopped = true;
    fFreeOnCompletion = true;
    fEndSymbol = hit.index;
    return true;
}

VCommand* ManualLineTracker::GetPostableCommand() {
    if (!fStopped || fCancelled) return nullptr;
    WasLastPaletteClickShifted(true);
    auto* document = dynamic_cast<OMDocument*>(fHandler);
    OMModalityHandler* modes = document ? document->fModality : nullptr;
    if (CountPoints() <= 2 && fEndSymbol == fStartSymbol) {
        Cancel();
        if (modes) modes->EndModality();
        return nullptr;
    }
    auto* command = new CreateManLineCommand;
    VListArray* points = fPoints;
    ProtectAndPass([&] { command->ICreateManLineCommand(Root(), Drawing(), points, fStartSymbol, fEndSymbol, fHandler); },
                   [&] { command->Free(); });
    // The command owns the points from now on.
    fPoints = nullptr;
    if (modes) modes->EndModality();
    return command;
}

void ManualLineTracker::Draw(UId port) {
    const int16_t count = CountPoints();
    if (count < 1) return;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::Plain;
    pen.width = fPenSize;
    UGRAFSETATTRS(gClient, port, 0, ugrafattr::Pen, 0x25, &pen);
    const tagPOINT first = PointAt(1);
    UGRAFMOVETO(gClient, port, first.x, first.y);
    for (int16_t i = 2; i <= count; ++i) {
        const tagPOINT p = PointAt(i);
        UGRAFDRAWLINETO(gClient, port, p.x, p.y, 0);
    }
}

void ManualLineTracker::Cancel() {
    fCancelled = true;
    TDocRoot* root = Root();
    if (!root) return;
    const int16_t drawing = Drawing();
    for (int16_t i = 2; i <= CountPoints(); ++i) {
        const tagPOINT a = PointAt(static_cast<int16_t>(i - 1)), b = PointAt(i);
        const QDRect r{static_cast<int16_t>(std::min(a.y, b.y) - kCancelOutset),
                       static_cast<int16_t>(std::min(a.x, b.x) - kCancelOutset),
                       static_cast<int16_t>(std::max(a.y, b.y) + kCancelOutset),
                       static_cast<int16_t>(std::max(a.x, b.x) + kCancelOutset)};
        root->InvalidateRect(drawing, &r);
    }
}
