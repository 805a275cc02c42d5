#include "framework/Printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/SeamFiles.h"

namespace fs = std::filesystem;

namespace {

// Printers on the PDF device: every job goes to a scratch file, so the
// default device is the PDF device whatever the machine has installed.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
        toolkit::testing::setFailureSetting(nullptr);
        toolkit::testing::resetFailureCounts();
        idResFile = URESOPENMODULE(gClient, toolkit::testing::moduleId(), 1);  // the alert's dialog
    }
    void TearDown() override {
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        for (VPrinter* p : printers_) p->Free();
        unsetenv("VELTRANE_PRINT_TO");
        toolkit::testing::setFailureSetting(nullptr);
        fs::remove_all(dir_);
    }
    VPrinter* make(int16_t mode = kMeasureScreen, UId device = kUPrDefaultDevice) {
        auto* p = new VPrinter;
        p->fTargetDevice = device;
        p->IPrinter(0, mode);
        printers_.push_back(p);
        return p;
    }
    // A printer whose device is not there.
    VPrinter* makeWithoutPrinter() { return make(kMeasureScreen, 0x1000FFFF); }
    std::vector<uint8_t> savedRecord(VPrinter* p) {
        int32_t size = p->GetSavedPrinterInfo(nullptr);
        EXPECT_GT(size, kSavedPrinterExtra);
        std::vector<uint8_t> record(static_cast<size_t>(size), 0);
        EXPECT_EQ(p->GetSavedPrinterInfo(record.data()), size);
        return record;
    }
    // Puts the session on a paper given in points x 100.
    void usePaper(VPrinter* p, int32_t width, int32_t height, uint8_t landscape) {
        UId block = UPRSAVE(gClient, p->fSession);
        auto* b = static_cast<uint8_t*>(UMEMLOCK(gClient, block));
        auto put32 = [&](int at, int32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        };
        put32(74, width);
        put32(78, height);
        b[82] = landscape;
        UMEMUNLOCK(gClient, block);
        ASSERT_TRUE(UPRRESTORE(gClient, p->fSession, block));
        UMEMFREE(gClient, block);
        p->UpdateInfo();
    }
    void useA4Landscape(VPrinter* p) { usePaper(p, 59500, 84200, 1); }

    // The coordinate record of a graf, read back; mode -1 for a closed graf.
    static UGrafCoords coordsOf(UId graf) {
        UGrafCoords coords{-1, 0, 0};
        Client c;
        if (!UGRAFGETATTRS(c, graf, 0, ugrafattr::Coords, 7, &coords)) coords.mode = -1;
        return coords;
    }
    static bool isOpen(UId graf) { return coordsOf(graf).mode != -1; }

    // How many no-printer alerts (runs of native dialog 11) the transcript shows.
    int alerts() const {
        int n = 0;
        for (const auto& line : seams_.lines())
            if (line.size() > 2 && line[0] == "dialog" && line[1] == "11") ++n;
        return n;
    }

    SeamFiles seams_;
    fs::path dir_;
    std::vector<VPrinter*> printers_;
};

TEST_F(PrinterTest, ConstructionDefaults) {
    VPrinter* p = new VPrinter;
    printers_.push_back(p);
    EXPECT_TRUE(p->HasPrinterChanged());
    EXPECT_EQ(p->fTargetDevice, kUPrDefaultDevice);
    EXPECT_EQ(p->fDeviceDialogFlags, 16);
    EXPECT_EQ(p->fSession, 0u);
    EXPECT_EQ(p->fPageWidth, 552);
    EXPECT_EQ(p->fPageHeight, 730);
    EXPECT_EQ(p->fHScale, 0x10000);
    EXPECT_EQ(p->fPagesAcross, 1);
    EXPECT_EQ(p->fPagesDown, 1);
    EXPECT_EQ(p->GetMeasureDCState(), kMeasureScreen);
    EXPECT_FALSE(p->HasValidPrinter());
}

