// The Change Mode command: the document's two editing modes (symbols by
// hand or at the standard size, lines by hand or routed) chosen in the
// Change Mode dialog. Undoable; a cancelled dialog or an unchanged choice
// leaves nothing to undo and no change.
#pragma once

#include "editor/SetDefaultsCommand.h"
#include "shell/ChangeModeDialog.h"

class ChangeModeCommand : public SetDefaultsCommand {
public:
    tyChangeModeInfo fNew{}, fOld{};

    void DoIt() override;
    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
