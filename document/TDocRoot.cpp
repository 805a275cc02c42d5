/*
 * Builds, hands out and tears down the storage behind one document. IDocRoot gives the root its
 * font table; IUsingDefaults then allocates the header and defaults blocks and the drawing array,
 * makes the printer, builds the chart and fills both records. The two blocks are reached through
 * counted lock pairs, the drawings through GetDwgPtr. In IUsingDefaults, running out of memory
 * becomes a false answer, while other failures pass on to the caller. ReleaseRecords undoes the
 * set-up, both after a failure there and from FreeData.
 */
#include "document/TDocRoot.h"

#include "document/Extended80.h"
#include "document/OMDocument.h"
#include "document/TConnectArray.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "shell/DocumentDefaults.h"
#include "shell/Preferences.h"
#include "framework/Application.h"
#include "text/FontMapper.h"
#include "text/OMPrintNoteCommand.h"

namespace {
constexpr uint32_t kZeroedMovable = 0x102;
constexpr int16_t kDocumentFontSort = 9;
constexpr int32_t kCmdPrintNotecard = 310;
constexpr int16_t kLetterHeight = 792, kLetterWidth = 576;  // one page without a printer

// The caller's pointer is cleared before Free runs, so code reached from Free finds null instead
// of a half-destroyed object, and a second call does nothing.
template <class T>
void FreeObject(T*& object) {
    if (T* o = object) {
        object = nullptr;
        o->Free();
    }
}

// A failed allocation: the toolkit has no memory to give.
bool IsOutOfMemory(int16_t error) {
    return error == ustatus::kMemFull;
}

void FreeBlock(UId& block) {
    if (UId b = block) {
        block = 0;
        Client c;
        UMEMFREE(c, b);
    }
}
}  // namespace

void TDocRoot::IDocRoot(OMDocument* owner) {
    document = owner;
    drawings = nullptr;
    printer = nullptr;
    // Held before it is set up, so that freeing the root frees it too when
    // its setting up fails.
    auto* mapper = new FontMapper;
    fontMapper = mapper;
    mapper->IFontMapper(kDocumentFontSort);
}

void TDocRoot::Free() {
    FreeData();
    VObject::Free();
}

int32_t TDocRoot::GetClassID() const { return 2103; }
const char* TDocRoot::GetClassName() const { return "TDocRoot"; }

void TDocRoot::FreeData() {
    // Locks on the drawings' items are given up first, while the drawing array still exists;
    // ReleaseRecords frees it next.
    PhysUnlock();
    ReleaseRecords();
    FreeObject(fontMapper);
    for (VMemDesc** census : {&macFontCensus, &winFontCensus}) {
        if (VMemDesc* block = *census) {
            *census = nullptr;
            VMemFreeHandle(block);
        }
    }
}

void TDocRoot::Unlock() {
    if (drawings) drawings->UnlockItems();
}

void TDocRoot::PhysUnlock() {
    if (drawings) drawings->PhysUnlockItems();
}

OMHeaderRec* TDocRoot::LockHeader() {
    // Only the first of several nested locks locks the block; later ones count up and return the
    // same pointer. After two locks the first unlock leaves count 1 and the pointer valid, and the
    // second unlocks the block and clears the pointer.
    if (!header) header = static_cast<OMHeaderRec*>(UMEMLOCK(gClient, headerBlock));
    if (header) ++headerLocks;
    return header;
}

void TDocRoot::UnlockHeader() {
    if (!header) return;
    if (--headerLocks <= 0) {
        headerLocks = 0;
        UMEMUNLOCK(gClient, headerBlock);
        header = nullptr;
    }
}

OMDefaultRec* TDocRoot::LockDefaults() {
    if (!defaults) defaults = static_cast<OMDefaultRec*>(UMEMLOCK(gClient, defaultsBlock));
    if (defaults) ++defaultsLocks;
    return defaults;
}

void TDocRoot::UnlockDefaults() {
    if (!defaults) return;
    if (--defaultsLocks <= 0) {
        defaultsLocks = 0;
        UMEMUNLOCK(gClient, defaultsBlock);
        defaults = nullptr;
    }
}

OMDwgRec* TDocRoot::GetDwgPtr(int16_t index) {
    FailNIL(drawings);  // a root whose set-up failed has no drawings
    return drawings->GetDwgPtr(index);
}

