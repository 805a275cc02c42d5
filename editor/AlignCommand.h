// Aligning the selected objects (681) by an edge or a centre line of
// everything selected, as the Align dialog chose.
#pragma once

#include "editor/BoundsCommand.h"
#include "editor/tyDlgAlignSym.h"

class AlignCommand : public BoundsCommand {
public:
    const tyDlgAlignSym* fAlignment = nullptr;

    using BoundsCommand::BoundsCommand;

    virtual bool IAlignCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                               const tyDlgAlignSym* alignment);
    void CalculateNewBounds() override;
};
