/*
 * Copies both modes from the defaults record into an old and a new pair, lets the dialog edit the
 * new one, and writes back the pair that fState selects.
 */
#include "editor/ChangeModeCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void ChangeModeCommand::DoIt() {
    IBuffers();
    // Set before UpdateDocument, because SetDefaults writes fOld while this is 0.
    fState = 1;
    if (DoChangeModeDlg(&fNew) && (fNew.symbols != fOld.symbols || fNew.lines != fOld.lines))
        UpdateDocument();
    else
        NotKept();
}

void ChangeModeCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOld.symbols = d->stdSizeSymbols ? 1 : 0;
    fOld.lines = d->systemDefinedLines ? 1 : 0;
    fNew = fOld;
}

void ChangeModeCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    const tyChangeModeInfo& r = fState ? fNew : fOld;
    d->stdSizeSymbols = r.symbols == 1 ? 1 : 0;
    d->systemDefinedLines = r.lines == 1 ? 1 : 0;
}
