#include "editor/SetViewCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"

namespace {
constexpr int16_t kRulerMargin = 16;
constexpr int16_t kReduceToFit = -1;

// Sends the text being edited its activation message inside a drawing
// context of the window.
void ActivateEditText(OMChartWindow* window, uint32_t text, intptr_t active) {
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    if (!graf) return;
    ProtectAndPass([&] { UMSGSEND(gClient, text, umsg::Activate, active, 0); },
                   [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
}
}  // namespace

int16_t SetViewCommand::ZoomFor(int32_t command) {
    switch (command) {
    case 484: return 75;
    case 485: return 50;
    case 486: return kReduceToFit;
    case 487: return 200;
    default: return 100;
    }
}

void SetViewCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    OMDwgRec* dwg = GetDrawingPtr();
    FailNIL(dwg);
    fRulers = d->showRulers;
    fOldZoom = dwg->zoom;
    fNewZoom = ZoomFor(fNumber);
}

void SetViewCommand::SetDefaults(OMDefaultRec*) {
    OMDwgRec* dwg = GetDrawingPtr();
    FailNIL(dwg);
    dwg->zoom = static_cast<int16_t>(fState ? fNewZoom : fOldZoom);
}

void SetViewCommand::DoDefaultsAction() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    OMChartWindow* window = root->GetChartWindowFor(fDrawing);
    FailNIL(window);
    const uint32_t edited = window->GetEditText();
    if (edited) ActivateEditText(window, edited, 0);

    const int32_t target = fState ? fNewZoom : fOldZoom;
    const int32_t source = fState ? fOldZoom : fNewZoom;
    if (target == kReduceToFit)
        window->AddReduceToFitFilter();
    else if (source == kReduceToFit)
        window->RemoveReduceToFitFilter();

    if (fRulers && window->fCanvas) {
        if (target == kReduceToFit && source != kReduceToFit)
            window->fCanvas->SetMargins(tagRECT{0, 0, 0, 0});
        else if (source == kReduceToFit && target != kReduceToFit)
            window->fCanvas->SetMargins(tagRECT{kRulerMargin, kRulerMargin, 0, 0});
    }

    if (target == kReduceToFit) {
        URect content{};
        UWNDGETCONTENT(gClient, window->fInstance, &content, ucoord::Content);
        const int32_t f = CalcReduceToFitPercent(root->GetDwgPtr(fDrawing), int32_t{content.right} - content.left,
                                                 int32_t{content.bottom} - content.top);
        if (window->fCanvas) {
            window->fCanvas->SetScales(f, f);
            window->fCanvas->SetOrigin(0, 0);
        }
        UWNDINVALIDATERECT(gClient, window->fInstance, nullptr);
    } else {
        // The place shown now, read before rescaling scrolls to the top.
        UCanvasRec shown{};
        const bool known = UINSTGETATTR(gClient, window->fInstance, uattr::Canvas, &shown, sizeof shown);
        const int32_t command = target == 75 ? 484 : target == 50 ? 485 : target == 200 ? 487 : 483;
        window->Scale(command);
        if (window->fCanvas) {
            window->fCanvas->SetOrigin(0, 0);
            if (known && source != kReduceToFit) window->fCanvas->SetOrigin(shown.originX, shown.originY);
        }
    }
    if (edited) ActivateEditText(window, edited, 1);
}
