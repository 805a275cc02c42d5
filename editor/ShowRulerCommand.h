// Show or hide the rulers (460): the ruler margins of every chart window of
// the document, except one reduced to fit, which keeps none.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"
#include "framework/Points.h"

class ShowRulerCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 460;

    uint8_t fNewValue = 0, fOldValue = 0;
    tagRECT fMargins{};

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    void DoDefaultsAction() override;
};
