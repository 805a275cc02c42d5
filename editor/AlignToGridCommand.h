// Putting each selected object's top-left corner on the nearest grid point
// (682), its size kept.
#pragma once

#include "editor/BoundsCommand.h"

class OMDocument;

class AlignToGridCommand : public BoundsCommand {
public:
    using BoundsCommand::BoundsCommand;

    virtual bool IAlignToGridCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    void CalculateNewBounds() override;
};

// The nearest multiple of the step (a step below 1 counts as 1).
int16_t NearestGridLine(int16_t value, int16_t step);
void DoAlignToGridCommand(OMDocument* document, int16_t drawing);
