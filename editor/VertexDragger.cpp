#include "editor/VertexDragger.h"

#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/HitTestStruct.h"
#include "editor/LineEditRecords.h"
#include "editor/MoveEndpointCommand.h"
#include "editor/MoveInternalVertexCommand.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/View.h"
#include "platform/toolkit/Graphics.h"

namespace {

constexpr int32_t kTrackerNumber = 601;
constexpr int16_t kShapeOffPage = 19;

int32_t Square(int32_t v) { return v * v; }

}  // namespace

void VertexDragger::IVertexDragger(TDocRoot* root, int16_t drawing, VEvtHandler* context, VView* view, UId inst,
                                   int16_t connection, int16_t vertex, bool constrain) {
    fRoot = root;
    fDrawing = drawing;
    fConnection = connection;
    fVertex = vertex;
    const int16_t count = CountPointsInCon(root, drawing, connection);
    fIsFirst = vertex < 2;
    fIsLast = vertex >= count;
    FailNIL(GetPtFromCon(root, drawing, connection, vertex, fPoint) ? root : nullptr);
    if (!fIsFirst) GetPtFromCon(root, drawing, connection, static_cast<int16_t>(vertex - 1), fBefore);
    if (!fIsLast) GetPtFromCon(root, drawing, connection, static_cast<int16_t>(vertex + 1), fAfter);
    fConstrain = constrain;
    ITracker(kTrackerNumber, context, false, true, view, inst, fPoint);
}

bool VertexDragger::IsValidConnection(int16_t symbol) {
    tyConnectSpec spec{};
    spec.connection = fConnection;
    lineedit::Connection(fRoot, fDrawing, fConnection);
    fRoot->BuildConSpec(spec, fDrawing);
    const int16_t joined = fIsFirst ? spec.fromSymbol : spec.toSymbol;
    if (symbol == joined) return true;
    const OMObjectRec* target = fRoot->GetObjectPtr(fDrawing, symbol);
    SymbolManager* manager = target ? LookupSymManager(target) : nullptr;
    if (!manager || !manager->CanConnectTo(target)) return false;
    const OMObjectRec* current = joined ? fRoot->GetObjectPtr(fDrawing, joined) : nullptr;
    return !(current && current->shape == kShapeOffPage);
}

void VertexDragger::TrackConstrain(int16_t, tagPOINT, tagPOINT, tagPOINT& next, bool) {
    if (fIsFirst || fIsLast) return;
    const tagPOINT a{fBefore.x, fAfter.y}, b{fAfter.x, fBefore.y};
    const int32_t toA = Square(next.y - fAfter.y) + Square(next.x - fBefore.x);
    const int32_t toB = Square(next.y - fBefore.y) + Square(next.x - fAfter.x);
    next = toA < toB ? a : b;
}

void VertexDragger::TrackMouse(int16_t phase, tagPOINT&, tagPOINT&, tagPOINT& next, bool) {
    // Tracking starts from the vertex, not from where the press hit it.
    if (phase == kTrackBegin) next = fPoint;
}

void VertexDragger::TrackFeedback(int16_t, tagPOINT, tagPOINT, tagPOINT next, bool changed, bool) {
    if (!changed || !fView) return;
    VDrawInfo info;
    const UId graf = fView->StartDrawing(0, &info);
    if (!graf) return;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::NotXor;
    pen.width = 1;
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x25, &pen);
    if (fIsFirst) {
        UGRAFMOVETO(gClient, graf, next.x, next.y);
    } else {
        UGRAFMOVETO(gClient, graf, fBefore.x, fBefore.y);
        UGRAFDRAWLINETO(gClient, graf, next.x, next.y, 0);
    }
    if (!fIsLast) UGRAFDRAWLINETO(gClient, graf, fAfter.x, fAfter.y, 0);
    fView->StopDrawing(graf, &info);
}

VCommand* VertexDragger::GetPostableCommand() {
    if (!fIsFirst && !fIsLast) {
        auto* command = new MoveInternalVertexCommand;
        ProtectAndPass(
            [&] { command->IMoveInternalVertexCommand(fRoot, fDrawing, fConnection, fVertex, fNext, fHandler); },
            [&] { command->Free(); });
        return command;
    }
    if (!fView) return nullptr;
    hitTestStruct hit{};
    bool found = false;
    VDrawInfo info;
    const UId graf = fView->StartDrawing(0, &info);
    if (!graf) return nullptr;
    ProtectAndPass(
        [&] {
            hit.graf = graf;
            hit.where = QDPoint{fNext.y, fNext.x};
            hit.dwg = fRoot->GetDwgPtr(fDrawing);
            found = fRoot->HitTestSymbols(fDrawing, hit);
        },
        [&] { fView->StopDrawing(graf, &info); });
    fView->StopDrawing(graf, &info);
    if (!found || !IsValidConnection(hit.index)) return nullptr;
    auto* command = new MoveEndpointCommand;
    ProtectAndPass(
        [&] {
            command->IMoveEndpointCommand(fRoot, fDrawing, fConnection, fVertex, fNext, hit.index, fHandler,
                                          fConstrain);
        },
        [&] { command->Free(); });
    return command;
}
