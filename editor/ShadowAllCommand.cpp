#include "editor/ShadowAllCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

void ShadowAllCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->shadowAll ? 1 : 0;
    fNewValue = fOldValue ? 0 : 1;
}

void ShadowAllCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->shadowAll = fState ? fNewValue : fOldValue;
}

void ShadowAllCommand::DoDefaultsAction() {
    if (TDocRoot* root = GetDocRootPtr()) root->InvalidateAllDrawings();
}
