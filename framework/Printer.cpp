// The document's printer.

#include "framework/Printer.h"

#include <algorithm>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Helpers.h"
#include "framework/PrintJob.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "shell/NoPrinterAlert.h"

namespace {

// The identity records of the two dialogs.
VPrinter_TestDevChangeRec gPageSetupChangeRec;
// Each record is filled twice by VPrinter_CheckForChanged, before and after its dialog.
VPrinter_TestDevChangeRec gPrintChangeRec;

// Measuring contexts are released through their native device context.
void DeleteMeasureContext(UId port) {
    if (!port) return;
    if (HDC dc = UGRAFGETNATIVE(gClient, port)) DeleteDC(dc);
}

// Little-endian fields of the saved printer record.
void PutLE16(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void PutLE32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}
// The cast brings the sign back: bytes FF FF read as -1.
int16_t GetLE16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t GetLE32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

// Offsets in the saved printer record.
enum : int32_t {
    // The total at offset 2 is not aligned for 32 bits, one reason to go through the byte helpers.
    // The name has the 64 bytes from 12 to 76, so kUPrNameSize must not exceed that.
    kRecPresent = 0, kRecVersion = 1, kRecTotal = 2, kRecResX = 6, kRecResY = 8, kRecFlag = 10,
    kRecNameLength = 11, kRecName = 12, kRecSetupSize = 76, kRecSetup = 80
};

// The device name of a record, when it is a terminated string of the length
// the record gives; null otherwise.
const char* RecordName(const uint8_t* r) {
    // The length counts the terminator: a name of five letters is stored as 6.
    int32_t length = r[kRecNameLength];
    if (length < 1 || length > kUPrNameSize) return nullptr;
    const char* name = reinterpret_cast<const char*>(r + kRecName);
    // The last byte is tested first, which keeps strlen inside the field; the length test then
    // rejects a name with an earlier zero.
    if (name[length - 1] != 0 || static_cast<int32_t>(std::strlen(name)) != length - 1) return nullptr;
    return name;
}

}  // namespace

void VPrinter::IPrinter(int32_t owner, int16_t measureMode) {
    fOwner = owner;
    fMeasureMode = measureMode;
    OpenSession();
}

void VPrinter::Free() {
    CloseSession();
    VObject::Free();
}

// ---- sessions ----

bool VPrinter::HasValidPrinter() { return fSession != 0; }
// A session stays open from OpenSession to CloseSession. GetSession only reports it and
// ReleaseSession gives nothing back, so fSession is still valid after a dialog or a job.
bool VPrinter::GetSession() { return fSession != 0; }
void VPrinter::ReleaseSession() {}
void VPrinter::PrinterChanged() {}

void VPrinter::OpenSession() {
    // Overwrites fSession without closing it, so a caller with an open session must call
    // CloseSession first. Without a usable session there is no measuring context, but UpdateInfo
    // still runs and gives the page its fallback size.
    fSession = UPROPEN(gClient, fTargetDevice, 0);
    if (fSession && gClient.code == 0) {
        fTrueMeasureDC = VPrinter_GetContext(fTargetDevice);
        // While the two are equal, SetTrueMeasureDC moves both to a new context.
        fMeasureDC = fTrueMeasureDC;
    }
    UpdateInfo();
}

void VPrinter::CloseSession() {
    // A second call returns at once. The measuring context is deleted and both fields cleared
    // before the session it was made alongside is closed.
    if (!fSession) return;
    DeleteMeasureContext(fTrueMeasureDC);
    fTrueMeasureDC = 0;
    fMeasureDC = 0;
    UPRCLOSE(gClient, fSession);
    fSession = 0;
}

UId VPrinter::DoTargetDeviceDialog() { return UPRDEVICEDIALOG(gClient, fDeviceDialogFlags); }

void VPrinter::SetTargetDevice(UId device) {
    // Choosing the same device again keeps the session, with the settings made in it.
    if (device == fTargetDevice) return;
    CloseSession();
    fTargetDevice = device;
    OpenSession();
}

// ---- dialogs ----

