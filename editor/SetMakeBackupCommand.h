// Make Backup (307): whether saving keeps a backup copy. The setting matters
// at the next save, so nothing is redrawn.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

class SetMakeBackupCommand : public SetDefaultsCommand {
public:
    static constexpr int32_t kCommand = 307;

    uint8_t fNewValue = 0, fOldValue = 0;

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
