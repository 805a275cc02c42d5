// The Modes page of the Options dialog: symbols drawn by hand or at the
// standard size, connecting lines drawn by hand or routed by the program,
// each choice beside its picture; settings of the document.
#pragma once

#include "framework/PrefPanel.h"
#include "shell/GenericPanelCommand.h"

class ChgModePrefPanel : public VPrefPanel {
public:
    bool fOpened = false;  // shown at least once: only then has it a change to offer
    ChgModePanelSettings fOld{};   // as the page found them
    ChgModePanelSettings fNew{};   // as the user left them

    // "Modes", layout 9905, icon 7005.
    ChgModePrefPanel();

    bool Open() override;
    void Close() override;
    VCommand* GetCommand() override;
    void FactorySettings() override;
};
