#include "editor/FillPatternCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void FillPatternCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrFillPattern, true, false, true);
    fOldDefault = static_cast<uint8_t>(d->fillPattern);
    fNewValue = static_cast<uint8_t>(fNumber - 555);
}

void FillPatternCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->fillPattern = (fState ? fNewValue : fOldDefault);
}

void FillPatternCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
