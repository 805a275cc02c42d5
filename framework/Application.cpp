#include "framework/Application.h"

#include <cstring>

VApplication* gApplication = nullptr;

VEvtHandler* VApplication::GetTarget() { return fTarget; }

void VApplication::SetTarget(VEvtHandler* target) { fTarget = target; }

void VApplication::ShowError(int16_t, int32_t) {}

void VApplication::CommandToName(int32_t, char* name, int size) {
    if (size <= 0) return;
    std::strncpy(name, "Command", static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
}
