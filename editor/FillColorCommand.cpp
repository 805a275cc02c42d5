#include "editor/FillColorCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void FillColorCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrFillColor, true, false, false);
    fOldDefaultColor = d->fillColor;
    fOldDefaultPattern = d->fillPattern;
    fNewColor = static_cast<uint32_t>(fNumber - 600);
    fNewDefaultPattern = d->fillPattern == 1 || d->fillPattern == 2 ? 12 : d->fillPattern;
}

void FillColorCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->fillColor = fState ? fNewColor : fOldDefaultColor;
    d->fillPattern = fState ? fNewDefaultPattern : fOldDefaultPattern;
}

void FillColorCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewColor;
}
