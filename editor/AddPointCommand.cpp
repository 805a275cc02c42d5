#include "editor/AddPointCommand.h"

#include "document/LineAttributes.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEditRecords.h"

namespace {

constexpr int16_t kHandleReach = 5;

}  // namespace

void UpdateOneHandle(TDocRoot* root, int16_t drawing, tagPOINT point) {
    const QDRect r{static_cast<int16_t>(point.y - kHandleReach), static_cast<int16_t>(point.x - kHandleReach),
                   static_cast<int16_t>(point.y + kHandleReach), static_cast<int16_t>(point.x + kHandleReach)};
    root->InvalidateRect(drawing, &r);
}

void AddPointCommand::IAddPointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t segment,
                                       tagPOINT point, VEvtHandler* context) {
    ICommand(kNumber, context, true, true);
    fRoot = root;
    fDrawing = drawing;
    fConnection = connection;
    fPoint = point;
    fVertex = 0;
    lineedit::Connection(root, drawing, connection);
    fAfter = FindNthPtInCon(root, drawing, connection, segment);
    FailNIL(fAfter ? root : nullptr);
}

void AddPointCommand::Redraw() {
    MoveBoundText(fRoot, fDrawing, fConnection);
    if (IsCurved(lineedit::Connection(fRoot, fDrawing, fConnection)->lineAttr))
        fRoot->InvalidateLine(fDrawing, fConnection);
    UpdateOneHandle(fRoot, fDrawing, fPoint);
}

void AddPointCommand::Link() {
    LinkInNewPoint(fRoot, fDrawing, fVertex, fAfter);
    lineedit::Connection(fRoot, fDrawing, fConnection)->pathType = kPathManual;
    RecalcConBounds(fRoot, fDrawing, fConnection);
}

void AddPointCommand::Unlink() {
    UnlinkPoint(fRoot, fDrawing, fConnection, fVertex);
    OMConnectRec* con = lineedit::Connection(fRoot, fDrawing, fConnection);
    con->pathType = fPathType;
    con->bounds = fBounds;
}

void AddPointCommand::DoIt() {
    const OMConnectRec* con = lineedit::Connection(fRoot, fDrawing, fConnection);
    fPathType = con->pathType;
    fBounds = con->bounds;
    // A record that cannot be made leaves the line as it was.
    TLineArray* vertices = lineedit::Drawing(fRoot, fDrawing)->vertices;
    const int16_t vertex = vertices->InsertLine();
    OMLineRec* v = vertices->GetLinePtr(vertex);
    v->point = QDPoint{static_cast<int16_t>(fPoint.y), static_cast<int16_t>(fPoint.x)};
    v->index = vertex;
    v->boundFlag = 0;
    v->next = v->prev = 0;
    vertices->UnlockItems();
    fVertex = vertex;
    ProtectAndPass([&] { Link(); },
                   [&] {
                       lineedit::Drawing(fRoot, fDrawing)->vertices->DeleteLine(vertex);
                       fVertex = 0;
                   });
    Redraw();
}

void AddPointCommand::UndoIt() {
    if (!fVertex) return;
    Unlink();
    Redraw();
}

void AddPointCommand::RedoIt() {
    if (!fVertex) return;
    Link();
    Redraw();
}

void AddPointCommand::Commit() {
    if (!fVertex || fDone) return;
    lineedit::Drawing(fRoot, fDrawing)->vertices->DeleteLine(fVertex);
    fVertex = 0;
}
