#include "shell/NoPrinterAlert.h"

#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"

int NoPrinterAlert() {
    // One OK button with the exclamation icon.
    constexpr int32_t kStyle = 0x30;
    return UDLGMESSAGE(gClient, idApp,
                       "No printer is currently selected. Use Print Setup to select a printer.\n\n"
                       "If no printer is installed, please use Print Manager to install one.",
                       "No Printer", kStyle);
}