bool VPrinter::DoPageSetupDialog() {
    // Without a session the user is first offered a choice of device. The second test catches both
    // a cancelled choice and a device whose session did not open.
    if (!fSession) {
        if (UId device = DoTargetDeviceDialog()) SetTargetDevice(device);
    }
    if (!fSession) {
        NoPrinterAlert();
        return false;
    }
    UPRVALIDATE(gClient, fSession, 0);
    if (gClient.code != 0) {
        if (gClient.code == ustatus::kPrNoPrinter) {
            // The alert may use the toolkit and change the status, so the code is put back for
            // FailUCS to raise.
            int16_t code = gClient.code;
            NoPrinterAlert();
            gClient.code = code;
        }
        FailUCS();
    }
    // The identity must be read before the dialog can change it; the second reading, after OK, is
    // compared with this one.
    VPrinter_CheckForChanged(this, &gPageSetupChangeRec, false);
    bool confirmed = UPRPAGEDIALOG(gClient, fSession, 0, 0, 0);
    if (confirmed) {
        VPrinter_CheckForChanged(this, &gPageSetupChangeRec, true);
        if (gPageSetupChangeRec.changed) {
            // SetTrueMeasureDC needs the old context still in the field to tell whether fMeasureDC
            // was using it, so the old one is kept aside and deleted only after the switch.
            UId old = fTrueMeasureDC;
            SetTrueMeasureDC(VPrinter_GetContext(fTargetDevice));
            DeleteMeasureContext(old);
            SetPrinterChanged();
        }
        // Runs even when the printer is the same: paper, scale or printable area may have changed
        // without its identity changing.
        UpdateInfo();
    }
    ReleaseSession();
    return confirmed;
}

bool VPrinter::DoPrintDialog() {
    // Unlike page setup, this offers no choice of device: without a session there is only the
    // alert.
    if (!fSession) {
        NoPrinterAlert();
        return false;
    }
    UPRVALIDATE(gClient, fSession, 0);
    FailUCS();
    VPrinter_CheckForChanged(this, &gPrintChangeRec, false);
    bool confirmed = UPRJOBDIALOG(gClient, fSession, 0, 0);
    if (confirmed) {
        VPrinter_CheckForChanged(this, &gPrintChangeRec, true);
        // The context is replaced in the same order as after page setup: switch first, then delete
        // the old one.
        if (gPrintChangeRec.changed) {
            UId old = fTrueMeasureDC;
            SetTrueMeasureDC(VPrinter_GetContext(fTargetDevice));
            DeleteMeasureContext(old);
            SetPrinterChanged();
        }
        UpdateInfo();
    }
    ReleaseSession();
    return confirmed;
}

// ---- pages ----

bool VPrinter::SetPrintArea(tagPOINT size) {
    auto pagesFor = [](int32_t extent, int32_t page) {
        // Rounds up: 1200 points on pages of 552 take 3 pages, and 1104 take exactly 2. An empty
        // extent or a page without size counts as one page, so the grid is never empty.
        int32_t pages = page > 0 && extent > 0 ? (extent + page - 1) / page : 1;
        return static_cast<int16_t>(pages < 1 ? 1 : pages);
    };
    int16_t across = pagesFor(size.x, fPageWidth);
    int16_t down = pagesFor(size.y, fPageHeight);
    // Whole pages can reach past the largest coordinate: the area then ends
    // there rather than wrapping to a negative side.
    auto extent = [](int32_t pages, int32_t page) {
        // For example, 60 pages of 552 would reach 33120 and end at 32767 instead.
        return static_cast<int16_t>(std::min<int32_t>(pages * std::max<int32_t>(page, 0), INT16_MAX));
    };
    tagRECT area{0, 0, extent(across, fPageWidth), extent(down, fPageHeight)};
    // Compared before the fields are overwritten, so the result tells whether the grid or the area
    // differs from the last call.
    bool changed = across != fPagesAcross || down != fPagesDown || area.left != fPrintArea.left ||
                   area.top != fPrintArea.top || area.right != fPrintArea.right ||
                   area.bottom != fPrintArea.bottom;
    fPagesAcross = across;
    fPagesDown = down;
    fPrintArea = area;
    return changed;
}

