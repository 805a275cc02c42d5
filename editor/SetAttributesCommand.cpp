#include "editor/SetAttributesCommand.h"

#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"

bool SetAttributesCommand::IAttributesCommand() {
    if (!fUndo) fUndo = NewAttrUndoArray();
    return true;
}

SetAttributesCommand::~SetAttributesCommand() {
    if (fUndo) {
        fUndo->Free();
        fUndo = nullptr;
    }
}

bool SetAttributesCommand::SelectedItems() {
    TDocRoot* root = GetDocRootPtr();
    if (!root) return false;
    const int32_t n = int32_t{root->GetCountOfLinesSelected(fDrawing)} + root->GetCountOfSymbolsSelected(fDrawing) +
                      root->GetCountOfPalLinesSelected(fDrawing) + root->GetCountOfTextSelected(fDrawing);
    return n > 0;
}

OMDwgRec* SetAttributesCommand::GetDrawingPtr() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    return root->GetDwgPtr(fDrawing);
}

TObjArray* SetAttributesCommand::GetObjectArray() { return GetDrawingPtr()->objects; }
TConnectArray* SetAttributesCommand::GetConnectArray() { return GetDrawingPtr()->connections; }

void SetAttributesCommand::SetAttributes(tyAttributesChangeInfo*) {}
void SetAttributesCommand::DoAttributesAction() {}

tyAttributesChangeInfo SetAttributesCommand::BaseInfo() {
    tyAttributesChangeInfo info{};
    info.drawing = fDrawing;
    info.objects = GetObjectArray();
    info.connections = GetConnectArray();
    info.root = GetDocRootPtr();
    return info;
}

void SetAttributesCommand::RecordSelection(int16_t kind, bool symbols, bool lines, bool countSymbols) {
    if (!SelectedItems()) return;
    TDocRoot* root = GetDocRootPtr();
    AttrRecordContext context{kind, 0, fUndo, fDrawing, root};
    if (symbols && (!countSymbols || root->GetCountOfSymbolsSelected(fDrawing) > 0)) {
        context.line = 0;
        GetObjectArray()->ForEachSelectedObject(&AddSelectedObjectToUndoArray, reinterpret_cast<intptr_t>(&context));
        fItemsRecorded = 1;
    }
    if (lines && root->GetCountOfLinesSelected(fDrawing) > 0) {
        context.line = 1;
        GetConnectArray()->ForEachSelectedCon(&AddSelectedConnToUndoArray, reinterpret_cast<intptr_t>(&context));
        fLinesRecorded = 1;
    }
}

void SetAttributesCommand::DoIt() {
    IAttributesCommand();
    IBuffers();
    if (fUndo->Size() > 0) fItemsRecorded = 1;
    if (fItemsRecorded && fUndo->Size() == 0) {
        // The selection holds nothing this attribute applies to.
        NotKept();
        return;
    }
    fState = 1;
    UpdateDocument();
}

void SetAttributesCommand::UpdateDocument() {
    OMDwgRec* d = GetDrawingPtr();
    OMChartWindow* window = d ? d->chartWindow : nullptr;
    VDrawInfo info;
    const UId graf = window ? window->StartDrawing(0, &info) : 0;
    ProtectAndPass(
        [&] {
            if (fItemsRecorded)
                UpdateItems();
            else
                SetDefaultsCommand::UpdateDocument();
        },
        [&] {
            if (graf) window->StopDrawing(graf, &info);
        });
    if (graf) window->StopDrawing(graf, &info);
}

void SetAttributesCommand::UpdateItems() {
    if (fItemsRecorded || fLinesRecorded) {
        tyAttributesChangeInfo info = BaseInfo();
        if (fState) {
            SetAttributes(&info);
            fUndo->ForEachElement(fChange, reinterpret_cast<intptr_t>(&info));
        } else {
            fUndo->ForEachElement(fPutBack, reinterpret_cast<intptr_t>(&info));
        }
    }
    DoAttributesAction();
}

void SetAttributesCommand::Free() {
    if (fUndo) {
        fUndo->Free();
        fUndo = nullptr;
    }
    SetDefaultsCommand::Free();
}
