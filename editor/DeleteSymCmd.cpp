#include "editor/DeleteSymCmd.h"

#include "document/MarkPlanes.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "editor/ObjectUtilities.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"

namespace {

constexpr int32_t kYesNoQuestionDefaultNo = 292;
constexpr int kAnswerNo = 7;

// Marks the lines of the marked symbols, and their off-page connectors, with
// the command plane and hides all of it.
void MarkLinesAndHide(SymbolCommand& command) {
    command.fRoot->MarkInternalLinesFromMarked(command.fDrawing, kMarkCommand, kMarkCommand);
    command.fRoot->MarkExternalLinesFromMarked(command.fDrawing, kMarkCommand, kMarkCommand);
    command.fRoot->MarkOPCsFromMarked(command.fDrawing, kMarkCommand, kMarkCommand);
    command.ShowHideMarkedSymsAndCons(kMarkCommand, false);
}

}  // namespace

void DeleteSymCmd::IDeleteSymCmd(int32_t number, OMDocument* document, int16_t drawing) {
    TDocRoot* root = document ? document->GetDocRoot() : nullptr;
    if (root && SelectionHasChildren(root, drawing)) {
        const int answer = UDLGMESSAGE(gClient, idApp,
                                       "Are you sure you want to delete these symbol(s) and their lower levels?",
                                       "Delete Symbol Warning", kYesNoQuestionDefaultNo);
        if (answer == kAnswerNo) Failure(1, 1);
    }
    ISymbolCommand(number, document, drawing, true, true);
}

void DeleteSymCmd::DoIt() {
    FailNIL(fRoot);
    fRoot->UnmarkAll(fDrawing, kMarkCommand);
    fRoot->MarkSelectedSymbols(fDrawing, kMarkCommand);
    fRoot->MarkSelectedCons(fDrawing, kMarkCommand);
    MarkLinesAndHide(*this);
}

void DeleteSymCmd::UndoIt() { ShowHideMarkedSymsAndCons(kMarkCommand, true); }
void DeleteSymCmd::RedoIt() { ShowHideMarkedSymsAndCons(kMarkCommand, false); }

void DeleteSymCmd::Commit() {
    if (fDone) DeleteMarkedSymsAndCons(kMarkCommand);
}

void Delete1SymCmd::IDelete1SymCmd(int32_t number, OMDocument* document, int16_t drawing, int16_t object) {
    fObject = object;
    IDeleteSymCmd(number, document, drawing);
}

void Delete1SymCmd::DoIt() {
    FailNIL(fRoot);
    TDwgArray* drawings = fRoot->drawings;
    OMDwgRec* d = drawings && fDrawing >= drawings->GetLowBound() && fDrawing < drawings->GetHighBound()
                      ? fRoot->GetDwgPtr(fDrawing)
                      : nullptr;
    if (!d || !drawings->IsItemInUse(d) || !d->objects) {
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    fRoot->UnmarkAll(fDrawing, kMarkCommand);
    d->objects->MarkItem(GetObjectPtr(fObject), kMarkCommand);
    MarkLinesAndHide(*this);
}