TEST_F(PrinterTest, PdfDeviceGivesLetterPageInPointsAtFourDotsAPoint) {
    VPrinter* p = make();
    ASSERT_TRUE(p->HasValidPrinter());
    ASSERT_TRUE(p->GetSession());
    tagRECT page;
    p->GetPageSize(&page);
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.right, 552);
    EXPECT_EQ(page.bottom, 730);
    tagPOINT res;
    p->GetDevResolution(&res);
    EXPECT_EQ(res.x, 288);
    EXPECT_EQ(res.y, 288);
    tagRECT dev;
    p->GetDevPageSize(&dev);
    EXPECT_EQ(dev.right, 2208);
    EXPECT_EQ(dev.bottom, 2920);
    EXPECT_EQ(p->fHScale, 4 * 65536);
    EXPECT_EQ(p->fVScale, 4 * 65536);
    EXPECT_EQ(p->fHInverseScale, 16384);
    EXPECT_EQ(p->fPrintableWidth, 2208);
    // The printer's own context measures in points at the device's resolution.
    UGrafCoords coords = coordsOf(p->GetTrueMeasureDC());
    EXPECT_EQ(coords.mode, 2);
    EXPECT_EQ(coords.hScale, 4 * 65536);
    EXPECT_EQ(coords.vScale, 4 * 65536);
    EXPECT_EQ(p->GetMeasureDC(), p->GetTrueMeasureDC());
}

TEST_F(PrinterTest, GeometryFollowsTheSetup) {
    VPrinter* p = make();
    useA4Landscape(p);
    tagRECT page;
    p->GetPageSize(&page);
    EXPECT_EQ(page.right, 842 - 60);
    EXPECT_EQ(page.bottom, 595 - 62);
}

// Scale factors and page size from a device's resolution and printable width.
struct ResolutionCase {
    int16_t dpi, printable;
    UFixed scale, inverse;
    int16_t points;
};

class PrinterResolution : public PrinterTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(PrinterResolution, ScalesAreTruncatedAndPagesMeasuredInPoints) {
    const ResolutionCase& r = GetParam();
    VPrinter* p = new VPrinter;
    printers_.push_back(p);
    p->fAttributes.resX = r.dpi;
    p->fAttributes.resY = r.dpi;
    p->fAttributes.printable = URect{0, 0, r.printable, r.printable};
    p->CalcDerivedInfo();
    EXPECT_EQ(p->fHScale, r.scale);
    EXPECT_EQ(p->fVScale, r.scale);
    EXPECT_EQ(p->fHInverseScale, r.inverse);
    EXPECT_EQ(p->fPageWidth, r.points);
    EXPECT_EQ(p->fPageHeight, r.points);
    EXPECT_EQ(p->fPrintableWidth, r.printable);
}

INSTANTIATE_TEST_SUITE_P(Devices, PrinterResolution,
                         ::testing::Values(ResolutionCase{300, 2400, 273066, 15728, 575},
                                           ResolutionCase{288, 2208, 262144, 16384, 552},
                                           ResolutionCase{72, 552, 65536, 65536, 552},
                                           ResolutionCase{600, 5100, 546133, 7864, 611},
                                           ResolutionCase{144, 1, 131072, 32768, 0}));

TEST_F(PrinterTest, WithoutAPrinterThePageIsFakedAndDialogsSayNoPrinter) {
    VPrinter* p = makeWithoutPrinter();
    EXPECT_FALSE(p->HasValidPrinter());
    EXPECT_EQ(p->fPageWidth, 552);
    EXPECT_EQ(p->fPageHeight, 730);
    EXPECT_EQ(p->fAttributes.resX, 72);
    EXPECT_EQ(p->fHScale, 0x10000);
    EXPECT_EQ(p->GetMeasureDC(), 0u);
    EXPECT_EQ(p->GetSavedPrinterInfo(nullptr), 0);

    EXPECT_FALSE(p->DoPrintDialog());
    EXPECT_EQ(alerts(), 1);
    // The page setup first asks for a device: under the print-to setting the
    // PDF device is chosen at once and the dialog goes ahead on it.
    EXPECT_TRUE(p->DoPageSetupDialog());
    EXPECT_TRUE(p->HasValidPrinter());
    EXPECT_EQ(p->fTargetDevice, kUPrPdfDevice);
    EXPECT_EQ(p->fAttributes.resX, 288);
    EXPECT_EQ(p->fPageWidth, 552);
    EXPECT_NE(p->GetMeasureDC(), 0u);
}

