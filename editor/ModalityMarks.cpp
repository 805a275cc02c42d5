#include "editor/ModalityMarks.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "imaging/imgPortUCS.h"

bool SymbolIsShown(TDocRoot* root, int16_t drawing, int16_t object) {
    if (!root || object <= 0) return false;
    OMDwgRec* d = root->GetDwgPtr(drawing);
    if (!d || !d->objects) return false;
    if (object < d->objects->GetLowBound() || object >= d->objects->GetHighBound()) return false;
    const OMObjectRec* obj = d->objects->GetObjectPtr(object);
    return obj && !obj->free && obj->visible;
}

ModalityMarks::ModalityMarks(OMChartWindow* window, UId drawGraf) : fWindow(window) {
    if (!window || !window->fPort) return;
    if (drawGraf) {
        // The window's own drawing has just put its port back: it is set on
        // the draw graf again for the marks.
        fGraf = drawGraf;
        fSavedPort = imgGetPort();
        GetSymManDocRoot(fSavedRoot, fSavedDrawing);
        window->fPort->SetDC(drawGraf, window->fInstance);
        window->fPort->Focus(1);
        SetSymManDocRoot(window->GetDocRoot(), window->fDrawing);
        return;
    }
    fGraf = window->StartDrawing(0, &fInfo);
    fOwnGraf = fGraf != 0;
}

ModalityMarks::~ModalityMarks() {
    if (!fGraf) return;
    if (fOwnGraf) {
        fWindow->StopDrawing(fGraf, &fInfo);
        return;
    }
    if (fWindow->fPort) fWindow->fPort->SetDC(0, 0);
    SetSymManDocRoot(fSavedRoot, fSavedDrawing);
    imgSetPort(fSavedPort);
}

void ModalityMarks::Invert(TDocRoot* root, int16_t drawing, int16_t object) {
    if (!fGraf || !SymbolIsShown(root, drawing, object)) return;
    root->InvertObject(drawing, object);
}
