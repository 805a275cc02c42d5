// Shadow All (716): every symbol drawn with a shadow, or none.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

class ShadowAllCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 716;

    uint8_t fNewValue = 0, fOldValue = 0;

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    // Every drawing repainted: every symbol's shadow changes.
    void DoDefaultsAction() override;
};
