#include "editor/NextSymbolNumberCommand.h"

#include <cmath>

#include "document/OMDwgRec.h"
#include "framework/Failure.h"

bool NextSymbolNumberCommand::SelectedItems() { return false; }

void NextSymbolNumberCommand::SetBuffers(OMDefaultRec*) {
    OMDwgRec* d = GetDrawingPtr();
    FailNIL(d);
    tyDlgGeneric r;
    r.layout = kNextNumberLayout;
    r.value = d->nextSymbolNumber;
    r.minimum = 1;
    r.maximum = 32000;
    r.decimals = 0;
    fNewDialog = r;
    fOldDialog = r;
}

void NextSymbolNumberCommand::SetDefaults(OMDefaultRec*) {
    OMDwgRec* d = GetDrawingPtr();
    FailNIL(d);
    d->nextSymbolNumber = static_cast<int16_t>(std::trunc(fState ? fNewDialog.value : fOldDialog.value));
}
