/*
 * Prints one notecard, or each listed notecard of a drawing, page by page with a footer.
 * StartDocument resets the state for a copy; PrintPage builds a notecard's text world on its first
 * page and sends it FitPage to lay out and draw; HasNextPage then reads fPageInfo.atEnd to go on,
 * move to the next notecard or stop. fNewNote, fLastPage and fNextItem carry the position between
 * those calls, so PrintPage and HasNextPage have to alternate. SetPrintInfo must come before the
 * pages, since it sets the footer height that GetNotePrintRect subtracts.
 */
#include "text/OMNotecardPrintJob.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Helpers.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Strings.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kNarrowestLimit = 144;
constexpr int16_t kFooterGap = 4;
constexpr int32_t kFooterTextFlags = 0x3002;  // centred, one line, no clip
constexpr uint32_t kFooterFontFields = ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style;

// Pins instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

}  // namespace

void OMNotecardPrintJob::IOMNotecardPrintJob(const tagRECT*, const tagPOINT*, TDocRoot* root, int16_t drawing,
                                             int16_t object, bool all) {
    fRoot = root;
    fDrawing = drawing;
    fObject = object;
    fAll = all ? 1 : 0;
    // For all notecards, the object passed in is replaced by the first one listed.
    if (fAll) DetermineWhatToPrint();
}

void OMNotecardPrintJob::Free() {
    DestroyTextWorld();
    fList.clear();
    VPrintJob::Free();
}

void OMNotecardPrintJob::DetermineWhatToPrint() {
    if (!fAll || !fRoot) return;
    fList.clear();
    OMDwgRec* dwg = fRoot->GetDwgPtr(fDrawing);
    if (!dwg || !dwg->objects) return;
    dwg->objects->ForEachVisibleObject(EachObj_AddNCToPrint, reinterpret_cast<intptr_t>(this));
    if (!fList.empty()) {
        fObject = fList.front();
        // Counted from 1: entry 1 is already in fObject, so entry 2 comes next.
        fNextItem = 2;
    }
}

bool EachObj_AddNCToPrint(void* object, intptr_t data) {
    auto* job = reinterpret_cast<OMNotecardPrintJob*>(data);
    const auto* obj = static_cast<const OMObjectRec*>(object);
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager || !manager->CanHaveNotecard(obj)) return true;
    // An open window counts even with no text in the record, as its typed text may not have been
    // written back yet.
    if (!NCHasNotecardText(obj->text) && !obj->noteWindow) return true;
    job->fList.push_back(obj->index);
    return true;
}

bool OMNotecardPrintJob::HasNotecards() const { return !fAll || !fList.empty(); }

bool OMNotecardPrintJob::StartDocument(int16_t, int16_t) {
    DestroyTextWorld();
    fNewNote = 1;
    fPageInfo = TWPageInfo{};
    fLastPage = 0;
    if (fAll) {
        // Each copy starts again with the first notecard of the list.
        if (fList.empty()) return false;
        fObject = fList.front();
        fNextItem = 2;
    }
    return true;
}

void OMNotecardPrintJob::SetPrintInfo(UId port, tagPOINT printableSize) {
    VPrintJob::SetPrintInfo(port, printableSize);
    // Measures in fPrintDocPort, so the base has to take the port first.
    CalcFooterHeight();
}

UId OMNotecardPrintJob::MakeFooterFont() {
    UFontDesc desc{};
    std::snprintf(desc.face, sizeof desc.face, "%s", "Helvetica");
    desc.size = kUFontSizeInPoints | 12;
    desc.weight = 700;
    desc.style = 0;
    return UFONTCREATE(gClient, 4, fPrintDocPort, &desc, kFooterFontFields);
}

void OMNotecardPrintJob::CalcFooterHeight() {
    const UId font = MakeFooterFont();
    FailID(font);
    UFontPhys phys{};
    const bool measured =
        UFONTGETPHYSATTRS(gClient, font, fPrintDocPort, &phys,
                          ufontphys::Ascent | ufontphys::Descent | ufontphys::ExternalLeading);
    // Released before the result is tested, so a failed measurement leaves no font behind.
    UFONTRELEASE(gClient, font);
    if (!measured) FailUCS();
    // Ascent 12, descent 3 and leading 1 give 24, the 8 being spare height.
    fFooterHeight = Clamp16(int32_t{phys.ascent} + phys.descent + phys.externalLeading + 8);
}

