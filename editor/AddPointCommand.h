// Adding a vertex to a line where it was Ctrl-clicked (803): a new vertex
// record linked into the line's chain after the segment's first vertex.
// Undo unlinks it again and the commit of an undone add deletes it. Every
// edit makes the line one laid out by hand (path type 0), so that rerouting
// lines by their path type leaves it alone.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "framework/Points.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class AddPointCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 803;

    int16_t fConnection = 0;
    tagPOINT fPoint{};
    int16_t fVertex = 0;     // the new vertex record, 0 until made
    int16_t fAfter = 0;      // the record it is linked in after: that of point n, for segment n
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    uint8_t fPathType = 0;   // the line's before the add
    QDRect fBounds{};        // the line's before the add

    void IAddPointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t segment, tagPOINT point,
                          VEvtHandler* context);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

private:
    void Link();
    void Unlink();
    void Redraw();
};

// Repaints the handle square around a vertex.
void UpdateOneHandle(TDocRoot* root, int16_t drawing, tagPOINT point);
