// An attribute command that asks for its value in the number dialog first;
// a cancel keeps nothing.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"
#include "shell/NumberDialog.h"

class GenericDialogCommand : public SetAttributesCommand {
public:
    tyDlgGeneric fNewDialog{}, fOldDialog{};

    explicit GenericDialogCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void DoIt() override;
    // Expects a document.
    void IBuffers() override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetBuffers(OMDefaultRec* defaults) override;
};
