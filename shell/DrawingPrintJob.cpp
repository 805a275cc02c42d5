#include "shell/DrawingPrintJob.h"

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "editor/DocRootDrawing.h"
#include "editor/DrawingPageIndex.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
#include "framework/Strings.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"

void OMDrawingPrintJob::IOMDrawingPrintJob(const tagRECT& area, const tagPOINT* origin, TDocRoot* root,
                                           int16_t drawing) {
    IGridPrintJob(area, origin);
    fDocRoot = root;
    fDrawing = drawing;
    fPort = new imgPortUCS;
    fPort->IImgPortUCS(root ? root->fontMapper : nullptr, 0, 0, 500, 500);
}

void OMDrawingPrintJob::Free() {
    if (fPort) fPort->Free();
    fPort = nullptr;
    delete fIndex;
    fIndex = nullptr;
    VGridPrintJob::Free();
}

void OMDrawingPrintJob::PrintPage(int16_t page, const tagRECT& band) {
    if (!fPrinter || !fDocRoot || !fPort) return;
    SetupDCForPrinting(page, band);
    const UId graf = fPrintDocPort;
    // The band in the drawing's coordinates, as this page shows them.
    URect r{band.left, band.top, band.right, band.bottom};
    UGRAFCONVERTRECTCOORD(gClient, graf, &r, 1, 1);
    UGRAFRESETATTRS(gClient, graf, ugrafattr::Text, 0x3F);
    FailUCS();
    imgPort* saved = imgGetPort();
    const UId measure = fPrinter->OpenMeasureDC(graf, 0);
    fPort->SetMeasureDC(measure);
    fPort->SetDC(graf, 0);
    fPort->Focus(1);
    auto restore = [&] {
        fPrinter->CloseMeasureDC(graf, measure);
        fPort->SetMeasureDC(0);
        fPort->SetDC(0, 0);
        fPort->ReleaseFont();
        imgSetPort(saved);
    };
    ProtectAndPass(
        [&] {
            const tagRECT area{r.left, r.top, r.right, r.bottom};
            if (!fIndex) {
                fIndex = new DrawingPageIndex;
                fIndex->Build(fDocRoot, fDrawing);
            }
            // A drawing whose lines are damaged is drawn by the full pass.
            if (fIndex->IsBuilt())
                DrawAreaByIndex(fDocRoot, fDrawing, graf, area, *fIndex);
            else
                fDocRoot->DrawAll(fDrawing, graf, area);
        },
        restore);
    restore();
}

void PrintChartDrawing(OMChartWindow* window) {
    TDocRoot* root = window ? window->GetDocRoot() : nullptr;
    if (!root) return;
    VPrinter* printer = root->GetPrinter();
    FailNIL(printer);
    const int16_t drawing = window->GetDwgIndex();
    // Text being typed into a symbol or a notecard is what gets printed.
    root->PrepareDocForSavePrint();
    if (!printer->DoPrintDialog()) return;
    root->HandlePageSetup();
    const OMDwgRec* dwg = root->GetDwgPtr(drawing);
    const tagRECT area{0, 0, dwg->drawingWidth, dwg->drawingHeight};
    VStr255 title;
    if (root->document) root->document->GetTitle(title);
    auto* job = new OMDrawingPrintJob;
    ProtectAndPass(
        [&] {
            job->IOMDrawingPrintJob(area, nullptr, root, drawing);
            printer->PrintJob(job, title.GetString());
        },
        [&] { job->Free(); });
    job->Free();
}
