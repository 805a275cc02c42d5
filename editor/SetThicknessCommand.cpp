#include "editor/SetThicknessCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void SetThicknessCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrThickness, true, true, true);
    fOldDefault = static_cast<uint8_t>(d->lineAttr);
    fNewValue = static_cast<uint8_t>((d->lineAttr & ~(kLineThickness | kLineHairline)) | (fNumber == 659 ? kLineHairline : (fNumber - 659)));
}

void SetThicknessCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->lineAttr = (fState ? fNewValue : fOldDefault);
}

void SetThicknessCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
