#include "editor/SegmentDragger.h"

#include <algorithm>

#include "editor/ConnectionPrimitives.h"
#include "editor/MoveInternalSegmentCommand.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/View.h"
#include "platform/toolkit/Graphics.h"

namespace {

constexpr int32_t kTrackerNumber = 601;

}  // namespace

void SegmentDragger::ISegmentDragger(TDocRoot* root, int16_t drawing, VEvtHandler* context, VView* view, UId inst,
                                     int16_t connection, int16_t segment, tagPOINT press) {
    fRoot = root;
    fDrawing = drawing;
    fConnection = connection;
    fSegment = segment;
    GetPtFromCon(root, drawing, connection, static_cast<int16_t>(segment - 1), fBefore);
    fFirstVertex = GetPtFromCon(root, drawing, connection, segment, fFirst);
    fSecondVertex = GetPtFromCon(root, drawing, connection, static_cast<int16_t>(segment + 1), fSecond);
    GetPtFromCon(root, drawing, connection, static_cast<int16_t>(segment + 2), fAfter);
    FailNIL(fFirstVertex && fSecondVertex ? root : nullptr);
    fHorizontal = fFirst.y == fSecond.y;
    fVertical = fFirst.x == fSecond.x;
    fConstrain = fHorizontal || fVertical;
    ITracker(kTrackerNumber, context, false, false, view, inst, press);
}

void SegmentDragger::TrackConstrain(int16_t, tagPOINT anchor, tagPOINT, tagPOINT& next, bool) {
    if (fHorizontal) next.x = anchor.x;
    if (fVertical) next.y = anchor.y;
}

void SegmentDragger::TrackMouse(int16_t, tagPOINT&, tagPOINT& previous, tagPOINT& next, bool) {
    const int32_t dx = next.x - previous.x, dy = next.y - previous.y;
    auto shift = [&](int32_t sx, int32_t sy) {
        fFirst = tagPOINT{static_cast<int16_t>(fFirst.x + sx), static_cast<int16_t>(fFirst.y + sy)};
        fSecond = tagPOINT{static_cast<int16_t>(fSecond.x + sx), static_cast<int16_t>(fSecond.y + sy)};
    };
    shift(dx, dy);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (fHasCanvas) {
        right = fCanvas.extentX - 1;
        bottom = fCanvas.extentY - 1;
    } else {
        tagRECT r;
        GetContentBounds(r);
        left = r.left;
        top = r.top;
        right = r.right - 1;
        bottom = r.bottom - 1;
    }
    // Each limit that bites moves the whole segment back by what it passed.
    if (const int32_t low = std::min(fFirst.x, fSecond.x); low < left) shift(left - low, 0);
    if (const int32_t low = std::min(fFirst.y, fSecond.y); low < top) shift(0, top - low);
    if (const int32_t high = std::max(fFirst.x, fSecond.x); high > right) shift(right - high, 0);
    if (const int32_t high = std::max(fFirst.y, fSecond.y); high > bottom) shift(0, bottom - high);
}

void SegmentDragger::TrackFeedback(int16_t, tagPOINT, tagPOINT, tagPOINT, bool changed, bool) {
    if (!fMoved || !changed || !fView) return;
    VDrawInfo info;
    const UId graf = fView->StartDrawing(0, &info);
    if (!graf) return;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::NotXor;
    pen.width = 1;
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x25, &pen);
    UGRAFMOVETO(gClient, graf, fBefore.x, fBefore.y);
    UGRAFDRAWLINETO(gClient, graf, fFirst.x, fFirst.y, 0);
    UGRAFDRAWLINETO(gClient, graf, fSecond.x, fSecond.y, 0);
    UGRAFDRAWLINETO(gClient, graf, fAfter.x, fAfter.y, 0);
    fView->StopDrawing(graf, &info);
}

VCommand* SegmentDragger::GetPostableCommand() {
    if (!fMoved) return nullptr;
    auto* command = new MoveInternalSegmentCommand;
    ProtectAndPass(
        [&] {
            command->IMoveInternalSegmentCommand(fRoot, fDrawing, fConnection, fSegment, fFirst, fSecond, fHandler);
        },
        [&] { command->Free(); });
    return command;
}
