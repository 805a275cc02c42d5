#include "shell/DocumentPrefPanel.h"

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"

namespace {
constexpr intptr_t kCopyInColour = 10000, kContextCursor = 10001;
}  // namespace

DocumentPrefPanel::DocumentPrefPanel() { IPrefPanel(9902, 6003, "Document"); }

bool DocumentPrefPanel::Open() {
    if (!fInstance) return false;
    if (auto* doc = dynamic_cast<OMDocument*>(fDocument)) {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        fOld.copyPicturesInColor = d.copyPicturesInColor;
        fOld.contextCursor = d.contextCursor;
    }
    fNew = fOld;
    SetControlState(kCopyInColour, fOld.copyPicturesInColor != 0);
    SetControlState(kContextCursor, fOld.contextCursor != 0);
    fOpened = true;
    return true;
}

void DocumentPrefPanel::Close() {
    if (!fInstance || !fOpened) return;
    fNew.copyPicturesInColor = ControlState(kCopyInColour) ? 1 : 0;
    fNew.contextCursor = ControlState(kContextCursor) ? 1 : 0;
}

VCommand* DocumentPrefPanel::GetCommand() {
    if (!fOpened) return nullptr;
    return NewPanelCommand<DocumentPanelCommand>(fDocument, fOld, fNew);
}

void DocumentPrefPanel::FactorySettings() {
    if (!fInstance) return;
    SetControlState(kCopyInColour, true);
    SetControlState(kContextCursor, true);
}
