/*
 * Gives a print job's hooks their plain behaviour, and tiles one area over a grid of pages. The
 * printer attaches itself with SetPrinter, asks for CheckLayout once, then for each copy calls
 * StartPrintJob, StartDocument, SetPrintInfo and PrintPage band by band. The grid job takes page
 * size, scales and page counts from that printer, so CheckLayout must run before its pages are
 * counted or drawn. The page offset set by StartPrintJob links the loop's page numbers to cells of
 * the grid.
 */
#include "framework/PrintJob.h"

#include <algorithm>
#include <cstdint>

#include "framework/Globals.h"
#include "framework/Helpers.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"

int16_t gIsInUCSPrintJob = 0;

namespace {
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }
}  // namespace

// ---- the print job ----

void VPrintJob::SetPrinter(VPrinter* printer) { fPrinter = printer; }

bool VPrintJob::StartPrintJob(int16_t, int16_t first, int16_t last) {
    // A range that ends before it starts prints nothing, and leaves the
    // printer's range alone: rewritten, it would read as "to the end".
    if (last != 0 && last < first) return false;
    // Pages 3 to 7 become offset 2 and range 1 to 5; a last page of 0 stays 0, to the end.
    // SetPageRange also rewrites the range the loop passes for the next copy, which therefore
    // arrives with first at 1 and keeps the offset.
    if (first > 1) {
        fPageOffset = static_cast<int16_t>(first - 1);
        if (fPrinter) {
            fPrinter->fPageOffset = fPageOffset;
            fPrinter->SetPageRange(1, last == 0 ? 0 : static_cast<int16_t>(last - first + 1));
        }
    }
    return true;
}

void VPrintJob::CheckLayout() {}
bool VPrintJob::StartDocument(int16_t, int16_t) { return true; }

void VPrintJob::SetPrintInfo(UId port, tagPOINT printableSize) {
    fPrintDocPort = port;
    fPrintableSize = printableSize;
}

void VPrintJob::PrintPage(int16_t, const tagRECT&) {}
// The loop prints its first page without asking, so a job that keeps this answer gets one page.
bool VPrintJob::HasNextPage(int16_t) { return false; }
void VPrintJob::EndDocument() {}
void VPrintJob::EndPrintJob() {}
void VPrintJob::HandleJobError(int16_t) {}
bool VPrintJob::ShouldStartUCS() { return true; }
bool VPrintJob::ShouldStopUCS() { return true; }
bool VPrintJob::ShouldShowDialog() { return true; }

// ---- the grid print job ----

void VGridPrintJob::IGridPrintJob(const tagRECT& area, const tagPOINT* resolution) {
    fArea = area;
    fResolution = resolution ? *resolution : tagPOINT{72, 72};
}

void VGridPrintJob::CheckLayout() {
    if (!fPrinter) return;
    // Refreshed first, so that the page size and the grid follow the printer's present settings.
    fPrinter->UpdateInfo();
    tagRECT page{};
    fPrinter->GetPageSize(&page);
    fAcrossFirst = (page.bottom - page.top) >= (page.right - page.left);
    CalcNumPages();
}

void VGridPrintJob::CalcNumPages() {
    if (!fPrinter) return;
    // Only the right and bottom edges are passed: the grid is counted from 0, 0, not from the
    // area's left and top. SetPrintArea must come first, as it sets the values read below.
    fPrinter->SetPrintArea(tagPOINT{fArea.right, fArea.bottom});
    fPrinter->GetPrintArea(&fPrintArea);
    fPagesAcross = std::max<int16_t>(fPrinter->fPagesAcross, 1);
    fPagesDown = std::max<int16_t>(fPrinter->fPagesDown, 1);
}

bool VGridPrintJob::HasNextPage(int16_t page) {
    // With offset 2 and a grid of 3 by 2, page 4 is the sixth and last cell; page 5 gives 7 and
    // ends the run.
    const int32_t n = int32_t{page} + fPageOffset;
    return n >= 1 && n <= int32_t{fPagesAcross} * fPagesDown;
}

void VGridPrintJob::PageCell(int16_t page, int32_t& column, int32_t& row) const {
    // Page 5 without an offset has index 4. On a grid 3 across and 2 down that is column 1, row 1
    // when pages run across first, and column 2, row 0 otherwise.
    const int32_t index = int32_t{page} + fPageOffset - 1;
    const int32_t across = std::max<int32_t>(fPagesAcross, 1);
    const int32_t down = std::max<int32_t>(fPagesDown, 1);
    if (fAcrossFirst) {
        row = index / across;
        column = index % across;
    } else {
        column = index / down;
        row = index % down;
    }
}

void VGridPrintJob::SetupDCForPrinting(int16_t page, const tagRECT& band) {
    if (!fPrinter) return;
    const URect& printable = fPrinter->fAttributes.printable;
    // The band is in device units; its distance from the printable corner is turned into points
    // below. At 300 dots per inch, 600 units are about 144 points.
    const int16_t bandX = Clamp16(int32_t{band.left} - printable.left);
    const int16_t bandY = Clamp16(int32_t{band.top} - printable.top);
    if (fPrinter->fHScale != 0x10000 || fPrinter->fVScale != 0x10000) {
        UGrafCoords coords{};
        coords.mode = 2;
        coords.hScale = fPrinter->fHScale;
        coords.vScale = fPrinter->fVScale;
        UGRAFSETATTRS(gClient, fPrintDocPort, 0, ugrafattr::Coords, 7, &coords);
    }
    int32_t column = 0, row = 0;
    PageCell(page, column, row);
    // Wide enough for the far pages of a large drawing; the clip stays
    // within the 16-bit coordinates that drawings have.
    const int32_t width = fPrinter->fPageWidth, height = fPrinter->fPageHeight;
    const int32_t x = column * width + ScaleFixed(bandX, fPrinter->fHInverseScale);
    const int32_t y = row * height + ScaleFixed(bandY, fPrinter->fVInverseScale);
    UGRAFSETORIGIN(gClient, fPrintDocPort, x, y);
    const URect clip{Clamp16(x), Clamp16(y), Clamp16(x + width), Clamp16(y + height)};
    UGRAFSETCLIPRECT(gClient, fPrintDocPort, &clip);
}

void VGridPrintJob::PrintPage(int16_t page, const tagRECT& band) {
    const UId port = fPrintDocPort;
    UGRAFMOVETO(gClient, port, band.left, band.top);
    UGRAFDRAWLINETO(gClient, port, band.right, band.bottom, 0);
    UGRAFMOVETO(gClient, port, band.right, band.top);
    UGRAFDRAWLINETO(gClient, port, band.left, band.bottom, 0);
    // From here the port is set to the page's part of the area, so the area's diagonals can be
    // drawn in points.
    SetupDCForPrinting(page, band);
    UGRAFMOVETO(gClient, port, fArea.left, fArea.top);
    UGRAFDRAWLINETO(gClient, port, fArea.right, fArea.bottom, 0);
    UGRAFMOVETO(gClient, port, fArea.right, fArea.top);
    UGRAFDRAWLINETO(gClient, port, fArea.left, fArea.bottom, 0);
}
