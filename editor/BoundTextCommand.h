// The binding style of captions (666, 667) at the ends of the selected connecting lines, or of new lines.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class BoundTextCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit BoundTextCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
