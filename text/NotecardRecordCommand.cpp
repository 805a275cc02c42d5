/*
 * Sets up, looks up and releases what the notecard commands share; which of the two records Commit
 * frees depends on fDone, so that flag must match the version the symbol holds.
 */
#include "text/NotecardRecordCommand.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"

void NotecardRecordCommand::INotecardRecordCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object) {
    ICommand(number, root ? root->document : nullptr, true, true);
    fRoot = root;
    fDrawing = drawing;
    fObject = object;
}

void NotecardRecordCommand::Free() {
    Commit();
    VCommand::Free();
}

void NotecardRecordCommand::Commit() {
    if (fDone) {
        if (fCopy) VMemFreeHandle(fCopy);
        fCopy = nullptr;
    } else {
        if (fRecord) VMemFreeHandle(fRecord);
        fRecord = nullptr;
    }
}

// Fails instead of returning null, so callers use the result unchecked.
OMObjectRec* NotecardRecordCommand::Symbol() {
    FailNIL(fRoot);
    OMObjectRec* obj = fRoot->GetObjectPtr(fDrawing, fObject);
    FailNIL(obj);
    return obj;
}
