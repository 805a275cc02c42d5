// Aligning the selected objects (681) by an edge or a centre line of
// everything selected, as the Align dialog chose.
#pragma once

#include "editor/BoundsCommand.h"
#include "editor/tyDlgAlignSym.h"

class OMDocument;

// The alignment last chosen, kept for the whole run; left edges until the
// dialog first changes it.
extern tyDlgAlignSym gCurrentAlignment;
extern bool gAlignmentInited;

class AlignCommand : public BoundsCommand {
public:
    const tyDlgAlignSym* fAlignment = nullptr;

    using BoundsCommand::BoundsCommand;

    virtual bool IAlignCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                               const tyDlgAlignSym* alignment);
    void CalculateNewBounds() override;
};

// Asks for the alignment in the Align dialog and, on OK, posts the command
// that aligns the drawing's selected symbols so.
void DoAlignmentCommand(OMDocument* document, int16_t drawing);