void VPrinter::GetPrintArea(tagRECT* area) {
    if (area) *area = fPrintArea;
}

bool VPrinter::GetPageCountAndRange() {
    UPrAttrs range;
    bool ok = UPRGETATTRS(gClient, fSession, &range, kUPrRange);
    // When the range cannot be read, the copies and pages of the last reading stay in force.
    if (ok) {
        fCopies = range.copies;
        fFirstPage = range.firstPage;
        fLastPage = range.lastPage;
    }
    // Cleared so that the offset of an earlier job does not carry over. PerformPrinting calls this
    // once, before its copies, since StartPrintJob sets the offset anew only for a range starting
    // past page 1.
    fPageOffset = 0;
    return ok;
}

void VPrinter::SetPageRange(int16_t first, int16_t last) {
    UPrAttrs range;
    // Read first so that the other values of the same group, such as the number of copies, are
    // written back as they were.
    UPRGETATTRS(gClient, fSession, &range, kUPrRange);
    range.firstPage = first;
    range.lastPage = last;
    fFirstPage = first;
    fLastPage = last;
    UPRSETATTRS(gClient, fSession, &range, kUPrRange);
    FailUCS();
}

void VPrinter::UpdateInfo() {
    // A printer that cannot report its attributes, or no printer at all, gets
    // a plain page at 72 dots per inch.
    bool ok = fSession && UPRGETATTRS(gClient, fSession, &fAttributes, kUPrInfo);
    // Both outcomes go through CalcDerivedInfo, so the scales and page sizes always match
    // fAttributes.
    if (!ok) MakeFakeValues();
    CalcDerivedInfo();
}

void VPrinter::MakeFakeValues() {
    fAttributes.scalePercent = 100;
    fAttributes.paperWidth = 552;
    fAttributes.paperHeight = 730;
    fAttributes.printable = URect{0, 0, 552, 730};
    fAttributes.value48 = 0;
    fAttributes.value50 = 0;
    // At 72 dots per inch both scales come out as 0x10000, one device unit to a point. The
    // resolutions must not be 0 here, as CalcDerivedInfo divides by them.
    fAttributes.resX = 72;
    fAttributes.resY = 72;
}

void VPrinter::CalcDerivedInfo() {
    // The scales are 16.16 fixed point, from points to device units, and the inverse scales go
    // back. At 300 dots per inch the scale is about 4.17 and its inverse 0.24, so a printable
    // width of 2400 units gives a page about 576 points wide.
    double h = fAttributes.resX / 72.0;
    double v = fAttributes.resY / 72.0;
    fHScale = static_cast<UFixed>(h * 65536.0);
    fVScale = static_cast<UFixed>(v * 65536.0);
    fHInverseScale = static_cast<UFixed>((1.0 / h) * 65536.0);
    fVInverseScale = static_cast<UFixed>((1.0 / v) * 65536.0);
    const URect& p = fAttributes.printable;
    fPrintableWidth = static_cast<int16_t>(p.right - p.left);
    fPrintableHeight = static_cast<int16_t>(p.bottom - p.top);
    fPageWidth = ScaleFixed(fPrintableWidth, fHInverseScale);
    fPageHeight = ScaleFixed(fPrintableHeight, fVInverseScale);
    fPageRect = tagRECT{0, 0, fPageWidth, fPageHeight};
}

void VPrinter::GetPageSize(tagRECT* page) {
    // In points and from 0, 0, whereas GetDevPageSize answers in device units and keeps the
    // printable area's own corner.
    if (page) *page = tagRECT{0, 0, fPageWidth, fPageHeight};
}

void VPrinter::GetDevResolution(tagPOINT* resolution) {
    if (resolution) *resolution = tagPOINT{fAttributes.resX, fAttributes.resY};
}

void VPrinter::GetDevPageSize(tagRECT* page) {
    const URect& p = fAttributes.printable;
    if (page) *page = tagRECT{p.left, p.top, p.right, p.bottom};
}

// ---- measuring contexts ----

void VPrinter::MakeMeasureDC() { fMeasureDC = 0; }
void VPrinter::SetMeasureDC(UId port) { fMeasureDC = port; }
UId VPrinter::GetMeasureDC() { return fMeasureDC; }
UId VPrinter::GetTrueMeasureDC() { return fTrueMeasureDC; }

