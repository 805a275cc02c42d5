// Grid snap on or off (464). Nothing is redrawn: snapping applies to the next placement.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

class GridOnOffCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 464;

    uint8_t fNewValue = 0, fOldValue = 0;

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
