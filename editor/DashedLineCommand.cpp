#include "editor/DashedLineCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "framework/Failure.h"

namespace {
bool IsPaletteLine(void* item, intptr_t) { return static_cast<OMObjectRec*>(item)->shape == kShapePaletteLine; }
}  // namespace

void DashedLineCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    if (SelectedItems()) {
        TDocRoot* root = GetDocRootPtr();
        // Symbols are recorded only where the drawing has palette lines,
        // the only symbols that can be dashed.
        const bool anyPaletteLine = GetObjectArray()->ForEachTil(&IsPaletteLine, 0) >= 0;
        if (anyPaletteLine) {
            AttrRecordContext context{kAttrDashed, 0, fUndo, fDrawing, root};
            GetObjectArray()->ForEachSelectedObject(&AddSelectedObjectToUndoArray,
                                                    reinterpret_cast<intptr_t>(&context));
            fItemsRecorded = 1;
        }
        RecordSelection(kAttrDashed, false, true);
    }
    fOldDefault = d->lineAttr;
    fNewValue = static_cast<uint8_t>(d->lineAttr ^ kLineDashed);
}

void DashedLineCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->lineAttr = fState ? fNewValue : fOldDefault;
}

void DashedLineCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}
