// Standard symbol size (685): the size a symbol takes when it is placed with
// a click. Existing symbols keep their sizes.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

class OMDocument;

// The standard-size dialog's record.
struct stdSizeStruct {
    int16_t smallestWidth = 0, smallestHeight = 0;
    int16_t largestWidth = 0, largestHeight = 0;
    int16_t width = 0, height = 0;            // being edited
    int16_t entryWidth = 0, entryHeight = 0;  // on entry; the old record's only
    int16_t shownWidth = 0, shownHeight = 0;  // the size the dialog draws
    int16_t startWidth = 0, startHeight = 0;  // the size the dialog opened with
    int16_t unit = 0;
    uint8_t snapToGrid = 0;
    int16_t gridH = 0, gridV = 0;
    OMDocument* document = nullptr;
};

// The standard-size dialog: true when confirmed. Set by the dialog's module;
// while none is set the command is taken as cancelled.
using StdSizeDialogProc = bool (*)(stdSizeStruct* record);
extern StdSizeDialogProc gStdSizeDialog;

class StdSizeCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 685;

    stdSizeStruct fNew{}, fOld{};

    // Kept only when the size was confirmed and differs.
    void DoIt() override;
    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
