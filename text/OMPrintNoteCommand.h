// Print Notecard and Print All Notecards: the print dialog, then the print
// job of one notecard or of every notecard of the chart. Not undoable, and no
// change to the document.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;

class OMPrintNoteCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    uint8_t fAll = 0;
    int16_t fObject = 0;

    // All notecards print the chart's. For one, the notecard's rectangle is
    // refreshed from its open window, so it prints at the window's width.
    void IOMPrintNoteCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object, bool all);
    void Free() override;
    // All notecards with none to print says so and prints nothing.
    void DoIt() override;
};

// What the document's Print All Notecards says when there is nothing to print.
void ReportNoNotecardsToPrint();