OMChartWindow* TDocRoot::GetChartWindowFor(int16_t index) {
    OMDwgRec* drawing = GetDwgPtr(index);
    return drawing->free == 0 ? drawing->chartWindow : nullptr;
}

void TDocRoot::PrintDrawing(int16_t) {}
void TDocRoot::PrintNote(int16_t drawing, int16_t object) {
    auto* print = new OMPrintNoteCommand;
    print->IOMPrintNoteCommand(kCmdPrintNotecard, this, drawing, object, false);
    // Without an application there is no queue to post to, so the command is freed here and the
    // notecard is not printed.
    if (gApplication)
        gApplication->PostCommand(print);
    else
        print->Free();
}

void TDocRoot::BuildEmptyDrawing(int16_t index) {
    // Each array is made before it is stored, and the record is fetched again
    // after every step that may move the drawing array's storage.
    auto* objects = new TObjArray(this);
    // Until it is stored in the record, the new array belongs to this function alone, so a failing
    // set-up must free it here before the failure passes on.
    ProtectAndPass([&] { objects->IObjArray(); }, [&] { objects->Free(); });
    GetDwgPtr(index)->objects = objects;
    auto* ends = new TShortArray(this);
    ProtectAndPass([&] { ends->IShortArray(); }, [&] { ends->Free(); });
    GetDwgPtr(index)->ends = ends;
    auto* connections = new TConnectArray(this);
    ProtectAndPass([&] { connections->IConnectArray(); }, [&] { connections->Free(); });
    GetDwgPtr(index)->connections = connections;
    auto* vertices = new TLineArray(this);
    ProtectAndPass([&] { vertices->ILineArray(); }, [&] { vertices->Free(); });

    // No further array is made from here on, so this one fetch serves all the remaining fields.
    OMDwgRec* d = GetDwgPtr(index);
    d->vertices = vertices;
    d->chartWindow = nullptr;
    d->index = index;
    d->free = 0;
    d->titleLength = 0;
    d->reserved3 = 0;
    d->nextSymbolNumber = 1;
    d->objectCount = 0;
    d->objectSlots = 10;
    d->reserved4 = 0;
    d->objectHead = 0;
    d->objectTail = 0;
    d->endCount = 0;
    d->endSlots = 40;
    d->reserved6 = 0;
    d->connectionCount = 0;
    d->connectionSlots = 20;
    d->reserved8 = 0;
    d->vertexCount = 0;
    d->reserved11 = 0;
    // Takes the printer's page when there is a printer, so MakePrinter has to run before this for
    // the chart to match it.
    PageSize(d->drawingHeight, d->drawingWidth);
    d->zoom = 100;
    d->titleHandle = nullptr;
    d->parentObject = 0;
    d->parentDrawing = 0;
    d->prevDrawing = 0;
    d->nextDrawing = 0;
}

bool TDocRoot::IUsingDefaults() {
    Client c;
    headerBlock = UMEMALLOC(c, kZeroedMovable, kHeaderBlockSize);
    defaultsBlock = UMEMALLOC(c, kZeroedMovable, kDefaultsBlockSize);
    auto* array = new TDwgArray(this);
    Protect([&] { array->IDwgArray(); }, [&](TryHandler& h) {
        array->Free();
        array = nullptr;
        // Memory that cannot be had is answered false; anything else goes on.
        if (IsOutOfMemory(gLastError)) {
            h.propagate = false;
        } else {
            // This failure leaves the function at once and never reaches the ReleaseRecords below,
            // so the blocks are freed here. In the out-of-memory case they are left for that call.
            FreeBlock(headerBlock);
            FreeBlock(defaultsBlock);
        }
    });
    drawings = array;
    // A null array means its set-up ran out of memory and the handler absorbed the failure. Any
    // one of the three may be missing, and ReleaseRecords skips whatever was not made.
    if (!drawings || !headerBlock || !defaultsBlock) {
        ReleaseRecords();
        return false;
    }

    bool built = false;
    Protect(
        [&] {
            // Drawings 0 and 1 stay reserved; drawing 2 is the chart.
            for (int i = 0; i < 3; ++i) drawings->InsertDwg(0, 0, 0, 0);
            MakePrinter(0);
            BuildEmptyDrawing(kChartDrawing);
            if (document) document->SetCurrentTool(0, 0, 0, true);
            SetUpHeader();
            SetUpDefaults();
            // Set only after every step has succeeded, so an absorbed failure leaves it false.
            built = true;
        },
        [&](TryHandler& h) {
            // Nothing half-made is left behind. A failed allocation is
            // answered false; every other failure goes on to the caller.
            ReleaseRecords();
            if (IsOutOfMemory(gLastError)) h.propagate = false;
        });
    return built;
}

