#include "editor/RemovePointCommand.h"

#include "document/LineAttributes.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEditRecords.h"
#include "imaging/Geometry.h"

namespace {

constexpr int16_t kAreaOutset = 4;

tagPOINT PointOf(const OMLineRec* v) { return tagPOINT{v->point.h, v->point.v}; }

}  // namespace

void RemovePointCommand::IRemovePointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex,
                                             VEvtHandler* context) {
    ICommand(kNumber, context, true, true);
    fRoot = root;
    fDrawing = drawing;
    fConnection = connection;
    lineedit::Connection(root, drawing, connection);
    fVertex = FindNthPtInCon(root, drawing, connection, vertex);
    FailNIL(fVertex ? root : nullptr);
}

void RemovePointCommand::Redraw() {
    MoveBoundText(fRoot, fDrawing, fConnection);
    if (IsCurved(lineedit::Connection(fRoot, fDrawing, fConnection)->lineAttr))
        fRoot->InvalidateLine(fDrawing, fConnection);
    else
        fRoot->InvalidateRect(fDrawing, &fArea);
}

void RemovePointCommand::Unlink() {
    UnlinkPoint(fRoot, fDrawing, fConnection, fVertex);
    OMConnectRec* con = lineedit::Connection(fRoot, fDrawing, fConnection);
    con->pathType = kPathManual;
    RecalcConBounds(fRoot, fDrawing, fConnection);
}

void RemovePointCommand::DoIt() {
    OMConnectRec* con = lineedit::Connection(fRoot, fDrawing, fConnection);
    fPathType = con->pathType;
    fBounds = con->bounds;
    const OMLineRec* v = lineedit::Vertex(fRoot, fDrawing, fVertex);
    fPrevious = v->prev;
    fNext = v->next;
    if (!Removable()) return;
    const tagPOINT around[3] = {PointOf(lineedit::Vertex(fRoot, fDrawing, fPrevious)), PointOf(v),
                                PointOf(lineedit::Vertex(fRoot, fDrawing, fNext))};
    QDRect r{};
    img_ImgUnionUCSPts(around, 3, r);
    fArea = lineedit::Grown(r, kAreaOutset);
    Unlink();
    Redraw();
}

void RemovePointCommand::UndoIt() {
    if (!Removable()) return;
    LinkInNewPoint(fRoot, fDrawing, fVertex, fPrevious);
    OMConnectRec* con = lineedit::Connection(fRoot, fDrawing, fConnection);
    con->pathType = fPathType;
    con->bounds = fBounds;
    Redraw();
}

void RemovePointCommand::RedoIt() {
    if (!Removable()) return;
    Unlink();
    Redraw();
}

void RemovePointCommand::Commit() {
    if (!Removable() || !fDone) return;
    lineedit::Drawing(fRoot, fDrawing)->vertices->DeleteLine(fVertex);
    fPrevious = fNext = 0;
}
