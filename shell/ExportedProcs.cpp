#include "shell/ExportedProcs.h"

#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "platform/toolkit/Client.h"
#include "shell/DialogConventions.h"
#include "shell/DrawingSizeDialog.h"
#include "shell/GridSpacingDialog.h"
#include "shell/MenuBar.h"
#include "shell/StdSizeDialog.h"
#include "shell/ToolPalette.h"
#include "shell/WindowPlacement.h"

namespace {

// The chart's setting commands run their dialogs over the application.
bool StdSizeOverApplication(stdSizeStruct* record) { return record && DoStdSize(idApp, *record); }
bool DrawingSizeOverApplication(drawingSizeStruct* record) { return record && DoDrawingSize(idApp, *record); }

}  // namespace

void RegisterProgramProcs() {
    RegisterFrameworkProcs();
    RegisterMenuBarProcs();
    RegisterDialogProcs();
    UMODREGISTERPROC(gClient, "GAPPMOVEORSIZEFILTER", reinterpret_cast<UProc>(&GAPPMOVEORSIZEFILTER));
    RegisterPaletteProcs();
    gGridSpacingDialog = &DoGridSpacingDlg;
    gStdSizeDialog = &StdSizeOverApplication;
    gDrawingSizeDialog = &DrawingSizeOverApplication;
}
