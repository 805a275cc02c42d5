// The Preferences command: the picture, pattern and palette settings of the
// program and the document's picture-copy and cursor settings, chosen in
// the Preferences dialog. Performed for a document it can be undone, the
// program's settings with the document's; a cancelled dialog or an
// unchanged record leaves nothing to undo and no change.
#pragma once

#include "editor/SetDefaultsCommand.h"
#include "shell/PreferencesDialog.h"

class PreferencesCommand : public SetDefaultsCommand {
public:
    tyPrefsInfo fNew{}, fOld{};

    void DoIt() override;
    // From the program's settings and, when there is one, the document's
    // settings record (else the two document bytes are 255).
    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
