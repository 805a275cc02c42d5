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
    int16_t unit = 0;
    int16_t height = 0, width = 0;             // the drawing's size in pixels
};

// The drawing-size dialog: true when confirmed. Set by the dialog's module;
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
