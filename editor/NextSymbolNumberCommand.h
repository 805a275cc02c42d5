// Set Next Number... (713): the number the drawing's next new symbol takes.
#pragma once

#include <cstdint>

#include "editor/GenericDialogCommand.h"

class NextSymbolNumberCommand : public GenericDialogCommand {
public:
    using GenericDialogCommand::GenericDialogCommand;

    // Always false: the command changes the drawing, never a selection.
    bool SelectedItems() override;
    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
