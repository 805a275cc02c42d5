#include "shell/Main.h"

#include "framework/Application.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/User.h"
#include "shell/CommandLine.h"
#include "shell/ExportedProcs.h"
#include "shell/OMApp.h"

int32_t gAppResult = 0;

int16_t CHECKFORBADWINDOWSVER() {
    const DWORD version = GetVersion();
    const unsigned major = version & 0xFF;
    const unsigned minor = (version >> 8) & 0xFF;
    if (major > 3 || (major == 3 && minor >= 10)) return 0;
    MessageBox(0, "This program requires Microsoft\r\nWindows ver 3.1 or later.", "Veltrane Error", 0x10);
    return 1;
}

int32_t UMODMAIN(uint32_t instance, uint32_t previous, int show) {
    if (CHECKFORBADWINDOWSVER()) return 1;
    RegisterProgramProcs();
    VInit(instance, previous, static_cast<uint32_t>(show));
    auto* app = new OMApp;
    gApplication = app;
    const bool initialised = app->IOMApp(nullptr);
    if (initialised) {
        app->Run();
        app->Exit();
    }
    app->Free();
    VTerm();
    if (gExitApplication) UMODEXIT(gClient, ExitStatus());
    // A program that could not be set up did not run: that is no success.
    return initialised ? gAppResult : 1;
}
