// Making a drawing's chart window, its zoom and reduce-to-fit, and its ruler
// margins. Zoom and scroll are the canvas's: the toolkit maps the drawing's
// coordinates onto the window, so nothing is scaled while it is drawn.
#include <cmath>
#include <cstdint>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "editor/OMModalChartWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "shell/WindowPlacement.h"

namespace {
constexpr UFixed kScale100 = 0x10000;
constexpr uint32_t kSizeMessages = 0x20;  // 1229, a window sized
constexpr const char* kFilterName = "REDUCETOFITFILTER";
constexpr int16_t kRulerMargin = 16;

UFilterProc FilterProc() {
    auto proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, kFilterName));
    if (!proc) {
        // The procedure is ours: register it on first use.
        RegisterChartWindowProcs();
        proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, kFilterName));
    }
    return proc;
}

void FillFilter(UFilterRec& filter, OMChartWindow* window) {
    UINSTFILTERCLEAR(gClient, &filter);
    filter.word[0] = kSizeMessages;
    filter.proc = FilterProc();
    filter.user = reinterpret_cast<intptr_t>(window);
}

void FitToContent(OMChartWindow* window, const OMDwgRec* dwg, int32_t width, int32_t height) {
    const int32_t f = CalcReduceToFitPercent(dwg, width, height);
    if (window->fCanvas) window->fCanvas->SetScales(f, f);
    UWNDINVALIDATERECT(gClient, window->fInstance, nullptr);
}
}  // namespace

void RegisterChartWindowProcs() {
    UMODREGISTERPROC(gClient, kFilterName, reinterpret_cast<UProc>(&REDUCETOFITFILTER));
}

int32_t ScaleForZoom(int16_t zoom) {
    switch (zoom) {
    case 50: return 0x8000;
    case 75: return 0xC000;
    case 200: return 0x20000;
    default: return kScale100;
    }
}

int32_t CalcReduceToFitPercent(const OMDwgRec* drawing, int32_t contentWidth, int32_t contentHeight) {
    const uint32_t W = static_cast<uint16_t>(drawing->drawingWidth);
    const uint32_t H = static_cast<uint16_t>(drawing->drawingHeight);
    // A drawing with no extent one way is fitted the other way alone, and
    // one with none at all is shown at full size.
    if (W == 0 && H == 0) return kScale100;
    // A negative content size (a window sized to nothing) fits as none, and a
    // factor past the 32-bit range stops at its end: neither may reach the
    // conversion to a signed 32-bit scale unbounded.
    const auto factor = [](int32_t content, uint32_t extent) -> int32_t {
        if (extent == 0 || content <= 0) return 0;
        const double f = std::trunc(static_cast<double>(content) / extent * 65536.0);
        return f >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(f);
    };
    const int32_t w = factor(contentWidth, W), h = factor(contentHeight, H);
    if (W == 0) return h;
    if (H == 0) return w;
    return w < h ? w : h;
}

void OMChartWindow::AddReduceToFitFilter() {
    // The filter is kept once however often the drawing is reduced to fit.
    RemoveReduceToFitFilter();
    UFilterRec filter{};
    FillFilter(filter, this);
    UINSTADDFILTER(gClient, fInstance, &filter, 4);
}

void OMChartWindow::RemoveReduceToFitFilter() {
    UFilterRec filter{};
    FillFilter(filter, this);
    Client c;
    UINSTDELETEFILTER(c, fInstance, nullptr, 0, &filter);
}

int32_t REDUCETOFITFILTER(UMsg* msg, intptr_t) {
    Protect(
        [&] {
            if (MsgType(msg) != umsg::Size) return;
            if (MsgParam(msg, 2) == 1) return;  // minimised: nothing to fit
            const intptr_t size = MsgParam(msg, 1);
            const int16_t width = static_cast<int16_t>(size & 0xFFFF);
            const int16_t height = static_cast<int16_t>((size >> 16) & 0xFFFF);
            const UId inst = MsgInst(msg);
            auto* object = reinterpret_cast<VInstance*>(UINSTGETUSERDATA(gClient, inst));
            OMChartWindow* window = AsChartWindow(dynamic_cast<VView*>(object));
            if (!window) return;
            FitToContent(window, window->GetDwgPtr(), width, height);
        },
        [](TryHandler& h) { h.propagate = false; });
    return 1;
}

void TurnRulersOnFor(TDocRoot* root, int16_t drawing, const tagRECT& margins) {
    OMChartWindow* window = root->GetChartWindowFor(drawing);
    if (!window || root->GetDwgPtr(drawing)->zoom == -1) return;
    window->fRulerMark = tagPOINT{0, 0};
    if (window->fCanvas) window->fCanvas->SetMargins(margins);
    UWNDINVALIDATERECT(gClient, window->fInstance, nullptr);
}

OMChartWindow* TDocRoot::MakeChartWindowFor(int16_t drawing) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    tagRECT frame{};
    const QDRect& saved = dwg->windowRect;
    if (saved.top || saved.left || saved.bottom || saved.right) imgImgToPreferredRect(saved, frame);
    // Saved under a larger main window, or maximised, the window must still
    // fit this one.
    FitFrameInApplication(&frame);
    const int16_t scrollH = dwg->scrollH, scrollV = dwg->scrollV;

    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(true, true, 2);
    canvas->SetOrigin(scrollH, scrollV);
    canvas->SetExtent(dwg->drawingWidth, dwg->drawingHeight);
    canvas->SetIncrementAmts(30, 30);
    canvas->SetScales(kScale100, kScale100);

    auto* window = new OMModalChartWindow;
    dwg->chartWindow = window;
    // A window that cannot be made is forgotten by the drawing and freed
    // with its port and canvas; nothing of it stays open.
    ProtectAndPass(
        [&] {
            window->IOMChartWindow(drawing, document, frame, "", false, canvas);
            FailID(window->fInstance);
        },
        [&] {
            GetDwgPtr(drawing)->chartWindow = nullptr;
            if (window->fInstance) {
                window->Destroy();  // its destroy message frees it
            } else {
                if (!window->fCanvas) canvas->Free();
                window->Free();
            }
        });

    dwg = GetDwgPtr(drawing);
    const int16_t zoom = dwg->zoom;
    const UFixed scale = zoom >= 0 ? ScaleForZoom(zoom) : kScale100;
    window->fCanvas->SetScales(scale, scale);
    dwg->chartWindow = window;
    if (zoom < 0) {
        window->AddReduceToFitFilter();
        URect content{};
        UWNDGETCONTENT(gClient, window->fInstance, &content, ucoord::Content);
        FitToContent(window, dwg, int32_t{content.right} - content.left, int32_t{content.bottom} - content.top);
    } else {
        // Setting the scales scrolls to the top; the saved position comes back.
        window->fCanvas->SetOrigin(scrollH, scrollV);
    }

    bool rulers = false;
    if (OMDefaultRec* d = LockDefaults()) {
        rulers = d->showRulers != 0;
        UnlockDefaults();
    }
    if (rulers) TurnRulersOnFor(this, drawing, tagRECT{kRulerMargin, kRulerMargin, 0, 0});
    return window;
}
