#include "editor/PageBreaksCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

void PageBreaksCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->showPageBreaks;
    fNewValue = d->showPageBreaks == 0 ? 1 : 0;
}

void PageBreaksCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->showPageBreaks = fState ? fNewValue : fOldValue;
}

void PageBreaksCommand::DoDefaultsAction() {
    if (TDocRoot* root = GetDocRootPtr()) root->InvalidateAllDrawings();
}
