#include "editor/MoveInternalVertexCommand.h"

#include <vector>

#include "document/LineAttributes.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEditRecords.h"
#include "imaging/Geometry.h"

namespace {

constexpr int16_t kAreaOutset = 4;

}  // namespace

void MoveInternalVertexCommand::IMoveInternalVertexCommand(TDocRoot* root, int16_t drawing, int16_t connection,
                                                           int16_t vertex, tagPOINT point, VEvtHandler* context) {
    ICommand(kNumber, context, true, true);
    fRoot = root;
    fDrawing = drawing;
    fOld = connection;
    fNew = 0;
    fVertex = vertex;
    fPoint = point;
}

void MoveInternalVertexCommand::AdjustPoint() { SetPtInCon(fRoot, fDrawing, fNew, fVertex, fPoint); }

QDRect MoveInternalVertexCommand::PointBounds(int16_t connection, int16_t first, int16_t last) {
    std::vector<tagPOINT> points;
    for (int16_t n = first; n <= last; ++n) {
        tagPOINT p{};
        GetPtFromCon(fRoot, fDrawing, connection, n, p);
        points.push_back(p);
    }
    QDRect r{};
    img_ImgUnionUCSPts(points.data(), static_cast<int16_t>(points.size()), r);
    return r;
}

void MoveInternalVertexCommand::BuildRectangles() {
    const int16_t n = fVertex;
    fOldArea = lineedit::Grown(PointBounds(fOld, static_cast<int16_t>(n - 1), static_cast<int16_t>(n + 1)), kAreaOutset);
    tagPOINT around[3]{};
    GetPtFromCon(fRoot, fDrawing, fOld, static_cast<int16_t>(n - 1), around[0]);
    around[1] = fPoint;
    GetPtFromCon(fRoot, fDrawing, fOld, static_cast<int16_t>(n + 1), around[2]);
    QDRect r{};
    img_ImgUnionUCSPts(around, 3, r);
    fNewArea = lineedit::Grown(r, kAreaOutset);
}

void MoveInternalVertexCommand::Invalidate() {
    if (IsCurved(lineedit::Connection(fRoot, fDrawing, fOld)->lineAttr)) {
        fRoot->InvalidateLine(fDrawing, fOld);
        fRoot->InvalidateLine(fDrawing, fNew);
    } else {
        fRoot->InvalidateRect(fDrawing, &fOldArea);
        fRoot->InvalidateRect(fDrawing, &fNewArea);
    }
}

void MoveInternalVertexCommand::DoIt() {
    fNew = 0;
    bool relinked = false;
    Protect(
        [&] {
            fSpec = tyConnectSpec{};
            fSpec.connection = fOld;
            lineedit::Connection(fRoot, fDrawing, fOld);
            fRoot->BuildConSpec(fSpec, fDrawing);
            fNew = DuplicateCon(fRoot, fDrawing, fOld);
            AdjustPoint();
            lineedit::Connection(fRoot, fDrawing, fOld)->visible = 0;
            OMConnectRec* moved = lineedit::Connection(fRoot, fDrawing, fNew);
            moved->visible = 1;
            moved->pathType = kPathManual;
            relinked = true;
            RelinkCon(fRoot, fDrawing, fNew, fSpec.fromEnd, fSpec.toEnd);
            BuildRectangles();
            MoveBoundText(fRoot, fDrawing, fNew);
            Invalidate();
        },
        [&](TryHandler&) {
            // Taken back step by step; what cannot be taken back is left
            // rather than raising over the failure that goes on.
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            if (fNew != 0 && fNew != fOld) {
                Protect(
                    [&] {
                        lineedit::Connection(fRoot, fDrawing, fNew)->visible = 0;
                        lineedit::Connection(fRoot, fDrawing, fOld)->visible = 1;
                        if (relinked) {
                            RelinkCon(fRoot, fDrawing, fOld, fSpec.fromEnd, fSpec.toEnd);
                            MoveBoundText(fRoot, fDrawing, fOld);
                        }
                        DeleteCon(fRoot, fDrawing, fNew);
                        fRoot->InvalidateLine(fDrawing, fOld);
                    },
                    [](TryHandler& h) { h.propagate = false; });
            }
            fNew = fOld;
            gLastError = error;
            gLastMessage = message;
        });
}

void MoveInternalVertexCommand::Swap(int16_t shown, int16_t hidden) {
    OMConnectRec* from = lineedit::Connection(fRoot, fDrawing, hidden);
    const uint8_t selected = from->selected;
    from->visible = 0;
    OMConnectRec* to = lineedit::Connection(fRoot, fDrawing, shown);
    to->visible = 1;
    to->selected = selected;
    RelinkCon(fRoot, fDrawing, shown, fSpec.fromEnd, fSpec.toEnd);
    MoveBoundText(fRoot, fDrawing, shown);
    Invalidate();
}

void MoveInternalVertexCommand::UndoIt() {
    if (fOld == fNew) return;
    Swap(fOld, fNew);
}

void MoveInternalVertexCommand::RedoIt() {
    if (fOld == fNew) return;
    Swap(fNew, fOld);
}

void MoveInternalVertexCommand::Commit() {
    if (fOld == fNew || fNew == 0) return;
    DeleteCon(fRoot, fDrawing, fDone ? fOld : fNew);
}
