#include "editor/MoveEndpointCommand.h"

#include "document/LineAttributes.h"
#include "document/OMObjectRec.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEditRecords.h"
#include "editor/LineEndClipping.h"
#include "imaging/Geometry.h"

namespace {

constexpr int16_t kShapePicture = 20;
constexpr int16_t kCurvedOutset = 3, kAreaOutset = 4;

}  // namespace

void MoveEndpointCommand::IMoveEndpointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex,
                                               tagPOINT point, int16_t symbol, VEvtHandler* context,
                                               bool keepUnclipped) {
    ICommand(kNumber, context, true, true);
    fRoot = root;
    fDrawing = drawing;
    fOld = connection;
    fVertex = vertex;
    fPoint = point;
    fSymbol = symbol;
    fKeepUnclipped = keepUnclipped;
    fSpec = tyConnectSpec{};
}

QDRect MoveEndpointCommand::EndBounds(int16_t connection) {
    const int16_t count = CountPointsInCon(fRoot, fDrawing, connection);
    tagPOINT points[2]{};
    GetPtFromCon(fRoot, fDrawing, connection, AtFirst() ? 1 : count, points[0]);
    GetPtFromCon(fRoot, fDrawing, connection, AtFirst() ? 2 : static_cast<int16_t>(count - 1), points[1]);
    QDRect r{};
    img_ImgUnionUCSPts(points, 2, r);
    return r;
}

void MoveEndpointCommand::BuildRectangles() {
    const OMConnectRec* old = lineedit::Connection(fRoot, fDrawing, fOld);
    if (old->lineAttr & (kLineCurved | kLineDashed)) {
        fOldArea = lineedit::Grown(old->bounds, kCurvedOutset);
        fNewArea = lineedit::Grown(lineedit::Connection(fRoot, fDrawing, fSpec.connection)->bounds, kCurvedOutset);
        return;
    }
    fOldArea = lineedit::Grown(EndBounds(fOld), kAreaOutset);
    fNewArea = lineedit::Grown(EndBounds(fSpec.connection), kAreaOutset);
}

void MoveEndpointCommand::Invalidate() {
    if (IsCurved(lineedit::Connection(fRoot, fDrawing, fOld)->lineAttr)) {
        fRoot->InvalidateLine(fDrawing, fOld);
        fRoot->InvalidateLine(fDrawing, fSpec.connection);
    } else {
        fRoot->InvalidateRect(fDrawing, &fOldArea);
        fRoot->InvalidateRect(fDrawing, &fNewArea);
    }
}

void MoveEndpointCommand::DoIt() {
    fSpec = tyConnectSpec{};
    // The moving end of the duplicate, the symbol it joined, and the symbol
    // whose list it is in now.
    int16_t end = 0, before = 0, joined = 0;
    Protect(
        [&] {
            lineedit::Connection(fRoot, fDrawing, fOld);
            DuplicateConnection(fRoot, fDrawing, fOld, fSpec);
            lineedit::Connection(fRoot, fDrawing, fSpec.connection)->pathType = kPathManual;
            end = AtFirst() ? fSpec.fromEnd : fSpec.toEnd;
            before = AtFirst() ? fSpec.fromSymbol : fSpec.toSymbol;
            joined = before;
            UnlinkShort(fRoot, fDrawing, before, end);
            joined = 0;
            LinkShort(fRoot, fDrawing, fSymbol, end);
            joined = fSymbol;
            SetPtInCon(fRoot, fDrawing, fSpec.connection,
                       AtFirst() ? 1 : CountPointsInCon(fRoot, fDrawing, fSpec.connection), fPoint);
            const OMObjectRec* left = fRoot->GetObjectPtr(fDrawing, before);
            if (!(fKeepUnclipped && left && left->shape == kShapePicture))
                ClipOneEnd(fRoot, fDrawing, AtFirst() ? 1 : 2, fSpec.connection);
            (AtFirst() ? fSpec.fromSymbol : fSpec.toSymbol) = fSymbol;
            MoveBoundText(fRoot, fDrawing, fSpec);
            HideCon(fRoot, fDrawing, fOld, false);
            ShowCon(fRoot, fDrawing, fSpec.connection, false);
            BuildRectangles();
            Invalidate();
        },
        [&](TryHandler&) {
            // Taken back: the duplicate goes with its ends, and the old line
            // shows with its captions where they were.
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            if (fSpec.connection != 0) {
                Protect(
                    [&] {
                        if (end != 0 && joined != before) {
                            if (joined != 0) UnlinkShort(fRoot, fDrawing, joined, end);
                            LinkShort(fRoot, fDrawing, before, end);
                        }
                        if (end != 0) (AtFirst() ? fSpec.fromSymbol : fSpec.toSymbol) = before;
                        HideCon(fRoot, fDrawing, fSpec.connection, false);
                        ShowCon(fRoot, fDrawing, fOld, false);
                        MoveBoundText(fRoot, fDrawing, fOld);
                        fRoot->RemoveConnection(fSpec, fDrawing);
                        fRoot->InvalidateLine(fDrawing, fOld);
                    },
                    [](TryHandler& h) { h.propagate = false; });
            }
            fSpec.connection = 0;
            gLastError = error;
            gLastMessage = message;
        });
}

void MoveEndpointCommand::UndoIt() {
    if (!fSpec.connection) return;
    HideCon(fRoot, fDrawing, fSpec.connection, false);
    ShowCon(fRoot, fDrawing, fOld, false);
    MoveBoundText(fRoot, fDrawing, fOld);
    Invalidate();
}

void MoveEndpointCommand::RedoIt() {
    if (!fSpec.connection) return;
    HideCon(fRoot, fDrawing, fOld, false);
    ShowCon(fRoot, fDrawing, fSpec.connection, false);
    MoveBoundText(fRoot, fDrawing, fSpec);
    Invalidate();
}

void MoveEndpointCommand::Commit() {
    if (!fSpec.connection) return;
    if (IsConVisible(fRoot, fDrawing, fSpec.connection)) {
        fRoot->RemoveConnection(fDrawing, fOld);
    } else {
        fRoot->RemoveConnection(fSpec, fDrawing);
        fSpec.connection = 0;
    }
}
