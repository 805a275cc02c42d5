// Pen thickness (659 hairline, 660 to 663 one to four points) of the selected symbols and lines, or of new ones. Only thickness and hairline change; curved and dashed stay each item's own.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class SetThicknessCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit SetThicknessCommand(int16_t drawing) : SetAttributesCommand(drawing, &ChangeAttrs, &PutBackOldAttrs) {}

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
};
