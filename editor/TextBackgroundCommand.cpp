#include "editor/TextBackgroundCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void TextBackgroundCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrTextBackground, true, false, false);
    fOldDefault = static_cast<uint8_t>(d->textBackground);
    fNewValue = static_cast<uint8_t>(fNumber == 454 ? 1 : 0);
}

void TextBackgroundCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->textBackground = (fState ? fNewValue : fOldDefault);
}

void TextBackgroundCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
