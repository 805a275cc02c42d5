// Moving an end of a line, possibly onto another symbol (808). As for the
// other moves, a duplicate with ends of its own takes the change and is shown
// in the old line's place; undo and redo swap the two and the commit removes
// whichever is hidden. A failure part way through removes the duplicate
// again: the old line stands as before and the command does nothing more.
#pragma once

#include <cstdint>

#include "document/ConnectionEnds.h"
#include "framework/Command.h"
#include "framework/Points.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class MoveEndpointCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 808;

    int16_t fOld = 0;          // the line as it was
    tyConnectSpec fSpec{};     // the duplicate; its connection 0 until made
    tagPOINT fPoint{};         // where the end was dropped
    int16_t fVertex = 0;       // 1 the first end, any other value the last
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fSymbol = 0;       // the symbol the end goes to
    QDRect fOldArea{}, fNewArea{};
    bool fKeepUnclipped = false;  // Shift held: an end leaving a picture keeps the dropped point

    void IMoveEndpointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex, tagPOINT point,
                              int16_t symbol, VEvtHandler* context, bool keepUnclipped);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

    virtual void BuildRectangles();

private:
    bool AtFirst() const { return fVertex == 1; }
    void Invalidate();
    // The bounds of the end's point and its neighbour on the line.
    QDRect EndBounds(int16_t connection);
};
