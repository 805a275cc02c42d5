#include "shell/CCPDPrefsPrefPanel.h"

#include "shell/ProgramSettings.h"

namespace {
constexpr intptr_t kPasteMetafiles = 1104, kPasteBitmaps = 1105, kCopyMetafiles = 1106, kCopyBitmaps = 1107;
}  // namespace

CCPDPrefsPrefPanel::CCPDPrefsPrefPanel() { IPrefPanel(9904, 7004, "Copy/Paste"); }

bool CCPDPrefsPrefPanel::Open() {
    if (!fInstance) return false;
    fOld.pastePreference = gImgDisplayInfo.pastePreference;
    fOld.copyPreference = gImgDisplayInfo.copyPreference;
    fNew = fOld;
    SetControlState(kPasteMetafiles, fOld.pastePreference == 1);
    SetControlState(kPasteBitmaps, fOld.pastePreference != 1);
    SetControlState(kCopyMetafiles, fOld.copyPreference == 1);
    SetControlState(kCopyBitmaps, fOld.copyPreference != 1);
    fOpened = true;
    return true;
}

void CCPDPrefsPrefPanel::Close() {
    if (!fInstance || !fOpened) return;
    fNew.pastePreference = ControlState(kPasteMetafiles) ? 1 : 2;
    fNew.copyPreference = ControlState(kCopyMetafiles) ? 1 : 2;
}

VCommand* CCPDPrefsPrefPanel::GetCommand() {
    if (!fOpened) return nullptr;
    return NewPanelCommand<CCPDPrefsPanelCommand>(fDocument, fOld, fNew);
}

void CCPDPrefsPrefPanel::FactorySettings() {
    if (!fInstance) return;
    SetControlState(kPasteMetafiles, false);
    SetControlState(kPasteBitmaps, true);
    SetControlState(kCopyMetafiles, false);
    SetControlState(kCopyBitmaps, true);
}
