#include "editor/PenPatternCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void PenPatternCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrPenPattern, true, true, true);
    fOldDefault = static_cast<uint8_t>(d->penPattern);
    fNewValue = static_cast<uint8_t>(fNumber - 498);
}

void PenPatternCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->penPattern = (fState ? fNewValue : fOldDefault);
}

void PenPatternCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