void VPrinter::SetTrueMeasureDC(UId port) {
    // Must come before the assignment below. A measuring context that is the printer's own follows
    // it to the new port; one set to something else, such as the screen's, is left alone.
    if (fMeasureDC == fTrueMeasureDC) fMeasureDC = port;
    fTrueMeasureDC = port;
}

int16_t VPrinter::GetMeasureDCState() { return fMeasureMode; }
void VPrinter::SetMeasureDCState(int16_t mode) { fMeasureMode = mode; }

UId VPrinter::OpenMeasureDC(UId graf, int32_t reserved) {
    switch (fMeasureMode) {
    case kMeasurePrinter:
        // The printer's own context is lent, not opened, so it needs no count and CloseMeasureDC
        // leaves it open.
        fMeasureDC = fTrueMeasureDC;
        return fMeasureDC;
    case kMeasureScreen: {
        // One screen context is shared by every open in this mode, and fScreenDCCount tells when
        // the last user is done with it.
        if (!fScreenDC) {
            fScreenDC = UWNDOPENSCREENDC(gClient);
            if (!fScreenDC) return 0;
            fScreenDCCount = 0;
        }
        // Set at each open, not only the first, because the printer's scales may have changed
        // since. Text measured on the screen then uses the same points as the printed page.
        UGrafCoords coords{};
        coords.mode = 2;
        coords.hScale = fHScale;
        coords.vScale = fVScale;
        UGRAFSETATTRS(gClient, fScreenDC, 0, ugrafattr::Coords, 7, &coords);
        fMeasureDC = fScreenDC;
        ++fScreenDCCount;
        return fScreenDC;
    }
    default:
        return 0;
    }
}

bool VPrinter::CloseMeasureDC(UId graf, UId context) {
    if (!context) return false;
    // The present mode, not the context, decides whether the count goes down, so the mode must be
    // the same as at the matching open.
    if (fMeasureMode != kMeasureScreen) return true;
    // An unbalanced close must not close the context under another user.
    if (fScreenDCCount <= 0) return true;
    // After two opens, the first close leaves the context to the other user and the second closes
    // it. fMeasureDC is cleared only if it still refers to that context.
    if (--fScreenDCCount == 0) {
        UWNDCLOSESCREENDC(gClient, fScreenDC);
        if (fMeasureDC == fScreenDC) fMeasureDC = 0;
        fScreenDC = 0;
    }
    return true;
}

// ---- the printer-changed flag ----

bool VPrinter::HasPrinterChanged() { return fPrinterChanged; }
void VPrinter::ResetPrinterChanged() { fPrinterChanged = false; }
void VPrinter::SetPrinterChanged() { fPrinterChanged = true; }

// ---- the saved printer record ----

int32_t VPrinter::GetSavedPrinterInfo(void* record) {
    // Called with a null record, this only answers the size needed; the caller then passes a
    // buffer of at least that size, as no limit is given here. The answer is 0 when there is no
    // session or the setup cannot be read.
    if (!fSession) return 0;
    char name[kUPrNameSize] = {};
    UPrAttrs identity;
    identity.nameBuffer = name;
    if (!UPRGETATTRS(gClient, fSession, &identity, kUPrIdentityAll)) return 0;
    UId setup = UPRSAVE(gClient, fSession);
    if (!setup) return 0;
    int32_t setupSize = static_cast<int32_t>(UMEMGETSIZE(gClient, setup));
    int32_t total = setupSize + kSavedPrinterExtra;
    if (record) {
        auto* r = static_cast<uint8_t*>(record);
        const void* data = UMEMLOCK(gClient, setup);
        if (!data) {
            // The saved setup belongs to this method, so each way out after UPRSAVE has to free
            // it.
            UMEMFREE(gClient, setup);
            return 0;
        }
        // SetSavedPrinterInfo checks these two bytes before anything else and turns away a version
        // above 1 or a presence byte of 0.
        r[kRecPresent] = 1;
        r[kRecVersion] = 1;
        PutLE32(r + kRecTotal, total);
        PutLE16(r + kRecResX, identity.resX);
        PutLE16(r + kRecResY, identity.resY);
        r[kRecFlag] = identity.flag ? 1 : 0;
        // The terminator is counted, as RecordName expects.
        r[kRecNameLength] = static_cast<uint8_t>(std::strlen(name) + 1);
        std::memcpy(r + kRecName, name, kUPrNameSize);
        PutLE32(r + kRecSetupSize, setupSize);
        std::memcpy(r + kRecSetup, data, static_cast<size_t>(setupSize));
        UMEMUNLOCK(gClient, setup);
    }
    UMEMFREE(gClient, setup);
    return total;
}