void TDocRoot::SetUpHeader() {
    OMHeaderRec* h = LockHeader();
    // A failed lock was not counted, so leaving here without an unlock keeps the count balanced.
    FailNIL(h);
    h->format = kHeaderFormat;
    h->formatMinor = kHeaderFormatMinor;
    h->currentDrawing = kChartDrawing;
    h->chartCount = 2;
    UnlockHeader();
}

void TDocRoot::SetUpDefaults() {
    OMDefaultRec* d = LockDefaults();
    FailNIL(d);
    // The lock is given back exactly once: by the handler when a step fails, otherwise by the call
    // after it.
    ProtectAndPass(
        [&] {
            d->dpiV = 72;
            d->dpiH = 72;
            d->pageRect = {0, 0, 792, 576};
            d->paperRect = {-18, -18, 828, 594};
            d->snapToGrid = 1;
            // The grid step agrees with the spacing stored below: 36 units at 72 to the inch are
            // 0.5 inch.
            d->gridH = 36;
            d->gridV = 36;
            DoubleToExtended80(0.5, d->gridSpacingH);
            DoubleToExtended80(0.5, d->gridSpacingV);
            d->gridUnits = 1;
            d->stdWidth = 80;
            d->stdHeight = 50;
            d->reserved9 = 1;
            d->copyPicturesInColor = 1;
            d->reserved11 = 1;
            d->lineDistance = 36;
            d->bindStyle = 1;
            // The INI file's section fills in the rest.
            SetupDocumentDefaults(d);
            SetupFontDefaults(d);
        },
        [&] { UnlockDefaults(); });
    UnlockDefaults();
}

void TDocRoot::ReleaseRecords() {
    Client c;
    // One unlock is enough however many nested locks are open, because only the first locked the
    // block. It must come before the block is freed, and the pointer is cleared so that nobody
    // uses the old address.
    if (header && headerBlock) UMEMUNLOCK(c, headerBlock);
    header = nullptr;
    if (defaults && defaultsBlock) UMEMUNLOCK(c, defaultsBlock);
    defaults = nullptr;
    FreeBlock(headerBlock);
    FreeBlock(defaultsBlock);
    FreeObject(drawings);
    FreePrinter();
}

namespace {
// The printer's measuring mode for the shell's measuring setting: 1 quick
// (no measuring context), 3 printer (the printer's own), else a shared screen
// context scaled like the printer.
int16_t MeasuringModeFor(int16_t setting) {
    // The result is numbered differently from the setting: setting 3 gives mode 2, while 0, 2 or
    // any other unlisted value gives mode 4.
    switch (setting) {
        case 1: return 1;
        case 3: return 2;
        default: return 4;
    }
}
}  // namespace

void TDocRoot::MakePrinter(int32_t flags) {
    // The old printer goes first, so if the new one cannot be set up the root has none, and
    // PageSize falls back to 792 by 576.
    FreePrinter();
    auto* made = new VPrinter;
    ProtectAndPass([&] { made->IPrinter(flags, MeasuringModeFor(gWhatDC2UseForMeasure)); },
                   [&] { made->Free(); });
    printer = made;
}

void TDocRoot::FreePrinter() { FreeObject(printer); }

void TDocRoot::PageSize(int16_t& height, int16_t& width) {
    if (!printer) {
        height = kLetterHeight;
        width = kLetterWidth;
        return;
    }
    tagRECT page;
    printer->GetPageSize(&page);
    // The page rectangle need not start at zero, so the size is taken as a difference: top 10 and
    // bottom 802 give a height of 792.
    height = static_cast<int16_t>(page.bottom - page.top);
    width = static_cast<int16_t>(page.right - page.left);
}
