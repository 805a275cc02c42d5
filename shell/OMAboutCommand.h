// The About command: runs the About box. It changes nothing and cannot be
// undone.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class OMAboutCommand : public VCommand {
public:
    bool IOMAboutCommand(int32_t command, VEvtHandler* handler);
    void DoIt() override;
};
