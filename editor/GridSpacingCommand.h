// Grid spacing (462): the spacing each way and its unit, and from them the
// grid step in pixels that both the grid lines and snapping use.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

// The grid-spacing dialog's record.
struct tyGridSpcInfo {
    double spacingH = 0, spacingV = 0;
    double smallest = 0, largest = 0;
    uint8_t unit = 0;  // 1 inches, 2 centimetres, other pixels
    int32_t pixelsH = 0, pixelsV = 0;  // the spacings in whole pixels, set by the dialog
};

// The grid-spacing dialog: true when the user confirmed, the record holding
// the choice. The dialog's module sets it; while none is set the command is
// taken as cancelled.
using GridSpacingDialogProc = bool (*)(tyGridSpcInfo* record);
extern GridSpacingDialogProc gGridSpacingDialog;

// The grid step in pixels of a spacing: inches × 72 truncated, centimetres
// × 72 / 2.54 rounded, pixels truncated; kept within 1 to 32767 so that a
// large spacing never wraps in the 16-bit step.
int16_t GridStepInPixels(double spacing, uint8_t unit);

class GridSpacingCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 462;

    tyGridSpcInfo fNew{}, fOld{};

    void DoIt() override;
    void SetBuffers(OMDefaultRec* defaults) override;
    // Spacings, unit and steps; every drawing repainted when the unit or a
    // spacing changed.
    void SetDefaults(OMDefaultRec* defaults) override;
    // The ruler strips of every chart window, while the rulers show.
    void DoDefaultsAction() override;
};
