#include "text/SymbolTextMixin.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "text/SymbolTextPlacement.h"
#include "text/TextWidget.h"

namespace {

constexpr uint8_t kFreeTextShape = 2;

bool SameRect(const URect& a, const URect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void SymbolTextMixin::SetSymAndWindow(OMChartWindow* window, int16_t drawing, int16_t object) {
    fSymWindow = window;
    fSymDrawing = drawing;
    fSymObject = object;
}

UId SymbolTextMixin::GetText() {
    if (!fSymWindow) return 0;
    const OMDwgRec* dwg = fSymWindow->GetDwgPtr();
    if (!dwg || dwg->editObject != fSymObject) return 0;
    return dwg->editText;
}

void SymbolTextMixin::RefreshCanvas() {
    if (fSymWindow && fSymWindow->fCanvas)
        UINSTGETATTR(gClient, fSymWindow->fInstance, uattr::Canvas, &fSymWindow->fCanvas->fCanvas,
                     sizeof(UCanvasRec));
}

void SymbolTextMixin::PreSWChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fOldDest, sizeof fOldDest);
    UTWGETATTR(gClient, t, g, 4, &fOldView, sizeof fOldView);
}

void SymbolTextMixin::PostSWChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fNewDest, sizeof fNewDest);
    UTWGETATTR(gClient, t, g, 4, &fNewView, sizeof fNewView);
    if (SameRect(fOldDest, fNewDest)) return;
    URect both{};
    UGRAFCOMBINERECT(gClient, &both, &fOldDest, &fNewDest, 2);
    OMDwgRec* dwg = fSymWindow->GetDwgPtr();
    const OMObjectRec* obj = dwg && dwg->objects ? dwg->objects->GetObjectPtr(fSymObject) : nullptr;
    if (obj && obj->shape != kFreeTextShape) {
        QDRect perceived{};
        imgPreferredToImgRect(tagRECT{static_cast<int16_t>(fNewDest.left), static_cast<int16_t>(fNewDest.top),
                                      static_cast<int16_t>(fNewDest.right), static_cast<int16_t>(fNewDest.bottom)},
                              perceived);
        QDRect area{};
        SE_CalcNewDestRect(obj, perceived, area, false);
        if (!imgEqualRect(area, perceived)) {
            tagRECT p{};
            imgImgToPreferredRect(area, p);
            TWRectsInfo rects{};
            rects.flags = 3;
            rects.view = rects.dest = URect{p.left, p.top, p.right, p.bottom};
            UTWSEND(gClient, t, g, twmsg::Resize, 0, &rects, 0);
            UTWSEND(gClient, t, g, twmsg::Draw, 0, nullptr, 0);
        }
    }
    UWNDCONVERTRECT(gClient, fSymWindow->fInstance, &both, 8, 1);
    UWNDINVALIDATERECT(gClient, fSymWindow->fInstance, &both);
}
