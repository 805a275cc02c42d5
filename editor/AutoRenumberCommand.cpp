#include "editor/AutoRenumberCommand.h"

#include <algorithm>
#include <cmath>

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/RenumberParam.h"
#include "editor/SymbolNumber.h"
#include "framework/Array.h"
#include "framework/Failure.h"
#include "shell/NumberDialog.h"

void AutoRenumberCommand::IAutoRenumberCommand(int32_t command, VDocument* document, int16_t drawing) {
    auto* doc = dynamic_cast<OMDocument*>(document);
    fRoot = doc ? doc->GetDocRoot() : nullptr;
    fDrawing = drawing;
    auto* undo = new VArray;
    undo->IArray(sizeof(RenumberEntry), 3, 3);
    fUndo = undo;
    ICommand(command, document, true, true);
}

int32_t AutoRenumberCommand::LargestStart() {
    const int32_t count = CountNumberable(fRoot, fDrawing);
    return std::clamp<int32_t>(kLargestSymbolNumber - std::max<int32_t>(count - 1, 0), 1, 32000);
}

void AutoRenumberCommand::DoIt() {
    FailNIL(fRoot);
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    Protect(
        [&] {
            tyDlgGeneric record;
            record.layout = kAutoRenumberLayout;
            record.value = 1;
            record.minimum = 1;
            record.maximum = LargestStart();
            record.decimals = 0;
            if (!DoGenericDlg(&record)) {
                fCanUndo = false;
                fCausesChange = false;
                return;
            }
            fStart = static_cast<int32_t>(std::trunc(record.value));
            d = fRoot->GetDwgPtr(fDrawing);
            if (!d || !d->objects) return;
            // Room for every entry at once: the list is filled in one pass.
            fUndo->PreflightSlots(static_cast<int16_t>(CountNumberable(fRoot, fDrawing)));
            renumberParam p(fRoot, fDrawing, false, fUndo, true, fStart, true);
            d->objects->ForEachObject(&RenumberOneObjectProc, reinterpret_cast<intptr_t>(&p));
        },
        [&](TryHandler&) {
            fCanUndo = false;
            fCausesChange = false;
        });
}

void AutoRenumberCommand::UndoIt() { RestoreRenumbered(fRoot, fDrawing, fUndo, fDone); }
void AutoRenumberCommand::RedoIt() { RestoreRenumbered(fRoot, fDrawing, fUndo, fDone); }

int16_t AutoRenumberCommand::FindAnObject(int16_t object) { return FindRenumberUndoIndex(fUndo, object); }

void AutoRenumberCommand::Commit() {
    if (fUndo) {
        fUndo->Free();
        fUndo = nullptr;
    }
}

void AutoRenumberCommand::Free() {
    Commit();
    VCommand::Free();
}
