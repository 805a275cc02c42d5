// The marquee's selecting, in order: the window's port readied with its
// frame on the rectangle; planes 2 and 8 cleared; the shown symbols wholly
// inside marked and selected; the lines between selected symbols (those
// selected before the drag too) marked and selected; the port given back.
//
// The chart window's own drawing pair readies the port, so the handles land
// in the window and the frame is put back afterwards; a hidden symbol (one
// deleted and not yet committed) is never selected, which would leave stray
// handles where nothing shows.
#include "editor/MarqueeCommand.h"

#include "document/MarkPlanes.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"
#include "imaging/imgPort.h"

void MarqueeCommand::IMarqueeCommand(VEvtHandler* context, int16_t drawing, TDocRoot* root, const tagRECT& rect,
                                     VView* view) {
    fRect = rect;
    fRoot = root;
    fDrawing = drawing;
    fView = view;
    ICommand(800, context, false, false);
}

void MarqueeCommand::DoIt() {
    OMChartWindow* window = AsChartWindow(fView);
    if (!fRoot || !window) return;
    QDRect r;
    imgPreferredToImgRect(fRect, r);
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    if (!graf) return;
    ProtectAndPass(
        [&] {
            if (imgPort* port = imgGetPort()) port->SetPhysFrame(fRect);
            fRoot->UnmarkAll(fDrawing, kMarkCarried | kMarkSelected);
            fRoot->MarkSymbolsInRect(fDrawing, r, kMarkCarried);
            OMDwgRec* dwg = fRoot->GetDwgPtr(fDrawing);
            dwg->objects->ForEachMarkedObject(
                [](void* item, intptr_t data) {
                    auto* obj = static_cast<OMObjectRec*>(item);
                    if (!obj->visible) reinterpret_cast<TObjArray*>(data)->UnmarkItem(obj, kMarkCarried);
                },
                kMarkCarried, reinterpret_cast<intptr_t>(dwg->objects));
            fRoot->SelectMarkedSymbols(fDrawing, kMarkCarried);
            fRoot->MarkInternalLines(fDrawing, kMarkCarried);
            fRoot->SelectMarkedLines(fDrawing, kMarkCarried);
        },
        [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
}
