#include "shell/NoPrinterAlert.h"

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"

namespace {
constexpr int32_t kNoPrinterDialog = 11;
constexpr int32_t kNativeDialogRun = 8192;
}  // namespace

int NoPrinterAlert() {
    const UId dialog = UDLGLOAD(gClient, idResFile, kNoPrinterDialog, idApp);
    if (!dialog) return 0;
    const intptr_t result = UWNDEXEC(gClient, dialog, idApp, 0, kNativeDialogRun);
    UINSTDESTROY(gClient, dialog, 1);
    return static_cast<int>(result);
}
