// What the printer's print loop prints: a print job, whose hooks the loop
// calls for each copy, document, page and band, and the grid print job, which
// prints one area (in points) tiled over a grid of pages, each page showing
// the part of the area that falls on it.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class VPrinter;

// How many print documents are open.
extern int16_t gIsInUCSPrintJob;

class VPrintJob : public VObject {
public:
    VPrinter* fPrinter = nullptr;
    UId fPrintDocPort = 0;
    tagPOINT fPrintableSize{1, 1};  // device units
    int16_t fPageOffset = 0;        // pages before the first one printed

    virtual void SetPrinter(VPrinter* printer);
    // The page range of one copy: a range that starts past page 1 is moved
    // to start at 1 and the pages before it become the page offset. False
    // for a range that ends before it starts.
    virtual bool StartPrintJob(int16_t copies, int16_t first, int16_t last);
    virtual void CheckLayout();
    virtual bool StartDocument(int16_t first, int16_t last);
    virtual void SetPrintInfo(UId port, tagPOINT printableSize);
    // One band of a page; the loop's page numbers count from 1.
    virtual void PrintPage(int16_t page, const tagRECT& band);
    virtual bool HasNextPage(int16_t page);
    virtual void EndDocument();
    virtual void EndPrintJob();
    virtual void HandleJobError(int16_t error);
    virtual bool ShouldStartUCS();
    virtual bool ShouldStopUCS();
    virtual bool ShouldShowDialog();
};

class VGridPrintJob : public VPrintJob {
public:
    bool fAcrossFirst = false;      // pages run across first
    tagRECT fArea{};                // points
    tagRECT fPrintArea{};           // the printer's, whole pages
    tagPOINT fResolution{72, 72};
    int16_t fPagesAcross = 1;
    int16_t fPagesDown = 1;

    // The area to print; 72 x 72 without a resolution.
    void IGridPrintJob(const tagRECT& area, const tagPOINT* resolution);

    // Pages across first when the page is at least as high as it is wide.
    void CheckLayout() override;
    bool HasNextPage(int16_t page) override;
    // Draws both diagonals of the band and of the area: a job of the
    // program draws its own pages.
    void PrintPage(int16_t page, const tagRECT& band) override;

    virtual void CalcNumPages();
    // Points the print document's port at the page's part of the area: the
    // printer's scales, the page's origin and a clip of one page.
    virtual void SetupDCForPrinting(int16_t page, const tagRECT& band);

    // The grid cell of a loop page: column and row from 0.
    void PageCell(int16_t page, int32_t& column, int32_t& row) const;
};
