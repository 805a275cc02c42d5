#include "editor/GridLinesCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

void GridLinesCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->showGridLines;
    fNewValue = d->showGridLines == 0 ? 1 : 0;
}

void GridLinesCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->showGridLines = fState ? fNewValue : fOldValue;
}

void GridLinesCommand::DoDefaultsAction() {
    if (TDocRoot* root = GetDocRootPtr()) root->InvalidateAllDrawings();
}
