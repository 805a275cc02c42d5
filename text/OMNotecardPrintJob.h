// Printing notecards: one notecard, or every notecard of the chart one after
// another, each starting on a new page and running over as many pages as its
// text needs. Each page ends with a footer band that names the notecard and
// the page within it ("Notecard for "<title>" Page n", bold Helvetica).
//
// The text is laid out by a temporary text world on the printer's graf and
// placed page by page with the world's page fitting: for page n of a notecard
// the first n - 1 pages are measured again, then page n is drawn. A notecard
// prints no wider than its window was, unless that window was narrower than
// 144 points. An empty notecard prints its footer alone.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/PrintJob.h"
#include "text/TextWidget.h"

class TDocRoot;

class OMNotecardPrintJob : public VPrintJob {
public:
    TWPageInfo fPageInfo{};
    uint8_t fAll = 0;
    uint8_t fLimitWidth = 1;
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fObject = 0;               // the notecard being printed
    std::vector<int16_t> fList;        // all notecards: the symbols to print, in z-order
    int16_t fNextItem = 1;             // position in the list, from 1
    int16_t fLastPage = 0;             // the last page before the current notecard
    uint8_t fNewNote = 0;              // the next page starts a notecard
    UId fTextWorld = 0;
    int16_t fFooterHeight = 16;

    // With all, the list of the drawing's visible symbols that have notecard
    // text or an open notecard; the first of them is printed first.
    void IOMNotecardPrintJob(const tagRECT* page, const tagPOINT* origin, TDocRoot* root, int16_t drawing,
                             int16_t object, bool all);
    void Free() override;
    void DetermineWhatToPrint();
    // Whether the job has any notecard to print.
    bool HasNotecards() const;

    // False, and nothing printed, for all notecards with none to print.
    bool StartDocument(int16_t first, int16_t last) override;
    void SetPrintInfo(UId port, tagPOINT printableSize) override;
    void PrintPage(int16_t page, const tagRECT& band) override;
    bool HasNextPage(int16_t page) override;

    // The notecard's text in a world laid out on the page; 0 for a notecard
    // without text.
    virtual UId GetNoteTextWorld(int16_t object);
    // The page less the footer band (and the space above it), no wider than
    // the notecard's window was.
    virtual void GetNotePrintRect(int16_t object, URect& out);
    virtual void SetupDCForPrinting(int16_t page, const tagRECT& band);
    virtual void PrintFooter(int16_t page, const URect& pageRect);

    void CalcFooterHeight();
    UId MakeFooterFont();

private:
    void DestroyTextWorld();
};

// The step of the walk that fills the list: data is the job.
bool EachObj_AddNCToPrint(void* object, intptr_t data);
