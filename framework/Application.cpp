#include "framework/Application.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"

VApplication* gApplication = nullptr;

VEvtHandler* VApplication::GetTarget() { return fTarget; }

void VApplication::SetTarget(VEvtHandler* target) { fTarget = target; }

void VApplication::ShowError(int16_t error, int32_t message) {
    if (message == 1) return;  // the user cancelled: nothing to report
    char text[256];
    if (message == 2) {
        char name[256];
        CommandToName(gLastCommand, name, sizeof name);
        _UDSSPRINTF(gClient, text, sizeof text, "Could not complete the %s command (%d).", name, error);
    } else {
        _UDSSPRINTF(gClient, text, sizeof text, "Error: %d Message: %ld", error, static_cast<long>(message));
    }
    UDLGMESSAGE(gClient, idApp, text, "VLT", 0x1010);
}

void VApplication::CommandToName(int32_t, char* name, int size) {
    if (size <= 0) return;
    std::strncpy(name, "Command", static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
}
