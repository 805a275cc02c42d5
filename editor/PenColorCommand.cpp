#include "editor/PenColorCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void PenColorCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrPenColor, true, true, true);
    fOldDefault = static_cast<uint8_t>(d->penColor);
    fNewValue = static_cast<uint8_t>(fNumber - 539);
}

void PenColorCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->penColor = static_cast<uint32_t>(fState ? fNewValue : fOldDefault);
}

void PenColorCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
