// Set Line Distance... (671): the distance of routed legs from the symbols.
// With lines selected it reroutes them at the new distance and leaves the
// document's distance as it was; with none it changes the document's.
#pragma once

#include <cstdint>

#include "editor/SetLinePathCommand.h"

class LineDistanceCommand : public SetLinePathCommand {
public:
    uint16_t fOldDistance = 0, fNewDistance = 0;

    void ILineDistanceCommand(TDocRoot* root, int16_t drawing, VDocument* target, int32_t number);
    // Asks for the distance, 2 to 127; a cancel keeps nothing.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void SetDefaultDistance(uint16_t distance);
};
