#include "editor/OMLinkingModality.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/ModalityMarks.h"
#include "editor/OMChartWindow.h"
#include "editor/StdSizeConnectCommand.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/Failure.h"

void OMLinkingModality::IOMLinkingModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState,
                                           const hitTestStruct& hit, bool altPicked) {
    fHit = hit;
    fFirst = hit.index;
    fSecond = 0;
    fSecondDrawing = drawing;
    fAltPicked = altPicked ? 1 : 0;
    IModality(root, drawing, object, modalState);
}

const char* OMLinkingModality::GetClassName() const { return "OMLinkingModality"; }

bool OMLinkingModality::ShouldCancelOnWindowChange(int16_t kind) { return kind != 0; }

void OMLinkingModality::StartModality() {
    OMChartWindow* window = fRoot->GetChartWindowFor(fSecondDrawing);
    if (!window) return;
    ModalityMarks marks(window);
    if (!marks.Graf()) return;
    fRoot->SelectAllSymbols(fDrawing, 1, 0);
    fRoot->SelectAllLines(fDrawing, 1, 0);
    window->CloseEditing(marks.Graf());
    marks.Invert(fRoot, fDrawing, fFirst);
}

bool OMLinkingModality::DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) {
    auto* chart = dynamic_cast<OMChartWindow*>(window);
    if (!chart) return false;
    hitTestStruct hit;
    {
        VDrawInfo info;
        const UId graf = chart->StartDrawing(0, &info);
        if (!graf) FailNIL(nullptr);
        ProtectAndPass([&] { chart->DoHitTestAll(hit, graf, pt, modifiers, msg); },
                       [&] { chart->StopDrawing(graf, &info); });
        chart->StopDrawing(graf, &info);
    }
    fSecond = hit.index;
    fSecondDrawing = chart->fDrawing;
    OMModalityHandler* handler = Handler();
    if (!hit.hit || hit.isLine) {
        handler->CancelModality(true);
    } else if (!CanConnectToSymbol(fRoot, fSecondDrawing, fSecond)) {
        // Waits for a symbol that takes lines.
    } else if (fSecond == fFirst && fSecondDrawing == fDrawing) {
        // A symbol is not linked to itself.
    } else {
        handler->EndModality();
    }
    return false;
}

void OMLinkingModality::EndModality() {
    const bool firstStands = SymbolIsShown(fRoot, fDrawing, fFirst);
    // The highlight goes with the next update.
    if (firstStands) fRoot->InvalidateSymbol(fDrawing, fFirst);
    if (fAltPicked || fSecondDrawing != fDrawing) {
        Handler()->CancelModality(true);
        return;
    }
    // A first symbol deleted by a menu command meanwhile is linked to nothing.
    if (!firstStands || !SymbolIsShown(fRoot, fDrawing, fSecond)) return;
    auto* command = new StdSizeConnectCommand;
    ProtectAndPass(
        [&] {
            command->IStdSizeConnectCommand(fRoot, fDrawing,
                                            static_cast<int32_t>(static_cast<uint16_t>(fFirst)) |
                                                (static_cast<int32_t>(fSecond) << 16));
        },
        [&] { command->Free(); });
    gApplication->PostCommand(command);
}

void OMLinkingModality::CancelModality(bool redraw) {
    if (!redraw) return;
    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    if (!window) return;
    // Drawn once more, the highlight goes; a deleted first symbol has none.
    ModalityMarks marks(window);
    marks.Invert(fRoot, fDrawing, fFirst);
}

bool OMLinkingModality::PreMenuCommand(OMWindow*, int32_t) { return true; }

void OMLinkingModality::PostDraw(OMWindow* window, UId graf, UDrawRec*, UMsg*) {
    // The highlight is drawn again over what the update repainted, on the
    // first symbol's own window only: drawn on another, it would be turned
    // off there.
    OMChartWindow* chart = fRoot->GetChartWindowFor(fDrawing);
    if (!chart || window != chart || fRoot->GetChartWindowFor(fSecondDrawing) == nullptr) return;
    ModalityMarks marks(chart, graf);
    marks.Invert(fRoot, fDrawing, fFirst);
}
