// The Pictures page of the Options dialog: whether Macintosh pictures are
// shown on drawings, and which paint images are.
#pragma once

#include "framework/PrefPanel.h"
#include "shell/GenericPanelCommand.h"

class MacPicturesPrefPanel : public VPrefPanel {
public:
    bool fOpened = false;  // shown at least once: only then has it a change to offer
    MacPicturesPanelSettings fOld{};   // as the page found them
    MacPicturesPanelSettings fNew{};   // as the user left them

    // "Pictures", layout 9903, icon 7000.
    MacPicturesPrefPanel();

    bool Open() override;
    void Close() override;
    VCommand* GetCommand() override;
    void FactorySettings() override;
};
