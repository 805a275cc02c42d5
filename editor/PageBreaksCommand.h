// Show or hide page breaks (461); every drawing is repainted.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

class PageBreaksCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 461;

    uint8_t fNewValue = 0, fOldValue = 0;

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void DoDefaultsAction() override;
};
