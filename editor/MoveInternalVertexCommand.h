// Moving an inner vertex of a line (802). The line is never edited in place:
// a duplicate takes the move and is shown while the old line is hidden, so
// that undo and redo only swap the two, and the commit deletes whichever is
// hidden. A failure part way through takes back what was done, duplicate
// and all: the old line stands as before and the command does nothing more.
#pragma once

#include <cstdint>

#include "document/ConnectionEnds.h"
#include "framework/Command.h"
#include "framework/Points.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class MoveInternalVertexCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 802;

    int16_t fOld = 0;        // the line as it was
    int16_t fNew = 0;        // the moved duplicate; 0 until made, the old one when nothing was done
    tyConnectSpec fSpec{};   // the old line's ends and symbols
    tagPOINT fPoint{};       // where the vertex goes
    int16_t fVertex = 0;     // its number along the line, from 1
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    QDRect fOldArea{}, fNewArea{};  // repainted around the old and the new line

    void IMoveInternalVertexCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex,
                                    tagPOINT point, VEvtHandler* context);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

    // Puts the duplicate's moved vertices in place.
    virtual void AdjustPoint();
    // The areas to repaint.
    virtual void BuildRectangles();

protected:
    // Shows one line and hides the other, which gives its selection to it
    // and its ends and captions.
    void Swap(int16_t shown, int16_t hidden);
    void Invalidate();
    // The bounds of the line's points from first to last (clamped to the line).
    QDRect PointBounds(int16_t connection, int16_t first, int16_t last);
};
