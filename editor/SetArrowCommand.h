// Arrowheads (651 none, 652 right, 653 left, 654 both) of the selected connecting lines and palette lines, or of new lines.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class SetArrowCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit SetArrowCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
