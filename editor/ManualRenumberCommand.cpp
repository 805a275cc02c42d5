#include "editor/ManualRenumberCommand.h"

#include <cmath>

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/RenumberParam.h"
#include "editor/SymbolNumber.h"
#include "framework/Failure.h"
#include "framework/ListArray.h"
#include "shell/NumberDialog.h"

void ManualRenumberCommand::IManualRenumberCommand(int32_t command, VDocument* document, int16_t drawing) {
    auto* doc = dynamic_cast<OMDocument*>(document);
    fRoot = doc ? doc->GetDocRoot() : nullptr;
    fDrawing = drawing;
    auto* undo = new VListArray;
    undo->IListArray(sizeof(RenumberEntry), 3);
    undo->fGrowth = 3;
    fUndo = undo;
    ICommand(command, document, true, true);
}

bool ManualRenumberCommand::PresentDialog() {
    tyDlgGeneric record;
    record.layout = kRenumberLayout;
    record.prompt = "Start renumbering with";
    record.title = "Manual Renumbering";
    record.value = 1;
    record.minimum = 1;
    record.maximum = 32000;
    record.decimals = 0;
    if (DoGenericDlg(&record)) {
        fStart = static_cast<int32_t>(std::trunc(record.value));
        return true;
    }
    fStart = -1;
    fCanUndo = false;
    fCausesChange = false;
    return false;
}

bool ManualRenumberCommand::AddShapeToUndoArray(int16_t object) {
    if (fStart + GetNumObjects() > kLargestSymbolNumber) return false;
    const int16_t n = fUndo->InsertItem();
    auto* e = static_cast<RenumberEntry*>(fUndo->GetItemPtr(n));
    e->object = object;
    e->newNumber = 0;
    e->oldNumber = 0;
    return true;
}

void ManualRenumberCommand::RemoveShapeFromUndoArray(int16_t object) {
    if (const int16_t n = FindAnObject(object)) fUndo->DeleteItem(n);
}

bool ManualRenumberCommand::HasObject(int16_t object) { return FindAnObject(object) != 0; }
int16_t ManualRenumberCommand::FindAnObject(int16_t object) { return FindRenumberUndoIndex(fUndo, object); }
int16_t ManualRenumberCommand::GetNumObjects() { return fUndo ? fUndo->Size() : 0; }

int16_t ManualRenumberCommand::GetNthObject(int16_t n) {
    if (n < 1 || n > GetNumObjects()) return 0;
    const int16_t index = static_cast<int16_t>(fUndo->GetLowBound() + n - 1);
    return static_cast<RenumberEntry*>(fUndo->GetItemPtr(index))->object;
}

void ManualRenumberCommand::DoIt() {
    FailNIL(fRoot);
    Protect(
        [&] {
            OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
            if (!d || !d->objects) {
                fCanUndo = false;
                fCausesChange = false;
                return;
            }
            renumberParam p(fRoot, fDrawing, false, fUndo, true, fStart, false);
            for (int32_t i = fUndo->GetLowBound(); i < fUndo->GetLowBound() + fUndo->Size(); ++i) {
                const int16_t object = static_cast<RenumberEntry*>(fUndo->GetItemPtr(static_cast<int16_t>(i)))->object;
                d = fRoot->GetDwgPtr(fDrawing);
                // A symbol deleted since it was listed takes no number.
                if (object < d->objects->GetLowBound() || object >= d->objects->GetHighBound()) continue;
                const OMObjectRec* obj = d->objects->GetObjectPtr(object);
                if (obj->free || !obj->visible) continue;
                RenumberOneObject(d->objects->GetObjectPtr(object), &p);
            }
        },
        [&](TryHandler&) {
            fCanUndo = false;
            fCausesChange = false;
        });
}

void ManualRenumberCommand::UndoIt() { RestoreRenumbered(fRoot, fDrawing, fUndo, fDone); }
void ManualRenumberCommand::RedoIt() { RestoreRenumbered(fRoot, fDrawing, fUndo, fDone); }

void ManualRenumberCommand::Commit() {
    if (fUndo) {
        fUndo->Free();
        fUndo = nullptr;
    }
}

void ManualRenumberCommand::Free() {
    Commit();
    VCommand::Free();
}
