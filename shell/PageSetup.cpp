// Page setup of a document's charts: a chart is laid out on whole printer
// pages, enough of them to hold everything drawn, each page the printer's
// printable area. Runs when a document's window is made, after the Page
// Setup dialog and before a drawing is printed.
#include <algorithm>
#include <vector>

#include "document/DrawingSize.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
#include "imaging/Geometry.h"
#include "imaging/imgPort.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "shell/StatusBox.h"
#include "text/OMNotecardWindow.h"
#include "text/TextWidget.h"

namespace {

// The in-use charts of the document: drawings 0 and 1 are reserved.
std::vector<int16_t> Charts(TDocRoot* root) {
    std::vector<int16_t> charts;
    if (!root->drawings) return charts;
    root->drawings->ForEachSlot(
        [](void* item, intptr_t data) {
            const auto* dwg = static_cast<OMDwgRec*>(item);
            if (dwg->index >= TDocRoot::kChartDrawing && dwg->objects)
                reinterpret_cast<std::vector<int16_t>*>(data)->push_back(dwg->index);
        },
        reinterpret_cast<intptr_t>(&charts));
    return charts;
}

int32_t CountObjects(TDocRoot* root, int16_t drawing) {
    int32_t count = 0;
    root->GetDwgPtr(drawing)->objects->ForEachObject(
        [](void*, intptr_t data) {
            ++*reinterpret_cast<int32_t*>(data);
            return true;
        },
        reinterpret_cast<intptr_t>(&count));
    return count;
}

// Open notecards wrap their text at the printable width, as it will print,
// whenever the window is wider than the page or the printer changed.
void FitNotecardsToPage(TDocRoot* root, int16_t drawing, VPrinter* printer) {
    std::vector<OMNotecardWindow*> open;
    root->GetDwgPtr(drawing)->objects->ForEachSlot(
        [](void* item, intptr_t data) {
            if (OMNotecardWindow* window = static_cast<OMObjectRec*>(item)->noteWindow)
                reinterpret_cast<std::vector<OMNotecardWindow*>*>(data)->push_back(window);
        },
        reinterpret_cast<intptr_t>(&open));
    const int16_t width = printer->fPageWidth;
    const bool changed = printer->HasPrinterChanged();
    for (OMNotecardWindow* window : open) {
        URect content{};
        UWNDGETCONTENT(gClient, window->fInstance, &content, ucoord::Content);
        toolkit::clearStatus(gClient);
        if (width >= content.right - content.left && !changed) continue;
        window->SetTextWidth(width, changed);
    }
}

// The chart's pages and size, and its window's scales, origin and extent.
void ComputePages(TDocRoot* root, int16_t drawing, const QDRect& pageRect, VPrinter* printer) {
    QDRect bounds{};
    root->FindBounds(drawing, bounds);
    bounds.top = bounds.left = 0;
    const int16_t across = Dwg_PagesToHold(bounds.right, int32_t{pageRect.right} - pageRect.left);
    const int16_t down = Dwg_PagesToHold(bounds.bottom, int32_t{pageRect.bottom} - pageRect.top);
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    dwg->drawingWidth = Dwg_PagesToPixels(across, printer->fPageWidth);
    dwg->drawingHeight = Dwg_PagesToPixels(down, printer->fPageHeight);

    OMChartWindow* window = dwg->chartWindow;
    if (!window || !window->fCanvas) {
        FitNotecardsToPage(root, drawing, printer);
        return;
    }
    UFixed scale = ScaleForZoom(dwg->zoom);
    if (dwg->zoom == -1) {
        URect content{};
        UWNDGETCONTENT(gClient, window->fInstance, &content, ucoord::Content);
        toolkit::clearStatus(gClient);
        scale = CalcReduceToFitPercent(dwg, int32_t{content.right} - content.left,
                                       int32_t{content.bottom} - content.top);
    }
    const int16_t width = dwg->drawingWidth, height = dwg->drawingHeight;
    window->fCanvas->SetScales(scale, scale);
    window->fCanvas->SetOrigin(window->fLastEmptyClick.x, window->fLastEmptyClick.y);
    window->fCanvas->SetExtent(width, height);
    FitNotecardsToPage(root, drawing, printer);
}

// A new printer measures text differently: every symbol lays its text out
// again with the printer's measuring context.
void RemeasureText(TDocRoot* root, int16_t drawing, VPrinter* printer) {
    OMChartWindow* window = root->GetDwgPtr(drawing)->chartWindow;
    if (!window || !window->fPort) return;
    window->fPort->SetMeasureDC(printer->GetMeasureDC());
    VDrawInfo info;
    const UId graf = window->StartDrawing(1, &info);
    if (!graf) return;
    ProtectAndPass(
        [&] {
            SymManContext context(root, drawing);
            root->GetDwgPtr(drawing)->objects->ForEachObject(
                [](void* item, intptr_t) {
                    auto* obj = static_cast<OMObjectRec*>(item);
                    IncrementStatusItemCount(1);
                    if (SymbolManager* manager = LookupSymManager(obj)) manager->RecalculateText(obj);
                    return true;
                },
                0);
            // The text being edited is laid out again as the printer sets it.
            if (const uint32_t edited = window->GetEditText()) {
                UTWSETMEASUREDC(gClient, edited, printer->GetMeasureDC());
                TWRectsInfo rects{};
                rects.flags = 4;
                UTWSEND(gClient, edited, graf, twmsg::Resize, 0, &rects, 0);
            }
        },
        [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
}

void ApplyPageSetup(TDocRoot* root, const QDRect& pageRect, VPrinter* printer);

}  // namespace

void TDocRoot::HandlePageSetup() {
    VPrinter* printer = GetPrinter();
    if (!printer) return;
    tagRECT page{};
    printer->GetPageSize(&page);
    QDRect pageRect{};
    imgPreferredToImgRect(page, pageRect);
    OMDefaultRec* d = LockDefaults();
    FailNIL(d);
    const QDRect& old = d->pageRect;
    const bool pageChanged = old.top != pageRect.top || old.left != pageRect.left || old.bottom != pageRect.bottom ||
                             old.right != pageRect.right;
    d->pageRect = pageRect;
    d->landscape = (pageRect.right - pageRect.left) >= (pageRect.bottom - pageRect.top) ? 1 : 0;
    UnlockDefaults();
    if (!pageChanged && !printer->HasPrinterChanged()) return;

    // Fitting a window's canvas can repaint it; whatever port was current
    // before is current again afterwards.
    imgPort* savedPort = imgGetPort();
    ProtectAndPass([&] { ApplyPageSetup(this, pageRect, printer); }, [&] { imgSetPort(savedPort); });
    imgSetPort(savedPort);
}

namespace {

void ApplyPageSetup(TDocRoot* root, const QDRect& pageRect, VPrinter* printer) {
    const std::vector<int16_t> charts = Charts(root);
    int32_t total = 0;
    for (int16_t chart : charts) total += CountObjects(root, chart);
    const bool status = total > 0;
    if (status) {
        StatusCheckingPrintInfo(true);
        SetStatusItemTotal(total);
    }
    for (int16_t chart : charts) ComputePages(root, chart, pageRect, printer);
    if (printer->HasPrinterChanged())
        for (int16_t chart : charts) RemeasureText(root, chart, printer);
    root->InvalidateAllDrawings();
    printer->ResetPrinterChanged();
    if (status) EndStatusAlert(true);
}

}  // namespace
