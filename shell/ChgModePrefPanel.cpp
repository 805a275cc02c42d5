#include "shell/ChgModePrefPanel.h"

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"

namespace {
constexpr intptr_t kSymbolsManual = 11001, kSymbolsStandard = 11002, kLinesManual = 11003, kLinesSystem = 11004;
}  // namespace

ChgModePrefPanel::ChgModePrefPanel() { IPrefPanel(9905, 7005, "Modes"); }

bool ChgModePrefPanel::Open() {
    if (!fInstance) return false;
    if (auto* doc = dynamic_cast<OMDocument*>(fDocument)) {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        fOld.systemDefinedLines = d.systemDefinedLines;
        fOld.stdSizeSymbols = d.stdSizeSymbols;
    }
    fNew = fOld;
    SetControlState(kLinesSystem, fOld.systemDefinedLines != 0);
    SetControlState(kLinesManual, fOld.systemDefinedLines == 0);
    SetControlState(kSymbolsStandard, fOld.stdSizeSymbols != 0);
    SetControlState(kSymbolsManual, fOld.stdSizeSymbols == 0);
    fOpened = true;
    return true;
}

void ChgModePrefPanel::Close() {
    if (!fInstance || !fOpened) return;
    fNew.systemDefinedLines = ControlState(kLinesManual) ? 0 : 1;
    fNew.stdSizeSymbols = ControlState(kSymbolsManual) ? 0 : 1;
}

VCommand* ChgModePrefPanel::GetCommand() {
    if (!fOpened) return nullptr;
    return NewPanelCommand<ChgModePanelCommand>(fDocument, fOld, fNew);
}

void ChgModePrefPanel::FactorySettings() {
    if (!fInstance || !fOpened) return;
    SetControlState(kLinesManual, false);
    SetControlState(kLinesSystem, true);
    SetControlState(kSymbolsManual, false);
    SetControlState(kSymbolsStandard, true);
}
