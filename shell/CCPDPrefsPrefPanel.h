// The Copy/Paste page of the Options dialog: whether metafiles or bitmaps
// are preferred when pictures are pasted and when they are copied.
#pragma once

#include "framework/PrefPanel.h"
#include "shell/GenericPanelCommand.h"

class CCPDPrefsPrefPanel : public VPrefPanel {
public:
    bool fOpened = false;  // shown at least once: only then has it a change to offer
    CCPDPrefsPanelSettings fOld{};   // as the page found them
    CCPDPrefsPanelSettings fNew{};   // as the user left them

    // "Copy/Paste", layout 9904, icon 7004.
    CCPDPrefsPrefPanel();

    bool Open() override;
    void Close() override;
    VCommand* GetCommand() override;
    void FactorySettings() override;
};
