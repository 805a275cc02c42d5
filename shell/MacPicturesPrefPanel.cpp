#include "shell/MacPicturesPrefPanel.h"

#include "shell/ProgramSettings.h"

namespace {
constexpr intptr_t kNoPaint = 1101, kBlackAndWhite = 1102, kColour = 1103, kDisplayPictures = 1201;

}  // namespace

MacPicturesPrefPanel::MacPicturesPrefPanel() { IPrefPanel(9903, 7000, "Pictures"); }

bool MacPicturesPrefPanel::Open() {
    if (!fInstance) return false;
    fOld.displayPictures = gImgDisplayInfo.displayPictures ? 1 : 0;
    fOld.paintImageLevel = gImgDisplayInfo.paintImageLevel;
    fNew = fOld;
    SetControlState(kDisplayPictures, fOld.displayPictures != 0);
    const intptr_t level = fOld.paintImageLevel == 1 ? kNoPaint : fOld.paintImageLevel == 3 ? kColour : kBlackAndWhite;
    for (intptr_t id : {kNoPaint, kBlackAndWhite, kColour}) SetControlState(id, id == level);
    fOpened = true;
    return true;
}

void MacPicturesPrefPanel::Close() {
    if (!fInstance || !fOpened) return;
    fNew.displayPictures = ControlState(kDisplayPictures) ? 1 : 0;
    fNew.paintImageLevel = ControlState(kBlackAndWhite) ? 2 : ControlState(kColour) ? 3 : 1;
}

VCommand* MacPicturesPrefPanel::GetCommand() {
    if (!fOpened) return nullptr;
    return NewPanelCommand<MacPicturesPanelCommand>(fDocument, fOld, fNew);
}

void MacPicturesPrefPanel::FactorySettings() {
    if (!fInstance) return;
    SetControlState(kDisplayPictures, true);
    for (intptr_t id : {kNoPaint, kBlackAndWhite, kColour}) SetControlState(id, id == kBlackAndWhite);
}
