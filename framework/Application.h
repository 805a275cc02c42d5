// The application object: the one end of every handler chain, where menu
// commands start (its target) and where failures that reach the top are shown.
#pragma once

#include <cstdint>

#include "framework/EvtHandler.h"

class VApplication : public VEvtHandler {
public:
    // The handler where menu commands start: the focused view, else the application.
    VEvtHandler* GetTarget();
    virtual void SetTarget(VEvtHandler* target);

    // Reports a failure to the user in a message box; nothing for message 1.
    virtual void ShowError(int16_t error, int32_t message);
    // Names a command for "Could not complete the %s command (%d).".
    virtual void CommandToName(int32_t command, char* name, int size);

protected:
    VEvtHandler* fTarget = nullptr;
};

extern VApplication* gApplication;
