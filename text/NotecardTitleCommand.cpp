#include "text/NotecardTitleCommand.h"

#include <algorithm>
#include <cstring>

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "framework/Strings.h"
#include "shell/TitleDialog.h"
#include "text/NotecardSelection.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

void NotecardTitleCommand::INotecardTitleCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object) {
    INotecardRecordCommand(number, root, drawing, object);
}

void NotecardTitleCommand::RefreshWindowTitle() {
    if (OMNotecardWindow* window = Symbol()->noteWindow) window->RefreshTitle();
}

void NotecardTitleCommand::DoIt() {
    if (fObject == 0) fObject = FindSelectedNotecardObject(fRoot, fDrawing);
    OMObjectRec* obj = fObject ? Symbol() : nullptr;
    if (!obj || !ShapeCanHaveNotecard(obj->shape) || !obj->text) {
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    // The copy holds what the open window shows, not the record's stale text.
    if (obj->noteWindow) {
        obj->noteWindow->UpdateVarText();
        obj = Symbol();
    }
    fRecord = obj->text;
    fSizeBefore = obj->dataSize;
    fCopy = VMemDupHandle(fRecord);
    FailNIL(fCopy);

    // Until the new title is stored the symbol keeps its record and the
    // command holds nothing of it.
    auto letGo = [&] {
        if (fCopy) VMemFreeHandle(fCopy);
        fCopy = nullptr;
        fRecord = nullptr;
    };
    bool confirmed = false;
    ProtectAndPass(
        [&] {
            VStr255 current;
            NCGetNotecardTitle(fRoot, fDrawing, fObject, current, false);
            char result[kTitleMaxLength + 1] = "";
            confirmed = DoDrawingTitleDlg(current.GetString(), result, 0);
            if (!confirmed) return;
            // The dialog took the activation from an open notecard window,
            // which wrote its text back into a new record: the title goes
            // into the record the symbol holds now, and undo keeps that one.
            if (OMObjectRec* now = Symbol(); now->text != fRecord) {
                VMemFreeHandle(fCopy);
                fCopy = nullptr;
                fRecord = now->text;
                fSizeBefore = now->dataSize;
                fCopy = VMemDupHandle(fRecord);
                FailNIL(fCopy);
            }
            uint8_t title[kTitleMaxLength + 1];
            const size_t length = std::min<size_t>(std::strlen(result), kTitleMaxLength);
            title[0] = static_cast<uint8_t>(length);
            std::memcpy(title + 1, result, length);
            VVarText record(fRecord);
            fSizeAfter = record.SetNotecardTitle(title, static_cast<int32_t>(length + 1));
            Symbol()->dataSize = fSizeAfter;
        },
        letGo);
    if (!confirmed) {
        letGo();
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    RefreshWindowTitle();
}

void NotecardTitleCommand::UndoIt() {
    OMObjectRec* obj = Symbol();
    // The window may have written its text back since: the symbol's record
    // is the changed version, whatever handle it now has.
    fRecord = obj->text;
    fSizeAfter = obj->dataSize;
    obj->text = fCopy;
    obj->dataSize = fSizeBefore;
    RefreshWindowTitle();
}

void NotecardTitleCommand::RedoIt() {
    OMObjectRec* obj = Symbol();
    fCopy = obj->text;
    fSizeBefore = obj->dataSize;
    obj->text = fRecord;
    obj->dataSize = fSizeAfter;
    RefreshWindowTitle();
}

