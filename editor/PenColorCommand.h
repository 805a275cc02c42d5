// Pen colour (540 to 547, the document colours 1 to 8) of the selected symbols and lines, or of new ones.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class PenColorCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit PenColorCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
