#include "editor/GridOnOffCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

void GridOnOffCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->snapToGrid;
    fNewValue = d->snapToGrid == 0 ? 1 : 0;
}

void GridOnOffCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->snapToGrid = fState ? fNewValue : fOldValue;
}