void VPrinter::SetSavedPrinterInfo(const void* record, int32_t size) {
    if (!fSession) return;
    const auto* r = static_cast<const uint8_t*>(record);
    // An absent record or one of a later version leaves the session as it is and only marks the
    // printer as changed. A record that fails further down has its session reopened instead.
    if (r && size >= 2 && (r[kRecVersion] > 1 || r[kRecPresent] < 1)) {
        SetPrinterChanged();
        return;
    }
    // Nothing is read outside the record's own size: the fixed part, the
    // setup data and the name must all lie within it and agree.
    bool taken = false;
    const char* name = nullptr;
    int32_t setupSize = 0;
    if (r && size >= kSavedPrinterHeader) {
        setupSize = GetLE32(r + kRecSetupSize);
        name = RecordName(r);
        // Written as a subtraction because setupSize comes from the record: adding to a huge value
        // could overflow. Once it is known to fit, the sum for the total is within range.
        bool fits = setupSize > 0 && setupSize <= size - kSavedPrinterHeader &&
                    GetLE32(r + kRecTotal) == setupSize + kSavedPrinterExtra;
        // A null name stands for any failed check, so one test decides whether the setup is
        // restored.
        if (!fits) name = nullptr;
    }
    if (name) {
        UId setup = UMEMALLOC(gClient, 0x100, static_cast<uint32_t>(setupSize));
        if (void* data = setup ? UMEMLOCK(gClient, setup) : nullptr) {
            std::memcpy(data, r + kRecSetup, static_cast<size_t>(setupSize));
            UMEMUNLOCK(gClient, setup);
            taken = UPRRESTORE(gClient, fSession, setup);
        }
        if (setup) UMEMFREE(gClient, setup);
    }
    // The restored setup is validated before its identity is read and compared.
    if (taken) taken = UPRVALIDATE(gClient, fSession, 0);
    if (taken) {
        char current[kUPrNameSize] = {};
        UPrAttrs identity;
        identity.nameBuffer = current;
        // The setup counts as taken only if the session now reports the name, resolution and flag
        // that were saved with it. A setup that ends up on another printer is thus refused.
        taken = UPRGETATTRS(gClient, fSession, &identity, kUPrIdentityAll) &&
                UDSTRCMP(gClient, current, name) == 0 && identity.resX == GetLE16(r + kRecResX) &&
                identity.resY == GetLE16(r + kRecResY) && (identity.flag ? 1 : 0) == r[kRecFlag];
    }
    if (taken) {
        // The old measuring context has the scales of the former settings, so it is replaced
        // before UpdateInfo works out the new page.
        UId old = fTrueMeasureDC;
        SetTrueMeasureDC(VPrinter_GetContext(fTargetDevice));
        DeleteMeasureContext(old);
        UpdateInfo();
        fPrinterChanged = false;
        return;
    }
    // The session may already hold part of the restored setup; closing and reopening it starts
    // again from the target device.
    CloseSession();
    OpenSession();
    SetPrinterChanged();
}

// ---- printing a job ----

void VPrinter::PrintJob(VPrintJob* job, const char* name) {
    if (!job) return;
    fJobName = name ? name : "";
    // Without a session the job is quietly not printed: no alert and no failure.
    if (!GetSession()) return;
    // Tells the cleanup whether the job still points at this printer. It is cleared after
    // FinishPrintJob, so a later failure does not detach the job twice.
    bool attached = false;
    ProtectAndPass(
        [&] {
            attached = InitializePrintJob(job);
            if (attached) {
                PerformPrinting();
                FinishPrintJob();
                attached = false;
            }
        },
        [&] {
            // The job is its owner's to free: the printer keeps no pointer to it.
            if (attached) FinishPrintJob();
            ReleaseSession();
        });
    ReleaseSession();
}

