#include "editor/OMWindow.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

bool OMWindow::IOMWindow(int16_t drawing, VDocument* document, const tagRECT& frame, const char* title, bool framed,
                         bool showAtStart, VCanvasDescription* canvas) {
    fDrawing = drawing;
    IWindow(document, frame, title, framed, showAtStart, canvas);
    fDrawing = drawing;
    return true;
}

OMDocument* OMWindow::GetOMDocument() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    FailNIL(document);
    return document;
}

TDocRoot* OMWindow::GetDocRoot() {
    TDocRoot* root = GetOMDocument()->GetDocRoot();
    FailNIL(root);
    return root;
}

OMDwgRec* OMWindow::GetDwgPtr() { return GetDocRoot()->GetDwgPtr(fDrawing); }

bool OMWindow::Activate(bool active) { return VWindow::Activate(active); }
void OMWindow::DoFocus(bool focused) { VWindow::DoFocus(focused); }
