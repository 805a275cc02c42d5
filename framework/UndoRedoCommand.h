// The command behind the Undo item: undoes the document's last command while
// its effect is in place, redoes it otherwise. It neither commits the last
// command nor counts as a change.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class VDocument;

class VUndoRedoCommand : public VCommand {
public:
    bool IUndoRedoCommand(int32_t number, VDocument* document);
    // A failing undo or redo drops the document's last command (so Undo is
    // disabled afterwards) and goes on as message 2 naming that command.
    void DoIt() override;
};
