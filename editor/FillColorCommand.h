// Fill colour (601 to 608, the document colours 1 to 8) of the selected
// symbols, or of new ones. A symbol filled solid white takes the solid
// colour pattern with it, and so does the default.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class FillColorCommand : public SetAttributesCommand {
public:
    uint32_t fNewColor = 0, fOldDefaultColor = 0;
    uint8_t fNewDefaultPattern = 0, fOldDefaultPattern = 0;

    explicit FillColorCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
