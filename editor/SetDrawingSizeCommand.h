// Drawing size (467): the chart drawing's size in whole pages. Undo puts
// back the exact pixel size it had, whole pages or not.
#pragma once

#include <cstdint>

#include "editor/SetDrawingDefaultsCommand.h"

// The drawing-size dialog's record.
struct drawingSizeStruct {
    int16_t neededAcross = 0, neededDown = 0;  // pages that hold everything drawn
    int16_t pageWidth = 0, pageHeight = 0;     // pixels
    int16_t currentAcross = 0, currentDown = 0;
    int16_t chosenAcross = 0, chosenDown = 0;  // the dialog's answer
    // The dialog's page grid: cells across and down, grid units per cell,
    // the grid's size and the filled corner, in grid units.
    int16_t gridColumns = 0, gridRows = 0;
    int16_t cellWidth = 0, cellHeight = 0;
    int16_t gridWidth = 0, gridHeight = 0;
    int16_t cornerAcross = 0, cornerDown = 0;
    int16_t unit = 0;
    int16_t height = 0, width = 0;             // the drawing's size in pixels
};

// The drawing-size dialog. It leaves the pages chosen in the record (the
// current ones when the user cancelled); the command tells a change by
// comparing them, whatever the dialog answers. Set by the dialog's module;
// while none is set the command is taken as cancelled.
using DrawingSizeDialogProc = bool (*)(drawingSizeStruct* record);
extern DrawingSizeDialogProc gDrawingSizeDialog;

class SetDrawingSizeCommand : public SetDrawingDefaultsCommand {
public:
    static constexpr int32_t kCommand = 467;

    drawingSizeStruct fSize{};

    using SetDrawingDefaultsCommand::SetDrawingDefaultsCommand;

    // Kept only when the pages chosen differ from the current ones.
    void DoIt() override;
    // The drawing's size, pages and what its content needs.
    void IBuffers() override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
