// Moving an inner segment of a line across itself (802): both of its
// vertices move, on a duplicate of the line as for a single vertex.
#pragma once

#include "editor/MoveInternalVertexCommand.h"

class MoveInternalSegmentCommand : public MoveInternalVertexCommand {
public:
    tagPOINT fSecondPoint{};  // where vertex n + 1 goes

    // Segment n joins vertices n and n + 1.
    void IMoveInternalSegmentCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t segment,
                                     tagPOINT first, tagPOINT second, VEvtHandler* context);
    void AdjustPoint() override;
    void BuildRectangles() override;
};
