// Moving the selected objects of a drawing by a distance (805): after a drag
// and for each arrow key. A move that would take anything off the drawing
// is refused and changes nothing.
#pragma once

#include "editor/BoundsCommand.h"

class MoveCommand : public BoundsCommand {
public:
    QDPoint fDistance{};

    using BoundsCommand::BoundsCommand;

    virtual bool IMoveCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                              QDPoint distance);
    void CalculateNewBounds() override;
    void DoIt() override;
};

// The refusal every bounds command that must stay on the drawing shows.
void ShowOffTheDrawing(const char* title);
