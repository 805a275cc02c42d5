// Fill pattern (556 to 591, patterns 1 to 36) of the selected symbols, or of new ones.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class FillPatternCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit FillPatternCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