TEST_F(PrinterTest, NoDeviceChosenMeansNoPrinterAlert) {
    unsetenv("VELTRANE_PRINT_TO");
    VPrinter* p = makeWithoutPrinter();
    EXPECT_FALSE(p->DoPageSetupDialog());  // headless: the device list is cancelled
    EXPECT_EQ(alerts(), 1);
    EXPECT_FALSE(p->HasValidPrinter());
}

TEST_F(PrinterTest, ValidationFailureIsRaisedAfterTheAlert) {
    VPrinter* p = make();
    toolkit::testing::setFailureSetting("UPRVALIDATE:4098");
    int16_t raised = 0;
    Protect([&] { p->DoPageSetupDialog(); },
            [&](TryHandler& h) {
                raised = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(raised, ustatus::kPrNoPrinter);
    EXPECT_EQ(alerts(), 1);
}

TEST_F(PrinterTest, ConfirmedDialogsWithTheSamePrinterKeepTheFlag) {
    VPrinter* p = make();
    p->ResetPrinterChanged();
    UId context = p->GetTrueMeasureDC();
    EXPECT_TRUE(p->DoPageSetupDialog());
    EXPECT_TRUE(p->DoPrintDialog());
    EXPECT_FALSE(p->HasPrinterChanged());
    EXPECT_EQ(p->GetTrueMeasureDC(), context);
}

TEST_F(PrinterTest, IdentityComparesDeviceNameColourAndResolution) {
    VPrinter* p = make();
    VPrinter_TestDevChangeRec rec;
    EXPECT_TRUE(VPrinter_CheckForChanged(p, &rec, false));
    EXPECT_TRUE(rec.changed);
    useA4Landscape(p);  // another paper is the same printer
    EXPECT_TRUE(VPrinter_CheckForChanged(p, &rec, true));
    EXPECT_FALSE(rec.changed);
    EXPECT_STREQ(rec.after.name, "PDF file");

    EXPECT_TRUE(VPrinter_CheckForChanged(p, &rec, false));
    usePaper(p, 1000000, 1000000, 0);  // a page so large the resolution drops
    EXPECT_TRUE(VPrinter_CheckForChanged(p, &rec, true));
    EXPECT_TRUE(rec.changed);
    EXPECT_EQ(rec.after.attributes.resX, 144);

    // A half that could not be read leaves the printer changed.
    EXPECT_TRUE(VPrinter_CheckForChanged(p, &rec, false));
    toolkit::testing::setFailureSetting("UPRGETATTRS:4099");
    EXPECT_FALSE(VPrinter_CheckForChanged(p, &rec, true));
    EXPECT_TRUE(rec.changed);

    VPrinter* none = makeWithoutPrinter();
    EXPECT_FALSE(VPrinter_CheckForChanged(none, &rec, false));
}

TEST_F(PrinterTest, CancelledDialogsAnswerFalse) {
    unsetenv("VELTRANE_PRINT_TO");
    VPrinter* p = make();
    EXPECT_FALSE(p->DoPageSetupDialog());
    EXPECT_FALSE(p->DoPrintDialog());
}

TEST_F(PrinterTest, PrintAreaCountsPagesRoundedUp) {
    VPrinter* p = make();
    struct Case {
        int16_t x, y, across, down;
        bool changed;
    };
    const Case cases[] = {
        {1000, 700, 2, 1, true},   // 1,104 x 730
        {1000, 700, 2, 1, false},  // the same again
        {1104, 730, 2, 1, false},  // same pages, same area
        {552, 730, 1, 1, true},
        {553, 731, 2, 2, true},
        {0, 0, 1, 1, true},
        {-5, -5, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->SetPrintArea(tagPOINT{c.x, c.y}), c.changed) << c.x << "x" << c.y;
        EXPECT_EQ(p->fPagesAcross, c.across);
        EXPECT_EQ(p->fPagesDown, c.down);
        tagRECT area;
        p->GetPrintArea(&area);
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        EXPECT_EQ(area.right, c.across * 552);
        EXPECT_EQ(area.bottom, c.down * 730);
    }
}

TEST_F(PrinterTest, PrintAreaChangesWithTheSameCountsWhenThePageChanges) {
    VPrinter* p = make();
    EXPECT_TRUE(p->SetPrintArea(tagPOINT{100, 100}));
    useA4Landscape(p);
    EXPECT_TRUE(p->SetPrintArea(tagPOINT{100, 100}));  // 1 x 1 still, a different area
}

TEST_F(PrinterTest, PageRangeRoundTripsThroughTheSession) {
    VPrinter* p = make();
    p->fPageOffset = 3;
    p->SetPageRange(2, 5);
    EXPECT_EQ(p->fFirstPage, 2);
    EXPECT_EQ(p->fLastPage, 5);
    p->fFirstPage = p->fLastPage = 0;
    ASSERT_TRUE(p->GetPageCountAndRange());
    EXPECT_EQ(p->fCopies, 1);
    EXPECT_EQ(p->fFirstPage, 2);
    EXPECT_EQ(p->fLastPage, 5);
    EXPECT_EQ(p->fPageOffset, 0);
}

TEST_F(PrinterTest, SetPageRangeRaisesAToolkitFailure) {
    VPrinter* p = make();
    toolkit::testing::setFailureSetting("UPRSETATTRS:4099");
    int16_t raised = 0;
    Protect([&] { p->SetPageRange(1, 2); },
            [&](TryHandler& h) {
                raised = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(raised, ustatus::kPrBadSession);
}

TEST_F(PrinterTest, SavedRecordLayout) {
    VPrinter* p = make();
    std::vector<uint8_t> r = savedRecord(p);
    int32_t setupSize = r[76] | (r[77] << 8) | (r[78] << 16) | (r[79] << 24);
    int32_t total = r[2] | (r[3] << 8) | (r[4] << 16) | (r[5] << 24);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(total, setupSize + 82);
    EXPECT_EQ(static_cast<int32_t>(r.size()), total);
    EXPECT_EQ(r[6] | (r[7] << 8), 288);
    EXPECT_EQ(r[8] | (r[9] << 8), 288);
    EXPECT_EQ(r[10], 1);
    EXPECT_EQ(r[11], 9);  // "PDF file" and its terminator
    EXPECT_STREQ(reinterpret_cast<const char*>(&r[12]), "PDF file");
    EXPECT_EQ(std::memcmp(&r[80], "VLTP", 4), 0);
    // The two bytes after the setup data are counted but not written.
    EXPECT_EQ(r[r.size() - 1], 0);
    EXPECT_EQ(r[r.size() - 2], 0);
}

TEST_F(PrinterTest, SavedRecordCarriesThePageSetupToAnotherPrinter) {
    VPrinter* from = make();
    useA4Landscape(from);
    std::vector<uint8_t> record = savedRecord(from);

    VPrinter* to = make();
    ASSERT_TRUE(to->HasPrinterChanged());
    UId session = to->fSession;
    UId oldContext = to->GetTrueMeasureDC();
    to->SetSavedPrinterInfo(record.data(), static_cast<int32_t>(record.size()));
    EXPECT_FALSE(to->HasPrinterChanged());
    EXPECT_EQ(to->fSession, session);
    // The measuring context is made afresh for the setup, the old one released.
    EXPECT_FALSE(isOpen(oldContext));
    EXPECT_TRUE(isOpen(to->GetTrueMeasureDC()));
    EXPECT_EQ(to->fPageWidth, 842 - 60);
    EXPECT_EQ(to->fPageHeight, 595 - 62);
    EXPECT_EQ(to->GetMeasureDC(), to->GetTrueMeasureDC());
    EXPECT_NE(to->GetTrueMeasureDC(), 0u);
}

TEST_F(PrinterTest, SavedRecordWithRoomToSpareIsTaken) {
    // A record read back from a document comes in a block that may be larger.
    VPrinter* from = make();
    std::vector<uint8_t> record = savedRecord(from);
    record.resize(record.size() + 30, 0);
    VPrinter* to = make();
    to->SetSavedPrinterInfo(record.data(), static_cast<int32_t>(record.size()));
    EXPECT_FALSE(to->HasPrinterChanged());
}

// A record of another version, or marked absent, only sets the flag; the
// session and its setup stay as they are.
TEST_F(PrinterTest, OtherVersionOrAbsentRecordOnlyMarksThePrinterChanged) {
    for (int which = 0; which < 2; ++which) {
        VPrinter* from = make();
        std::vector<uint8_t> record = savedRecord(from);
        if (which == 0) record[1] = 2;
        else record[0] = 0;
        VPrinter* to = make();
        useA4Landscape(to);
        to->ResetPrinterChanged();
        UId session = to->fSession;
        to->SetSavedPrinterInfo(record.data(), static_cast<int32_t>(record.size()));
        EXPECT_TRUE(to->HasPrinterChanged()) << which;
        EXPECT_EQ(to->fSession, session) << which;
        EXPECT_EQ(to->fPageWidth, 842 - 60) << which;
    }
}

// A damaged or foreign record, or one from another printer, leaves a fresh
// session with the device's own setup and the flag set.
TEST_F(PrinterTest, DamagedOrForeignRecordsGiveAFreshSession) {
    VPrinter* from = make();
    const std::vector<uint8_t> good = savedRecord(from);
    auto with = [&](auto change) {
        std::vector<uint8_t> r = good;
        change(r);
        return r;
    };
    auto put32 = [](std::vector<uint8_t>& r, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t size;  // -1: the bytes' own size
    };
    const std::vector<Case> cases = {
        {"one byte", {1}, -1},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 79), -1},
        {"setup data cut short", std::vector<uint8_t>(good.begin(), good.end() - 20), -1},
        {"size given smaller than the record", good, 90},
        {"setup size past the end", with([&](auto& r) { put32(r, 76, 0x7FFFFFF0); }), -1},
        {"negative setup size", with([&](auto& r) { put32(r, 76, -4); }), -1},
        {"zero setup size", with([&](auto& r) { put32(r, 76, 0); put32(r, 2, 82); }), -1},
        {"total size disagrees", with([&](auto& r) { put32(r, 2, 1000); }), -1},
        {"name length zero", with([](auto& r) { r[11] = 0; }), -1},
        {"name length past its field", with([](auto& r) { r[11] = 65; }), -1},
        {"name not terminated", with([](auto& r) { std::memset(&r[12], 'A', 64); r[11] = 64; }), -1},
        {"name length wrong", with([](auto& r) { r[11] = 4; }), -1},
        {"foreign setup data", with([](auto& r) { std::memcpy(&r[80], "DEVM", 4); }), -1},
        {"another printer's name", with([](auto& r) { std::strcpy(reinterpret_cast<char*>(&r[12]), "Laser"); r[11] = 6; }), -1},
        {"another resolution", with([](auto& r) { r[6] = 44; r[7] = 1; }), -1},
        {"monochrome", with([](auto& r) { r[10] = 0; }), -1},
    };
    for (const Case& c : cases) {
        VPrinter* to = make();
        useA4Landscape(to);
        to->ResetPrinterChanged();
        UId session = to->fSession;
        int32_t size = c.size < 0 ? static_cast<int32_t>(c.bytes.size()) : c.size;
        // Copy into storage of exactly that size, so a read past it is caught.
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(size, c.bytes.size()));
        to->SetSavedPrinterInfo(exact.data(), size);
        EXPECT_TRUE(to->HasPrinterChanged()) << c.what;
        EXPECT_TRUE(to->HasValidPrinter()) << c.what;
        EXPECT_NE(to->fSession, session) << c.what;
        EXPECT_EQ(to->fPageWidth, 552) << c.what;  // the device's own Letter page again
        EXPECT_EQ(to->fPageHeight, 730) << c.what;
        EXPECT_EQ(to->GetMeasureDC(), to->GetTrueMeasureDC()) << c.what;
    }
}

TEST_F(PrinterTest, NullRecordGivesAFreshSession) {
    VPrinter* p = make();
    p->ResetPrinterChanged();
    p->SetSavedPrinterInfo(nullptr, 0);
    EXPECT_TRUE(p->HasPrinterChanged());
    EXPECT_TRUE(p->HasValidPrinter());
}

TEST_F(PrinterTest, WithoutASessionSavedRecordsAreIgnored) {
    VPrinter* p = makeWithoutPrinter();
    p->ResetPrinterChanged();
    uint8_t record[100] = {1, 2};
    p->SetSavedPrinterInfo(record, sizeof record);
    EXPECT_FALSE(p->HasPrinterChanged());
    EXPECT_FALSE(p->HasValidPrinter());
}

TEST_F(PrinterTest, ScreenMeasuringContextIsSharedUntilTheLastClose) {
    VPrinter* p = make(kMeasureScreen);
    UId first = p->OpenMeasureDC(0, 0);
    UId second = p->OpenMeasureDC(0, 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(p->GetMeasureDC(), first);
    EXPECT_EQ(coordsOf(first).mode, 2);
    EXPECT_EQ(coordsOf(first).hScale, 4 * 65536);  // the printer's scale
    EXPECT_EQ(coordsOf(first).vScale, 4 * 65536);

    EXPECT_FALSE(p->CloseMeasureDC(0, 0));  // nothing to close
    EXPECT_TRUE(p->CloseMeasureDC(0, first));
    EXPECT_TRUE(isOpen(first));
    EXPECT_EQ(p->GetMeasureDC(), first);
    EXPECT_TRUE(p->CloseMeasureDC(0, second));
    EXPECT_FALSE(isOpen(first));
    EXPECT_EQ(p->GetMeasureDC(), 0u);
    // An extra close does not reach a context opened again later.
    EXPECT_TRUE(p->CloseMeasureDC(0, first));
    UId again = p->OpenMeasureDC(0, 0);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, first);
    EXPECT_TRUE(p->CloseMeasureDC(0, again));
    EXPECT_FALSE(isOpen(again));
}

TEST_F(PrinterTest, PrinterAndNoMeasuringModes) {
    VPrinter* printer = make(kMeasurePrinter);
    EXPECT_EQ(printer->OpenMeasureDC(0, 0), printer->GetTrueMeasureDC());
    EXPECT_NE(printer->GetTrueMeasureDC(), 0u);
    EXPECT_TRUE(printer->CloseMeasureDC(0, printer->GetTrueMeasureDC()));
    EXPECT_EQ(printer->GetMeasureDC(), printer->GetTrueMeasureDC());

    VPrinter* none = make(kMeasureNone);
    EXPECT_EQ(none->OpenMeasureDC(0, 0), 0u);
    EXPECT_TRUE(none->CloseMeasureDC(0, 1));
}

TEST_F(PrinterTest, MeasuringContextFollowsTheTrueOneOnlyWhenItWasIt) {
    VPrinter* p = new VPrinter;
    printers_.push_back(p);
    p->fTrueMeasureDC = 10;
    p->fMeasureDC = 10;
    p->SetTrueMeasureDC(20);
    EXPECT_EQ(p->GetMeasureDC(), 20u);
    p->SetMeasureDC(30);
    p->SetTrueMeasureDC(40);
    EXPECT_EQ(p->GetMeasureDC(), 30u);
    EXPECT_EQ(p->GetTrueMeasureDC(), 40u);
    p->MakeMeasureDC();
    EXPECT_EQ(p->GetMeasureDC(), 0u);
    p->fTrueMeasureDC = 0;  // not ours to release
    p->fMeasureDC = 0;
}

TEST_F(PrinterTest, ClosingTheSessionReleasesThePrinterContext) {
    VPrinter* p = make();
    UId context = p->GetTrueMeasureDC();
    ASSERT_TRUE(isOpen(context));
    p->CloseSession();
    EXPECT_FALSE(isOpen(context));
    EXPECT_EQ(p->GetMeasureDC(), 0u);
    EXPECT_EQ(p->GetTrueMeasureDC(), 0u);
    EXPECT_FALSE(p->HasValidPrinter());
    p->CloseSession();  // harmless twice
}

TEST_F(PrinterTest, ChangingDeviceOpensANewSession) {
    VPrinter* p = make();
    UId session = p->fSession;
    p->SetTargetDevice(kUPrDefaultDevice);  // unchanged: nothing happens
    EXPECT_EQ(p->fSession, session);
    p->SetTargetDevice(kUPrPdfDevice);
    EXPECT_NE(p->fSession, session);
    EXPECT_TRUE(p->HasValidPrinter());
    p->SetTargetDevice(0x1000FFFF);  // no such device
    EXPECT_FALSE(p->HasValidPrinter());
    EXPECT_EQ(p->fPageWidth, 552);
    EXPECT_EQ(p->fAttributes.resX, 72);
}

}  // namespace

