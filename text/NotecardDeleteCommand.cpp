/*
 * Deletes a notecard by emptying its record in place, while the symbol itself stays. DoIt settles
 * the symbol, asks the user, closes the window, then copies the record and empties it under
 * failure protection. UndoIt and RedoIt trade handles through fCopy and fRecord; whichever one the
 * symbol takes over is set to null here, so Commit cannot free a record in use. The window has to
 * close before the copy is taken, or text typed in it would be missing from undo.
 */
#include "text/NotecardDeleteCommand.h"

#include <cstdio>

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Strings.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "text/NotecardSelection.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

namespace {
constexpr int32_t kOkCancelExclamation = 0x31;
}  // namespace

void NotecardDeleteCommand::INotecardDeleteCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object) {
    INotecardRecordCommand(number, root, drawing, object);
}

void NotecardDeleteCommand::BringChartWindowForward() {
    if (OMChartWindow* chart = fRoot ? fRoot->GetChartWindowFor(fDrawing) : nullptr) chart->Select();
}

void NotecardDeleteCommand::DoIt() {
    // Index 0 means the symbol comes from the selection; the index found is stored, so undo and
    // redo act on the same symbol even if the selection changes.
    if (fObject == 0) fObject = FindSelectedNotecardObject(fRoot, fDrawing);
    OMObjectRec* obj = fObject ? Symbol() : nullptr;
    if (!obj || !ShapeCanHaveNotecard(obj->shape)) {
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    if (OMNotecardWindow* window = obj->noteWindow) {
        window->ShowHide(true);
        window->Select();
    }
    if (obj->text) {
        VStr255 title;
        NCGetNotecardTitle(fRoot, fDrawing, fObject, title, false);
        // The fixed wording takes 46 characters, so 273 remain for the title before snprintf cuts
        // the end.
        char question[320];
        std::snprintf(question, sizeof question, "Do you really want to delete the Notecard, \"%s\"?",
                      title.GetString());
        if (UDLGMESSAGE(gClient, idApp, question, "Delete Notecard", kOkCancelExclamation) != uanswer::Ok) {
            fCanUndo = false;
            fCausesChange = false;
            return;
        }
    }
    // The pointer is looked up again after the dialog, and again after the window closes, not
    // carried across them.
    obj = Symbol();
    if (OMNotecardWindow* window = obj->noteWindow) {
        window->CloseByUser();
        obj = Symbol();
        obj->noteWindow = nullptr;
    }
    // The symbol keeps its record; what undo needs is the copy.
    fSizeBefore = obj->dataSize;
    // Without a record fCopy stays null, and undo restores the rectangle alone.
    if (VMemDesc* record = obj->text) {
        fCopy = VMemDupHandle(record);
        FailNIL(fCopy);
        ProtectAndPass(
            [&] {
                VVarText text(record);
                text.SetNotecardTitle(nullptr, 0);
                text.SetNoteStyleHandle(nullptr, 0);
                // Only the last size is kept: by then all three parts are empty.
                fSizeAfter = text.SetNoteText(nullptr, 0);
            },
            [&] {
                // A record left half emptied is replaced by the copy.
                OMObjectRec* o = Symbol();
                o->text = fCopy;
                o->dataSize = fSizeBefore;
                fCopy = nullptr;
                VMemFreeHandle(record);
            });
        obj = Symbol();
        obj->dataSize = fSizeAfter;
    }
    fNoteRect = obj->noteRect;
    // An all-zero rectangle is what GetOneSelectedNoteCardObjectInde takes as no notecard.
    obj->noteRect = QDRect{0, 0, 0, 0};
    fRoot->InvalidateSymbol(fDrawing, fObject);
    BringChartWindowForward();
}

void NotecardDeleteCommand::UndoIt() {
    OMObjectRec* obj = Symbol();
    if (fCopy) {
        fRecord = obj->text;
        fSizeAfter = obj->dataSize;
        obj->text = fCopy;
        obj->dataSize = fSizeBefore;
        fCopy = nullptr;
    }
    obj->noteRect = fNoteRect;
    fRoot->InvalidateSymbol(fDrawing, fObject);
    BringChartWindowForward();
}

void NotecardDeleteCommand::RedoIt() {
    OMObjectRec* obj = Symbol();
    if (OMNotecardWindow* window = obj->noteWindow) {
        window->CloseByUser();
        obj = Symbol();
        obj->noteWindow = nullptr;
    }
    // fRecord is null when there was no record to empty; then only the rectangle is cleared.
    if (fRecord) {
        fCopy = obj->text;
        fSizeBefore = obj->dataSize;
        obj->text = fRecord;
        obj->dataSize = fSizeAfter;
        fRecord = nullptr;
    }
    fNoteRect = obj->noteRect;
    obj->noteRect = QDRect{0, 0, 0, 0};
    fRoot->InvalidateSymbol(fDrawing, fObject);
    BringChartWindowForward();
}

