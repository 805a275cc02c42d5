// The Document page of the Options dialog: whether pictures are copied in
// colour and whether the cursor follows what it is over, both settings of
// the document.
#pragma once

#include "framework/PrefPanel.h"
#include "shell/GenericPanelCommand.h"

class DocumentPrefPanel : public VPrefPanel {
public:
    bool fOpened = false;  // shown at least once: only then has it a change to offer
    DocumentPanelSettings fOld{};   // as the page found them
    DocumentPanelSettings fNew{};   // as the user left them

    // "Document", layout 9902, icon 6003.
    DocumentPrefPanel();

    bool Open() override;
    void Close() override;
    VCommand* GetCommand() override;
    void FactorySettings() override;
};
