#include "framework/PrefPanel.h"

#include <cstring>

#include "framework/Globals.h"
#include "framework/PrefWindow.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"

bool VPrefPanel::IPrefPanel(int16_t layout, int16_t icon, int16_t nameList, int16_t nameIndex) {
    IPrefPanel(layout, icon, nullptr);
    if (nameList == 0) return true;
    Client quiet;
    const UId module = URESOPENMODULE(quiet, gClient.module, 1);
    if (!module) return true;
    URESGETINDSTR(quiet, module, nameList, nameIndex, fName, kNameSize - 1);
    fName[kNameSize - 1] = '\0';
    URESCLOSE(quiet, module, 0);
    return true;
}

bool VPrefPanel::IPrefPanel(int16_t layout, int16_t icon, const char* name) {
    fWindow = nullptr;
    fDocument = nullptr;
    fInstance = 0;
    fLayout = layout;
    fIcon = icon;
    fName[0] = '\0';
    if (name) {
        std::strncpy(fName, name, kNameSize - 1);
        fName[kNameSize - 1] = '\0';
    }
    return true;
}

bool VPrefPanel::Initialize() { return true; }
bool VPrefPanel::Open() { return true; }
void VPrefPanel::Suspend() {}
void VPrefPanel::Resume() {}
void VPrefPanel::Close() {}
VCommand* VPrefPanel::GetCommand() { return nullptr; }
void VPrefPanel::FactorySettings() {}
void VPrefPanel::Cleanup() {}

UId VPrefPanel::FindControl(intptr_t data) {
    if (!fWindow || !fInstance) return 0;
    return fWindow->FindInstance(fInstance, data);
}

void VPrefPanel::SetControlState(intptr_t data, bool on) {
    if (const UId control = FindControl(data)) UMSGSEND(gClient, control, umsg::Click, on ? 1 : 0, 0);
}

bool VPrefPanel::ControlState(intptr_t data) {
    const UId control = FindControl(data);
    return control && UMSGSEND(gClient, control, umsg::GetState, 0, 0) != 0;
}

void VPrefPanel::EnableControl(intptr_t data, bool on) {
    if (const UId control = FindControl(data)) UMSGSEND(gClient, control, umsg::Enable, on ? 1 : 0, 0);
}
