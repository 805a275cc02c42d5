/*
 * Runs manual renumbering as a click mode: a ManualRenumberCommand gathers symbols press by press
 * while their marks stand inverted in the chart window. Starting the mode builds the command and
 * shows its dialog; after that a press either changes the list or goes through the document's
 * handler to end or cancel the mode. The highlights follow the list held in fCommand, and a second
 * inversion takes them off again. Ending and cancelling therefore invert the list once more before
 * they let the command go.
 */
#include "editor/OMManualRenumberModality.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/HitTestStruct.h"
#include "editor/ManualRenumberCommand.h"
#include "editor/ModalityMarks.h"
#include "editor/OMChartWindow.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"
#include "shell/OMApp.h"

void OMManualRenumberModality::IOMManualRenumberModality(TDocRoot* root, int16_t drawing, int16_t object,
                                                         int32_t modalState) {
    IModality(root, drawing, object, modalState);
}

const char* OMManualRenumberModality::GetClassName() const { return "OMManualRenumberModality"; }

void OMManualRenumberModality::Free() {
    // Covers a command that was not posted. EndModality clears fCommand before it hands the
    // command over, so a posted one is not freed from here.
    ForgetObject(&fCommand);
    OMModality::Free();
}

void OMManualRenumberModality::StartModality() {
    SetupMenuToMode(menumode::Document, false);
    auto* command = new ManualRenumberCommand;
    // The command is not in fCommand yet, so the modality's own Free could not reach it; a failed
    // set-up has to free it here.
    ProtectAndPass([&] { command->IManualRenumberCommand(kCommand, fDocument, fDrawing); }, [&] { command->Free(); });
    fCommand = command;
    if (!fCommand->PresentDialog()) {
        // Cancelling through the handler also lets the modality go, which a direct call would not.
        // The handler is still inside its call to StartModality, so this object is set aside
        // rather than freed and can still return.
        Handler()->CancelModality(true);
        return;
    }
    auto* window = dynamic_cast<OMChartWindow*>(fWindow);
    if (!window) return;
    UWNDUPDATE(gClient, window->fInstance);
    {
        ModalityMarks marks(window);
        if (marks.Graf()) {
            fRoot->SelectAllSymbols(fDrawing, 1, 0);
            fRoot->SelectAllLines(fDrawing, 1, 0);
        }
    }
    const uint32_t cursor = VLT_CURSOR_RENUMBERING;
    UINSTSETATTR(gClient, window->fInstance, uattr::Cursor, &cursor, sizeof cursor);
}

bool OMManualRenumberModality::DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) {
    auto* chart = dynamic_cast<OMChartWindow*>(window);
    // Only the symbols of the drawing being renumbered can be listed.
    if (!chart || chart->fDrawing != fDrawing) return false;
    ModalityMarks marks(chart);
    if (!marks.Graf()) FailNIL(nullptr);
    hitTestStruct hit;
    chart->DoHitTestAll(hit, marks.Graf(), pt, modifiers, msg);
    // A line counts as a miss: it falls to the branches below, which cancel or end the mode.
    if (hit.hit && !hit.isLine) {
        const OMObjectRec* obj = fRoot->GetObjectPtr(fDrawing, hit.index);
        if (!fCommand || !obj || !ShapeCanBeNumbered(obj->shape)) return false;
        // The mark is inverted only if the list changed. Pressing 4, 7 and 4 again adds 4, adds 7
        // and removes 4, so 7 alone stays listed and inverted.
        bool toggled = true;
        if (fCommand->HasObject(hit.index))
            fCommand->RemoveShapeFromUndoArray(hit.index);
        else
            toggled = fCommand->AddShapeToUndoArray(hit.index);
        if (toggled) marks.Invert(fRoot, fDrawing, hit.index);
    } else if (modifiers & 0x10) {
        Handler()->CancelModality(true);
    } else {
        Handler()->EndModality();
    }
    return false;
}

void OMManualRenumberModality::InvertListed(UId drawGraf) {
    auto* window = dynamic_cast<OMChartWindow*>(fWindow);
    if (!fCommand || !window) return;
    ModalityMarks marks(window, drawGraf);
    // The list counts from 1, so the last number asked for is the count itself; an empty list
    // inverts nothing.
    for (int16_t n = 1; n <= fCommand->GetNumObjects(); ++n) marks.Invert(fRoot, fDrawing, fCommand->GetNthObject(n));
}

void OMManualRenumberModality::PostDraw(OMWindow* window, UId graf, UDrawRec*, UMsg*) {
    // Notecard windows of the same document reach this hook too; their drawing must not invert the
    // chart's marks a second time.
    if (window == fWindow) InvertListed(graf);
}

bool OMManualRenumberModality::PreSetupMenus(OMWindow*) {
    SetupMenuToMode(menumode::Exit, true);
    // False keeps the window's own menu set-up from running after this one.
    return false;
}

bool OMManualRenumberModality::PreMenuCommand(OMWindow*, int32_t command) {
    UId menu = 0;
    // A command without a menu item has no state to ask for and passes.
    if (MBCommandToMenuItem(command, &menu) == kNoMenuPosition || !menu) return true;
    bool enabled = false;
    MBGetMenuItemState(command, nullptr, &enabled, nullptr, 0);
    return enabled;
}

void OMManualRenumberModality::EndModality() {
    // The highlights come off before the numbers change.
    InvertListed(0);
    if (ManualRenumberCommand* command = fCommand) {
        // Cleared before posting, so that Free no longer owns the command and any drawing from
        // here on finds no list to invert.
        fCommand = nullptr;
        gApplication->PostCommand(command);
    }
    SetupMenuToMode(menumode::Document, true);
}

void OMManualRenumberModality::CancelModality(bool) {
    if (fCommand) {
        // The list is read from the command, so the marks must come off before it is freed.
        InvertListed(0);
        ForgetObject(&fCommand);
    }
    SetupMenuToMode(menumode::Document, true);
}

void EnterManualRenumbering(OMWindow* window) {
    OMDocument* document = window->GetOMDocument();
    auto* modality = new OMManualRenumberModality;
    ProtectAndPass([&] { modality->IOMManualRenumberModality(window->GetDocRoot(), window->fDrawing, 0, 1); },
                   [&] { modality->Free(); });
    EnterModality(document, modality);
}
