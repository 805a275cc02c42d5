#include "shell/ExportedProcs.h"

#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "platform/toolkit/Client.h"
#include "shell/DialogConventions.h"
#include "shell/MenuBar.h"
#include "shell/ToolPalette.h"
#include "shell/WindowPlacement.h"

void RegisterProgramProcs() {
    RegisterFrameworkProcs();
    RegisterMenuBarProcs();
    RegisterDialogProcs();
    UMODREGISTERPROC(gClient, "GAPPMOVEORSIZEFILTER", reinterpret_cast<UProc>(&GAPPMOVEORSIZEFILTER));
    RegisterPaletteProcs();
}