bool VPrinter::InitializePrintJob(VPrintJob* job) {
    // Printer and job point at each other for the length of the run; FinishPrintJob clears both
    // sides.
    fPrintJob = job;
    job->SetPrinter(this);
    return true;
}

void VPrinter::FinishPrintJob() {
    if (fPrintJob) fPrintJob->SetPrinter(nullptr);
    fPrintJob = nullptr;
}

void VPrinter::StartUCSPrintJob() {
    if (!fPrintJob || !fPrintJob->ShouldStartUCS()) return;
    const int16_t flags = fPrintJob->ShouldShowDialog() ? 0 : 4;
    const UId port = UPRSTARTDOC(gClient, fSession, fJobName.GetString(), 0, flags);
    // A failed start is raised before the fields change, so no document is marked as open and the
    // count of open documents stays right.
    FailUCS();
    fPrintDocPort = port;
    fDocStarted = true;
    ++gIsInUCSPrintJob;
}

void VPrinter::StopUCSPrintJob() {
    // A job that declined to start a document leaves fDocStarted false, so nothing is ended for it
    // here.
    if (!fPrintJob || !fPrintJob->ShouldStopUCS() || !fDocStarted) return;
    // Cleared before the document is ended: if that call fails, the handler in PerformPrinting
    // does not end it a second time.
    fDocStarted = false;
    if (gIsInUCSPrintJob > 0) --gIsInUCSPrintJob;
    UPRENDDOC(gClient, fSession);
    FailUCS();
}

void VPrinter::PerformPrinting() {
    VPrintJob* job = fPrintJob;
    if (!job) return;
    Protect(
        [&] {
            UPRVALIDATE(gClient, fSession, 0);
            FailUCS();
            // Read before the copies begin, since StartPrintJob may rewrite the range. For two
            // copies of pages 3 to 7, the first call changes the fields to 1 to 5, and the second
            // copy prints the same pages from those.
            GetPageCountAndRange();
            job->CheckLayout();
            for (int32_t copy = 1; copy <= fCopies; ++copy) {
                // A range that is turned down skips this copy before any document is started,
                // though EndPrintJob is still called.
                if (!job->StartPrintJob(fCopies, fFirstPage, fLastPage)) {
                    job->EndPrintJob();
                    continue;
                }
                StartUCSPrintJob();
                if (!job->StartDocument(fFirstPage, fLastPage)) {
                    // The document begun for this copy is ended with no pages,
                    // which leaves no output behind.
                    StopUCSPrintJob();
                    job->EndPrintJob();
                    continue;
                }
                // Has to follow StartUCSPrintJob, which sets the port the job draws to.
                job->SetPrintInfo(fPrintDocPort, tagPOINT{fPrintableWidth, fPrintableHeight});
                // Kept in 32 bits so that going past 32767 ends the loop instead of wrapping to a
                // negative page.
                int32_t page = fFirstPage;
                bool more = true;
                while (more && (fLastPage == 0 || page <= fLastPage) && page <= INT16_MAX) {
                    URect band{};
                    const bool started = UPRSTARTPAGE(gClient, fSession, &band);
                    FailUCS();
                    // A page that was not started, without a failure being raised, gets no bands
                    // and no end call; the loop goes on to ask for the next page.
                    if (started) {
                        fPageStarted = true;
                        bool another = true;
                        while (another) {
                            // The first band came with the start of the page; UPRNEXTBAND fills in
                            // the next one until it answers false.
                            job->PrintPage(static_cast<int16_t>(page),
                                           tagRECT{band.left, band.top, band.right, band.bottom});
                            UPRYIELD(gClient, fSession, 0);
                            FailUCS();
                            another = UPRNEXTBAND(gClient, fSession, &band);
                            FailUCS();
                        }
                        // Cleared before the page is ended, so that a failure in UPRENDPAGE does
                        // not make the handler end the page again.
                        fPageStarted = false;
                        UPRENDPAGE(gClient, fSession);
                        FailUCS();
                    }
                    // The job is asked about the page after this one, before the counter moves.
                    // Either its refusal or the last page of the range ends the document.
                    more = page < INT16_MAX && job->HasNextPage(static_cast<int16_t>(page + 1));
                    ++page;
                }
                job->EndDocument();
                StopUCSPrintJob();
                job->EndPrintJob();
            }
        },
        [&](TryHandler& h) {
            // The cleanup calls below may fail and overwrite the globals, so the first error is
            // kept here and put back at the end for outer handlers.
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            // Closed from the inside out: first an open page, then the document that holds it.
            if (fPageStarted) {
                fPageStarted = false;
                UPRENDPAGE(gClient, fSession);
            }
            if (fDocStarted) {
                fDocStarted = false;
                if (gIsInUCSPrintJob > 0) --gIsInUCSPrintJob;
                UPRENDDOC(gClient, fSession);
            }
            // Failures of the cleanup are dropped, so the job's hook starts with a clear status
            // and is told the original error.
            toolkit::clearStatus(gClient);
            job->HandleJobError(error);
            if (error == ustatus::kPrUserStop) {
                // A stop by the user ends the printing but is not passed on as a failure; other
                // errors go on to the caller after this cleanup.
                h.propagate = false;
            } else if (error != ustatus::kPrEnded && error != ustatus::kPrDeviceFailed) {
                UPRABORTDOC(gClient, fSession);
            }
            toolkit::clearStatus(gClient);
            gLastError = error;
            gLastMessage = message;
        });
}

