// Giving each selected symbol the document's standard size (684) from its
// top-left corner; an off-page connector becomes 32 by 32, text and palette
// lines and the special shapes keep their size.
#pragma once

#include "editor/BoundsCommand.h"

class OMDocument;

class ResetToStdSizeCommand : public BoundsCommand {
public:
    using BoundsCommand::BoundsCommand;

    virtual bool IResetToStdSizeCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    void CalculateNewBounds() override;
};

// False for text (2), palette lines (3) and the special shapes 101 to 124.
bool ShapeCanBeResetToStdSize(int16_t shape);
void DoResetToStdSizeCommand(OMDocument* document, int16_t drawing);
