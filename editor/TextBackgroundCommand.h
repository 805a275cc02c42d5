// Text background (454 transparent, 455 white) of the selected symbols, or of new ones.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class TextBackgroundCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit TextBackgroundCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
