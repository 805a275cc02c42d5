// Pen pattern (499 to 534, patterns 1 to 36) of the selected symbols and lines, or of new ones.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class PenPatternCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit PenPatternCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
