#include "editor/OMBoundTextModality.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/BindTextCommand.h"
#include "editor/BoundText.h"
#include "editor/ModalityMarks.h"
#include "editor/OMChartWindow.h"
#include "framework/Application.h"
#include "framework/Failure.h"

void OMBoundTextModality::IOMBoundTextModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState,
                                               const hitTestStruct& hit) {
    fHit = hit;
    fConnection = hit.index;
    fVertex = hit.partNumber;
    fText = 0;
    IModality(root, drawing, object, modalState);
}

const char* OMBoundTextModality::GetClassName() const { return "OMBoundTextModality"; }

void OMBoundTextModality::Post(int16_t text, bool bind) {
    auto* command = new BindTextCommand;
    ProtectAndPass(
        [&] { command->IBindTextCommand(fRoot, fDrawing, fConnection, fVertex, text, fDocument, bind ? 1 : 0); },
        [&] { command->Free(); });
    fRoot->InvalidateLine(fDrawing, fConnection);
    gApplication->PostCommand(command);
}

void OMBoundTextModality::StartModality() {
    if (auto* window = dynamic_cast<OMChartWindow*>(fWindow)) {
        ModalityMarks marks(window);
        if (marks.Graf()) window->CloseEditing(marks.Graf());
    }
    if (HasBoundTextAtVertex(fRoot, fDrawing, fConnection, fVertex)) {
        // The caption comes off at once; the modality is over before the
        // command is posted, and nothing of it is touched afterwards.
        TDocRoot* root = fRoot;
        const int16_t drawing = fDrawing, connection = fConnection, vertex = fVertex;
        OMDocument* document = fDocument;
        auto* command = new BindTextCommand;
        ProtectAndPass([&] { command->IBindTextCommand(root, drawing, connection, vertex, 0, document, 0); },
                       [&] { command->Free(); });
        root->InvalidateLine(drawing, connection);
        ProtectAndPass([&] { Handler()->CancelModality(true); }, [&] { command->Free(); });
        gApplication->PostCommand(command);
        return;
    }
    MarkEndpointAsBound(fRoot, fDrawing, fConnection, fVertex, true);
    fMarked = true;
    fRoot->InvalidateLine(fDrawing, fConnection);
}

bool OMBoundTextModality::DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) {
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
    if (!hit.hit || hit.isLine) {
        Handler()->CancelModality(true);
    } else if (chart->fDrawing == fDrawing && CanBindObj(fRoot, fDrawing, hit.index)) {
        fText = hit.index;
        Handler()->EndModality();
    }
    return false;
}

void OMBoundTextModality::EndModality() {
    MarkEndpointAsBound(fRoot, fDrawing, fConnection, fVertex, false);
    fMarked = false;
    Post(fText, true);
}

void OMBoundTextModality::CancelModality(bool redraw) {
    // Only the mark of a binding under way comes off: the flag of an end
    // that carries a caption is the unbinding's to take.
    if (fMarked) MarkEndpointAsBound(fRoot, fDrawing, fConnection, fVertex, false);
    fMarked = false;
    if (redraw) fRoot->InvalidateLine(fDrawing, fConnection);
}

bool OMBoundTextModality::PreMenuCommand(OMWindow*, int32_t) {
    Handler()->CancelModality(true);
    return true;
}
