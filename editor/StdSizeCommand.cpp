#include "editor/StdSizeCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

StdSizeDialogProc gStdSizeDialog = nullptr;

void StdSizeCommand::DoIt() {
    IBuffers();
    fState = 1;
    if (gStdSizeDialog && gStdSizeDialog(&fNew) && (fNew.width != fOld.width || fNew.height != fOld.height))
        UpdateDocument();
    else
        NotKept();
}

void StdSizeCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    stdSizeStruct r;
    r.document = GetDocument();
    r.smallestWidth = r.smallestHeight = 18;
    r.largestWidth = r.largestHeight = 500;
    r.width = d->stdWidth;
    r.height = d->stdHeight;
    r.gridH = d->gridH;
    r.gridV = d->gridV;
    r.unit = d->gridUnits;
    r.snapToGrid = d->snapToGrid;
    fNew = r;
    r.entryWidth = d->stdWidth;
    r.entryHeight = d->stdHeight;
    fOld = r;
}

void StdSizeCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    const stdSizeStruct& r = fState ? fNew : fOld;
    d->stdWidth = r.width;
    d->stdHeight = r.height;
}
