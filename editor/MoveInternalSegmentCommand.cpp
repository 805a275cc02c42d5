#include "editor/MoveInternalSegmentCommand.h"

#include "document/LineAttributes.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEditRecords.h"

namespace {

constexpr int16_t kCurvedOutset = 3, kAreaOutset = 4;

}  // namespace

void MoveInternalSegmentCommand::IMoveInternalSegmentCommand(TDocRoot* root, int16_t drawing, int16_t connection,
                                                             int16_t segment, tagPOINT first, tagPOINT second,
                                                             VEvtHandler* context) {
    IMoveInternalVertexCommand(root, drawing, connection, segment, first, context);
    fSecondPoint = second;
}

void MoveInternalSegmentCommand::AdjustPoint() {
    SetPtInCon(fRoot, fDrawing, fNew, fVertex, fPoint);
    SetPtInCon(fRoot, fDrawing, fNew, static_cast<int16_t>(fVertex + 1), fSecondPoint);
}

void MoveInternalSegmentCommand::BuildRectangles() {
    if (IsCurved(lineedit::Connection(fRoot, fDrawing, fOld)->lineAttr)) {
        fOldArea = lineedit::Grown(lineedit::Connection(fRoot, fDrawing, fOld)->bounds, kCurvedOutset);
        fNewArea = lineedit::Grown(lineedit::Connection(fRoot, fDrawing, fNew)->bounds, kCurvedOutset);
        return;
    }
    const int16_t first = static_cast<int16_t>(fVertex - 1), last = static_cast<int16_t>(fVertex + 2);
    fOldArea = lineedit::Grown(PointBounds(fOld, first, last), kAreaOutset);
    fNewArea = lineedit::Grown(PointBounds(fNew, first, last), kAreaOutset);
}