// ---- free helpers ----

UId VPrinter_GetContext(UId device) {
    // The caller owns the context and releases it with DeleteMeasureContext; 0 means none could be
    // made.
    UId port = UPRGETCONTEXT(gClient, device);
    if (!port) return 0;
    UGrafInfo info{};
    if (UGRAFGETINFO(gClient, port, &info)) {
        UGrafCoords coords{};
        coords.mode = 2;
        // The resolution is 16.16 fixed point, so the shift leaves whole dots per inch: 300 gives
        // a scale of about 4.17, which lets callers measure in points. If the information cannot
        // be read, the context is returned without this scale.
        coords.hScale = static_cast<UFixed>((info.hRes >> 16) / 72.0 * 65536.0);
        coords.vScale = static_cast<UFixed>((info.vRes >> 16) / 72.0 * 65536.0);
        UGRAFSETATTRS(gClient, port, 0, ugrafattr::Coords, 7, &coords);
    }
    return port;
}

bool VPrinter_CheckForChanged(VPrinter* printer, VPrinter_TestDevChangeRec* rec, bool after) {
    if (!printer || !rec || !printer->fSession) return false;
    VPrinter_TestDevChangeRec::Half& half = after ? rec->after : rec->before;
    // Assumed changed until the second reading proves otherwise, so a failed reading on either
    // side also counts as a change.
    if (!after) rec->changed = true;
    half = VPrinter_TestDevChangeRec::Half{};
    // Set after the reset above, which would clear it. The buffer is part of the record, so each
    // half keeps its own name for the comparison.
    half.attributes.nameBuffer = half.name;
    half.result = UPRGETATTRS(gClient, printer->fSession, &half.attributes, kUPrIdentityAll);
    half.status = gClient.code;
    if (after) {
        const auto& b = rec->before;
        const auto& a = rec->after;
        // Equality needs both readings to have succeeded and the flag, resolution, device and name
        // all to match.
        bool same = b.result && a.result && b.status == 0 && a.status == 0 &&
                    b.attributes.flag == a.attributes.flag && b.attributes.resX == a.attributes.resX &&
                    b.attributes.resY == a.attributes.resY && b.attributes.device == a.attributes.device &&
                    UDSTRCMP(gClient, b.name, a.name) == 0;
        if (same) rec->changed = false;
    }
    return half.result;
}

// Neither does anything: sessions and measuring contexts belong to each VPrinter, not to the
// program as a whole.
void VPrInit() {}
void VPrTerm() {}
