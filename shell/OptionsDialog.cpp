#include "shell/OptionsDialog.h"

#include "framework/Failure.h"
#include "framework/PrefWindow.h"
#include "shell/ApplicationPrefPanel.h"
#include "shell/CCPDPrefsPrefPanel.h"
#include "shell/ChgModePrefPanel.h"
#include "shell/DialogConventions.h"
#include "shell/DocumentPrefPanel.h"
#include "shell/MacPicturesPrefPanel.h"

namespace {
constexpr int32_t kOptionsCommand = 718;
constexpr tagRECT kOptionsFrame{50, 50, 630, 470};

// Lists the page in the window; a page the window did not take is freed.
void Add(VPrefWindow* window, VPrefPanel* panel) {
    ProtectAndPass([&] { window->AddPrefPanel(panel); }, [&] { panel->Free(); });
    if (panel->fWindow != window) panel->Free();
}
}  // namespace

bool DoOptionsDialog(VDocument* document) {
    RegisterDialogProcs();
    auto* window = new VPrefWindow;
    bool made = false;
    ProtectAndPass(
        [&] {
            made = window->IPrefWindow(kOptionsCommand, document, kOptionsFrame, "Options", false, false, false,
                                       nullptr);
            if (!made) Failure(-3, 0);
            Add(window, new ApplicationPrefPanel);
            if (document) {
                Add(window, new DocumentPrefPanel);
                Add(window, new ChgModePrefPanel);
            }
            Add(window, new MacPicturesPrefPanel);
            Add(window, new CCPDPrefsPrefPanel);
            window->StartRunning();
        },
        [&] {
            // A window whose layout never loaded has no instance to take it.
            if (window->GetInst())
                window->CloseAndFree();
            else
                window->Free();
        });
    window->CloseAndFree();
    return true;
}