void OMNotecardPrintJob::GetNotePrintRect(int16_t object, URect& out) {
    tagRECT page{};
    if (fPrinter) fPrinter->GetPageSize(&page);
    if (fLimitWidth && fRoot) {
        const OMObjectRec* obj = fRoot->GetObjectPtr(fDrawing, object);
        const int32_t width = obj ? int32_t{obj->noteRect.right} - obj->noteRect.left : 0;
        // On a page 612 wide, a note 300 wide narrows the text to 300; one of 144 or less, or of
        // 612 or more, keeps the page width.
        if (width < int32_t{page.right} - page.left && width > kNarrowestLimit)
            page.right = Clamp16(int32_t{page.left} + width);
    }
    // A bottom of 792 and a footer height of 24 end the text at 764, 4 above the footer band.
    page.bottom = Clamp16(int32_t{page.bottom} - fFooterHeight - kFooterGap);
    out = URect{page.left, page.top, page.right, page.bottom};
}

UId OMNotecardPrintJob::GetNoteTextWorld(int16_t object) {
    FailNIL(fRoot);
    const OMObjectRec* obj = fRoot->GetObjectPtr(fDrawing, object);
    FailNIL(obj);
    // No record, like empty text below, gives 0, and PrintPage then prints the footer alone.
    if (!obj->text) return 0;
    VMemDesc* styles = nullptr;
    UId tw = 0;
    ProtectAndPass(
        [&] {
            VVarText record(obj->text);
            int32_t length = 0;
            const uint8_t* text = record.GetNoteText(&length);
            if (!text || length <= 0) return;
            styles = record.GetNoteStyleInUCS(fRoot->fontMapper);
            const newShortMTERec* layout = record.GetMTERec(2);
            FailNIL(layout);
            TWDefaultAttrs defaults{};
            defaults.mask2 = layout->justification == 1 ? kTWCentred : layout->justification == -1 ? kTWRight : 0u;
            TWCreateInfo info{};
            info.flags = twflag::Opaque | twflag::AutoSize;
            info.defaults = &defaults;
            info.text = reinterpret_cast<const char*>(text);
            info.textLength = length;
            if (styles) {
                const auto* list = static_cast<const uint8_t*>(VMemLock(styles));
                FailNIL(list);
                // The style list opens with a 16-bit count and the entries follow at byte 2; a
                // count of 3 passes 3 * kTWAttrsBytes bytes.
                int16_t count = 0;
                std::memcpy(&count, list, sizeof count);
                info.styles = reinterpret_cast<const tagUEtxtMultifontAttrs*>(list + 2);
                info.styleBytes = count * kTWAttrsBytes;
            }
            GetNotePrintRect(object, info.view);
            tw = UTWNEW(gClient, 0, fPrintDocPort, &info, 0, 0);
            FailID(tw);
        },
        [&] {
            if (styles) VMemFreeHandle(styles);
        });
    // The handler above covers failure only, so styles is freed here after success.
    if (styles) VMemFreeHandle(styles);
    return tw;
}

void OMNotecardPrintJob::SetupDCForPrinting(int16_t, const tagRECT& band) {
    if (!fPrinter) return;
    const URect& printable = fPrinter->fAttributes.printable;
    // A band.left of 600 with a printable.left of 100 gives 500, which the inverse scale then
    // turns into the origin in page coordinates.
    const int16_t bandX = Clamp16(int32_t{band.left} - printable.left);
    const int16_t bandY = Clamp16(int32_t{band.top} - printable.top);
    if (fPrinter->fHScale != 0x10000 || fPrinter->fVScale != 0x10000) {
        UGrafCoords coords{};
        coords.mode = 2;
        coords.hScale = fPrinter->fHScale;
        coords.vScale = fPrinter->fVScale;
        UGRAFSETATTRS(gClient, fPrintDocPort, 0, ugrafattr::Coords, 7, &coords);
    }
    const int32_t x = ScaleFixed(bandX, fPrinter->fHInverseScale);
    const int32_t y = ScaleFixed(bandY, fPrinter->fVInverseScale);
    UGRAFSETORIGIN(gClient, fPrintDocPort, x, y);
    const URect clip{Clamp16(x), Clamp16(y), Clamp16(x + fPrinter->fPageWidth), Clamp16(y + fPrinter->fPageHeight)};
    UGRAFSETCLIPRECT(gClient, fPrintDocPort, &clip);
}

