// Dashed lines (621): each selected palette line and connecting line flips
// its own dashed state; with nothing selected the default flips.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class DashedLineCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit DashedLineCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
