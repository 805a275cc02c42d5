#include "editor/SetArrowCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void SetArrowCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrArrow, true, true, true);
    fOldDefault = static_cast<uint8_t>(d->arrowDirection);
    fNewValue = static_cast<uint8_t>(fNumber == 651 ? 0 : fNumber == 652 ? 2 : fNumber == 653 ? 1 : 3);
}

void SetArrowCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->arrowDirection = (fState ? fNewValue : fOldDefault);
}

void SetArrowCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