void OMNotecardPrintJob::PrintPage(int16_t page, const tagRECT& band) {
    const int32_t k = int32_t{page} + fPageOffset;
    SetupDCForPrinting(page, band);
    const UId graf = fPrintDocPort;
    UGRAFRESETATTRS(gClient, graf, ugrafattr::Text, 0x3F);
    URect converted{band.left, band.top, band.right, band.bottom};
    UGRAFCONVERTRECTCOORD(gClient, graf, &converted, 1, 1);
    if (fNewNote) {
        // Built once per notecard and kept for its later pages, until HasNextPage destroys it.
        fTextWorld = GetNoteTextWorld(fObject);
        fNewNote = 0;
    }
    // Page number within the notecard: with fLastPage 3 and no offset, page 4 is its page 1.
    const auto n = static_cast<int16_t>(k - fLastPage);
    if (fTextWorld) {
        // Each page is found again from the first line: for n = 3, two measuring passes step over
        // pages 1 and 2 and the third send draws.
        fPageInfo.line = 0;
        GetNotePrintRect(fObject, fPageInfo.page);
        fPageInfo.measureOnly = 1;
        for (int32_t i = 1; i < n; ++i) UTWSEND(gClient, fTextWorld, graf, twmsg::FitPage, 0, &fPageInfo, 0);
        fPageInfo.measureOnly = 0;
        UTWSEND(gClient, fTextWorld, graf, twmsg::FitPage, 0, &fPageInfo, 0);
    } else {
        fPageInfo.line = 0;
        // With no text to fit, the end is set by hand; otherwise HasNextPage would keep asking for
        // pages.
        fPageInfo.atEnd = 1;
        GetNotePrintRect(fObject, fPageInfo.page);
        fPageInfo.used = fPageInfo.page;
        fPageInfo.used.bottom = fPageInfo.used.top;
    }
    PrintFooter(n, converted);
}

bool OMNotecardPrintJob::HasNextPage(int16_t page) {
    if (!fPageInfo.atEnd) return true;
    DestroyTextWorld();
    // fNextItem counts from 1: in a list of 3, value 3 takes index 2 and value 4 ends the job.
    if (fAll && static_cast<int32_t>(fList.size()) >= fNextItem) {
        fObject = fList[static_cast<size_t>(fNextItem - 1)];
        fNewNote = 1;
        ++fNextItem;
        // The argument is taken as the next page to print: 4 stores 3, and with no offset
        // PrintPage(4) starts at 1 again.
        fLastPage = static_cast<int16_t>(page - 1);
        fPageInfo.atEnd = 0;
        return true;
    }
    return false;
}

void OMNotecardPrintJob::PrintFooter(int16_t page, const URect&) {
    tagRECT sheet{};
    if (fPrinter) fPrinter->GetPageSize(&sheet);
    const URect band{sheet.left, Clamp16(int32_t{sheet.bottom} - fFooterHeight), sheet.right, sheet.bottom};
    const UId graf = fPrintDocPort;
    const UId font = MakeFooterFont();
    FailID(font);
    ProtectAndPass(
        [&] {
            UGrafText text{};
            text.font = font;
            UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Text, 0x8, &text);
            VStr255 title;
            NCGetNotecardTitle(fRoot, fDrawing, fObject, title, true);
            char number[16] = "";
            UDLONGTOSTR(gClient, page, number, sizeof number, 10);
            char footer[300];
            const int length = std::snprintf(footer, sizeof footer, "%s Page %s", title.GetString(), number);
            // snprintf returns the length it wanted, so a footer cut at 299 characters must not be
            // measured as longer.
            const int32_t count = std::min<int32_t>(length, static_cast<int32_t>(sizeof footer) - 1);
            int16_t width = 0, height = 0;
            if (UGRAFMEASURETEXT(gClient, graf, footer, count, &width, &height, 0, 0))
                UGRAFDRAWTEXTRECT(gClient, graf, footer, count, &band, kFooterTextFlags, 0);
            UGRAFRESETATTRS(gClient, graf, ugrafattr::Text, 0x3F);
        },
        [&] { UFONTRELEASE(gClient, font); });
    UFONTRELEASE(gClient, font);
}

void OMNotecardPrintJob::DestroyTextWorld() {
    if (!fTextWorld) return;
    // The global is put back to its earlier value once the destroy call returns.
    Client keep = gClient;
    UTWDESTROY(gClient, fTextWorld, 0);
    gClient = keep;
    fTextWorld = 0;
}
