// The Application page of the Options dialog: pen patterns, printing
// patterns at 72 dots per inch, and what text is measured for. The
// measuring choice belongs to the program as a whole, so it is greyed when
// the dialog was opened for a document.
#pragma once

#include "framework/PrefPanel.h"
#include "shell/GenericPanelCommand.h"

class ApplicationPrefPanel : public VPrefPanel {
public:
    bool fOpened = false;  // shown at least once: only then has it a change to offer
    ApplicationPanelSettings fOld{};   // as the page found them
    ApplicationPanelSettings fNew{};   // as the user left them

    // "Application", layout 9901, icon 6002.
    ApplicationPrefPanel();

    bool Open() override;
    void Close() override;
    VCommand* GetCommand() override;
    void FactorySettings() override;
};
