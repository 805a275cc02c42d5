#include "editor/BoundTextCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void BoundTextCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrBindStyle, false, true, true);
    fOldDefault = static_cast<uint8_t>(d->bindStyle);
    fNewValue = static_cast<uint8_t>(fNumber == 666 ? 0 : 1);
}

void BoundTextCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->bindStyle = (fState ? fNewValue : fOldDefault);
}

void BoundTextCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
