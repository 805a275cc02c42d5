#include "platform/toolkit/Printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/SeamFiles.h"

namespace fs = std::filesystem;

namespace {

// What pdfinfo says of a file: its page count and the first page's size.
struct PdfInfo {
    int pages = -1;
    std::string pageSize;
};

PdfInfo pdfInfo(const fs::path& file) {
    PdfInfo info;
    std::string command = "pdfinfo '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return info;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (text.rfind("Pages:", 0) == 0) info.pages = std::atoi(text.c_str() + 6);
        if (text.rfind("Page size:", 0) == 0) {
            info.pageSize = text.substr(10);
            info.pageSize.erase(0, info.pageSize.find_first_not_of(' '));
            info.pageSize.erase(info.pageSize.find_last_not_of("\r\n") + 1);
        }
    }
    pclose(pipe);
    return info;
}

// A session on the PDF device in a scratch folder that is also the working
// directory, with no print-to setting unless a test sets one.
class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-print-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        oldCwd_ = fs::current_path();
        fs::current_path(dir_);
        unsetenv("VELTRANE_PRINT_TO");
        unsetenv("VELTRANE_SCRIPT");
        session_ = UPROPEN(c_, kUPrPdfDevice, 0);
        ASSERT_NE(session_, 0u);
        ASSERT_EQ(c_.code, 0);
    }
    void TearDown() override {
        if (session_) UPRCLOSE(c_, session_);
        unsetenv("VELTRANE_PRINT_TO");
        fs::current_path(oldCwd_);
        fs::remove_all(dir_);
    }

    UPrAttrs attrs(uint32_t mask = kUPrRange | kUPrIdentityAll) {
        UPrAttrs a;
        a.nameBuffer = name_;
        EXPECT_TRUE(UPRGETATTRS(c_, session_, &a, mask));
        return a;
    }

    // The bytes of the session's saved setup.
    std::vector<unsigned char> saved() {
        UId block = UPRSAVE(c_, session_);
        EXPECT_NE(block, 0u);
        uint32_t size = UMEMGETSIZE(c_, block);
        auto* p = static_cast<unsigned char*>(UMEMLOCK(c_, block));
        std::vector<unsigned char> bytes(p, p + size);
        UMEMUNLOCK(c_, block);
        UMEMFREE(c_, block);
        return bytes;
    }

    // Restores bytes as a saved setup; the block holds exactly these bytes
    // (rounded up by the memory component with zeros).
    bool restore(const std::vector<unsigned char>& bytes) {
        UId block = UMEMALLOC(c_, 0x100, static_cast<uint32_t>(bytes.size()));
        auto* p = static_cast<unsigned char*>(UMEMLOCK(c_, block));
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        UMEMUNLOCK(c_, block);
        bool ok = UPRRESTORE(c_, session_, block);
        Client other;
        UMEMFREE(other, block);
        return ok;
    }

    // Prints a document of the given number of pages.
    bool printPages(int pages, const char* name = "Chart") {
        UId graf = UPRSTARTDOC(c_, session_, name, 0, 4);
        if (!graf) return false;
        for (int i = 0; i < pages; ++i) {
            URect band{};
            if (!UPRSTARTPAGE(c_, session_, &band)) return false;
            if (!UPRYIELD(c_, session_, 0)) return false;
            if (UPRNEXTBAND(c_, session_, &band)) return false;
            if (!UPRENDPAGE(c_, session_)) return false;
        }
        return UPRENDDOC(c_, session_);
    }

    std::vector<std::string> filesInDir() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    Client c_;
    UId session_ = 0;
    char name_[kUPrNameSize] = {};
    fs::path dir_, oldCwd_;
};

// The saved setup without its paper id, which names the paper the sizes give.
std::vector<unsigned char> withoutPaperId(std::vector<unsigned char> b) {
    if (b.size() >= 74) b.erase(b.begin() + 72, b.begin() + 74);
    return b;
}

// Little-endian fields of the saved setup.
void put32(std::vector<unsigned char>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
void put16(std::vector<unsigned char>& b, size_t at, int v) {
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

TEST_F(PrintingTest, PdfDeviceIsLetterAt288DotsWithItsPrintableInset) {
    UPrAttrs a = attrs();
    EXPECT_EQ(a.copies, 1);
    EXPECT_EQ(a.firstPage, 1);
    EXPECT_EQ(a.lastPage, 0);
    EXPECT_EQ(a.scalePercent, 100);
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.device, kUPrPdfDevice);
    EXPECT_STREQ(name_, "PDF file");
    EXPECT_EQ(a.resX, 288);
    EXPECT_EQ(a.resY, 288);
    EXPECT_EQ(a.paperWidth, 612 * 4);
    EXPECT_EQ(a.paperHeight, 792 * 4);
    EXPECT_EQ(a.printable.left, 0);
    EXPECT_EQ(a.printable.top, 0);
    EXPECT_EQ(a.printable.right, 552 * 4);
    EXPECT_EQ(a.printable.bottom, 730 * 4);
}

TEST_F(PrintingTest, MaskSelectsTheFieldsWritten) {
    UPrAttrs a;
    a.copies = -7;
    a.resX = -7;
    a.paperWidth = -7;
    a.nameBuffer = name_;
    std::strcpy(name_, "untouched");
    ASSERT_TRUE(UPRGETATTRS(c_, session_, &a, kUPrResolution));
    EXPECT_EQ(a.resX, 288);
    EXPECT_EQ(a.copies, -7);
    EXPECT_EQ(a.paperWidth, -7);
    EXPECT_STREQ(name_, "untouched");
}

TEST_F(PrintingTest, DefaultDeviceIsThePdfDeviceWhenPrintingToAFile) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    UId s = UPROPEN(c_, kUPrDefaultDevice, 0);
    ASSERT_NE(s, 0u);
    UPrAttrs a;
    ASSERT_TRUE(UPRGETATTRS(c_, s, &a, kUPrIdentity));
    EXPECT_EQ(a.device, kUPrPdfDevice);
    UPRCLOSE(c_, s);
    EXPECT_EQ(c_.code, 0);
}

// Paper, orientation and margins given through a saved setup, and the device
// geometry that results.
struct PaperCase {
    const char* what;
    int32_t width, height;  // points x 100
    uint8_t landscape;
    int32_t left, top, right, bottom;  // points x 100
    int16_t res, paperW, paperH, printW, printH;
};

class PaperGeometry : public PrintingTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperGeometry, DeviceUnitsFollowPaperOrientationAndMargins) {
    const PaperCase& p = GetParam();
    std::vector<unsigned char> blob = saved();
    put32(blob, 74, p.width);
    put32(blob, 78, p.height);
    blob[82] = p.landscape;
    put32(blob, 87, p.left);
    put32(blob, 91, p.top);
    put32(blob, 95, p.right);
    put32(blob, 99, p.bottom);
    ASSERT_TRUE(restore(blob)) << p.what << " status " << c_.code;
    UPrAttrs a = attrs();
    EXPECT_EQ(a.resX, p.res) << p.what;
    EXPECT_EQ(a.resY, p.res) << p.what;
    EXPECT_EQ(a.paperWidth, p.paperW) << p.what;
    EXPECT_EQ(a.paperHeight, p.paperH) << p.what;
    EXPECT_EQ(a.printable.right, p.printW) << p.what;
    EXPECT_EQ(a.printable.bottom, p.printH) << p.what;
    EXPECT_EQ(a.printable.left, 0);
    EXPECT_EQ(a.printable.top, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, PaperGeometry,
    ::testing::Values(
        PaperCase{"letter", 61200, 79200, 0, 3000, 3100, 3000, 3100, 288, 2448, 3168, 2208, 2920},
        PaperCase{"letter landscape", 61200, 79200, 1, 3000, 3100, 3000, 3100, 288, 3168, 2448, 2928, 2200},
        PaperCase{"A4 no margins", 59500, 84200, 0, 0, 0, 0, 0, 288, 2380, 3368, 2380, 3368},
        PaperCase{"legal, one inch", 61200, 100800, 0, 7200, 7200, 7200, 7200, 288, 2448, 4032, 1872, 3456},
        // 10,000 points do not fit 16-bit device units at 288 or 144... at 144 they do.
        PaperCase{"banner", 1000000, 1000000, 0, 0, 0, 0, 0, 144, 20000, 20000, 20000, 20000}),
    [](const ::testing::TestParamInfo<PaperCase>& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(PrintingTest, SavedSetupRoundTripsPaperOrientationAndMargins) {
    std::vector<unsigned char> letter = saved();
    ASSERT_GE(letter.size(), 103u);
    EXPECT_EQ(std::memcmp(letter.data(), "VLTP", 4), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(letter.data() + 8), "PDF file");

    std::vector<unsigned char> changed = letter;
    put32(changed, 74, 59500);
    put32(changed, 78, 84200);
    changed[82] = 1;
    put32(changed, 87, 1000);
    ASSERT_TRUE(restore(changed));
    // A4 landscape with a 10-point left margin, kept exactly.
    EXPECT_EQ(withoutPaperId(saved()), withoutPaperId(changed));
    ASSERT_TRUE(restore(letter));
    EXPECT_EQ(saved(), letter);
}

TEST_F(PrintingTest, SavedSetupNeverChangesTheDevice) {
    std::vector<unsigned char> blob = saved();
    std::memset(blob.data() + 8, 0, 64);
    std::strcpy(reinterpret_cast<char*>(blob.data() + 8), "/dev/lp0");
    ASSERT_TRUE(restore(blob));
    attrs();
    EXPECT_STREQ(name_, "PDF file");
}

// Every damaged or foreign setup is refused with 4100 and changes nothing.
TEST_F(PrintingTest, DamagedOrForeignSetupsAreRefusedAndChangeNothing) {
    const std::vector<unsigned char> good = saved();
    struct Damage {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    auto with = [&](auto change) {
        std::vector<unsigned char> b = good;
        change(b);
        return b;
    };
    const std::vector<Damage> cases = {
        {"empty", {}},
        {"only the magic", {'V', 'L', 'T', 'P'}},
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + 90)},
        {"foreign magic", with([](auto& b) { b[0] = 'X'; })},
        {"version 2", with([](auto& b) { put16(b, 4, 2); })},
        {"version 0", with([](auto& b) { put16(b, 4, 0); })},
        {"size larger than the block", with([](auto& b) { put16(b, 6, 0xFFFF); })},
        {"size smaller than the layout", with([](auto& b) { put16(b, 6, 20); })},
        {"zero width", with([](auto& b) { put32(b, 74, 0); })},
        {"negative height", with([](auto& b) { put32(b, 78, -79200); })},
        {"absurd width", with([](auto& b) { put32(b, 74, 0x7FFFFFFF); })},
        {"orientation 2", with([](auto& b) { b[82] = 2; })},
        {"negative margin", with([](auto& b) { put32(b, 91, -100); })},
        {"margins wider than the paper", with([](auto& b) { put32(b, 87, 40000); put32(b, 95, 40000); })},
        {"margins taller than the paper", with([](auto& b) { put32(b, 91, 79200); })},
    };
    // Start from something other than the device's own setup, to see it kept.
    std::vector<unsigned char> a4 = with([](auto& b) { put32(b, 74, 59500); put32(b, 78, 84200); });
    ASSERT_TRUE(restore(a4));
    for (const Damage& d : cases) {
        EXPECT_FALSE(restore(d.bytes)) << d.what;
        EXPECT_EQ(c_.code, ustatus::kPrBadSetup) << d.what;
        EXPECT_EQ(c_.component, ucomp::Printing) << d.what;
        EXPECT_EQ(withoutPaperId(saved()), withoutPaperId(a4)) << d.what;
    }
}

TEST_F(PrintingTest, RestoreOfAStaleBlockFailsCleanly) {
    UId block = UPRSAVE(c_, session_);
    UMEMFREE(c_, block);
    EXPECT_FALSE(UPRRESTORE(c_, session_, block));
    EXPECT_NE(c_.code, 0);
}

TEST_F(PrintingTest, PrintToFileWritesEachJobToItsNumberedFile) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "job-%n.pdf").c_str(), 1);
    ASSERT_TRUE(printPages(3)) << c_.code;
    ASSERT_TRUE(printPages(1)) << c_.code;
    std::vector<std::string> files = filesInDir();
    ASSERT_EQ(files.size(), 2u);  // no temporary files left behind
    // Job numbers count every document of the run, so they may have any
    // number of digits here: the files are taken in job order.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::atoi(a.c_str() + 4) < std::atoi(b.c_str() + 4);
    });
    PdfInfo first = pdfInfo(dir_ / files[0]);
    PdfInfo second = pdfInfo(dir_ / files[1]);
    EXPECT_EQ(first.pages, 3);
    EXPECT_EQ(second.pages, 1);
    EXPECT_EQ(first.pageSize.rfind("612 x 792 pts", 0), 0u) << first.pageSize;
    int n1 = std::atoi(files[0].c_str() + 4), n2 = std::atoi(files[1].c_str() + 4);
    EXPECT_EQ(n2, n1 + 1);
}

// A grey page of the PDF rendered by pdftoppm at 18 dots per inch.
struct Rendered {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    int at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

Rendered renderPage(const fs::path& pdf, int page, const fs::path& folder) {
    Rendered r;
    fs::path stem = folder / "render";
    std::string command = "pdftoppm -r 18 -gray -singlefile -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + pdf.string() + "' '" + stem.string() + "'";
    if (std::system(command.c_str()) != 0) return r;
    FILE* f = std::fopen((stem.string() + ".pgm").c_str(), "rb");
    if (!f) return r;
    int maxval = 0;
    if (std::fscanf(f, "P5 %d %d %d", &r.width, &r.height, &maxval) == 3 && std::fgetc(f) != EOF) {
        r.grey.resize(static_cast<size_t>(r.width) * r.height);
        if (std::fread(r.grey.data(), 1, r.grey.size(), f) != r.grey.size()) r.grey.clear();
    }
    std::fclose(f);
    fs::remove(stem.string() + ".pgm");
    return r;
}

TEST_F(PrintingTest, DrawingOnThePrintGrafReachesItsPageOnly) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "drawn.pdf").c_str(), 1);
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 4);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    // The top-left quarter of the printable area, in device units.
    URect quarter{0, 0, static_cast<int16_t>(band.right / 2), static_cast<int16_t>(band.bottom / 2)};
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &quarter, 32));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));
    // The graf went with its document.
    EXPECT_FALSE(UGRAFDRAWRECT(c_, graf, &quarter, 32));
    EXPECT_EQ(c_.code, ustatus::kGrafBadId);

    fs::path scratch = dir_ / "scratch";
    fs::create_directory(scratch);
    Rendered first = renderPage(dir_ / "drawn.pdf", 1, scratch);
    Rendered second = renderPage(dir_ / "drawn.pdf", 2, scratch);
    ASSERT_EQ(first.width, 153);  // 8.5 inches at 18 dots
    ASSERT_EQ(first.height, 198);
    ASSERT_EQ(second.width, 153);
    // The printable area starts 30 and 31 points in (7.5 and 7.75 dots).
    EXPECT_GT(first.at(3, 3), 200);     // the margin stays white
    EXPECT_LT(first.at(30, 40), 60);    // inside the quarter
    EXPECT_LT(first.at(9, 10), 60);     // near the printable area's corner
    EXPECT_GT(first.at(100, 150), 200); // outside the quarter
    EXPECT_GT(second.at(30, 40), 200);  // a fresh page
}

// The page keeps the clip it was last given from one shape to the next: a
// clip changed between two shapes, and one carried onto a new page, must
// still hold.
TEST_F(PrintingTest, ClipsChangedBetweenShapesAndCarriedOntoANewPageHold) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "clips.pdf").c_str(), 1);
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 4);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    const int16_t midX = static_cast<int16_t>(band.right / 2), midY = static_cast<int16_t>(band.bottom / 2);
    const URect left{0, 0, midX, band.bottom}, lowRight{midX, midY, band.right, band.bottom};
    ASSERT_TRUE(UGRAFSETCLIPRECT(c_, graf, &left));
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &band, 32));
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &band, 32));
    ASSERT_TRUE(UGRAFSETCLIPRECT(c_, graf, &lowRight));
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &band, 32));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &band, 32));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));

    fs::path scratch = dir_ / "scratch";
    fs::create_directory(scratch);
    Rendered first = renderPage(dir_ / "clips.pdf", 1, scratch);
    Rendered second = renderPage(dir_ / "clips.pdf", 2, scratch);
    ASSERT_EQ(first.width, 153);
    ASSERT_EQ(second.width, 153);
    // The printable area starts 7.5 dots in and 7.75 down and is about 138
    // by 182 dots: its quarters' middles.
    const int x1 = 8 + 35, x2 = 8 + 103, y1 = 8 + 45, y2 = 8 + 136;
    EXPECT_LT(first.at(x1, y1), 60);
    EXPECT_LT(first.at(x1, y2), 60);
    EXPECT_GT(first.at(x2, y1), 200);
    EXPECT_LT(first.at(x2, y2), 60);
    EXPECT_GT(second.at(x1, y1), 200);
    EXPECT_GT(second.at(x1, y2), 200);
    EXPECT_GT(second.at(x2, y1), 200);
    EXPECT_LT(second.at(x2, y2), 60);
}

// What a command prints on its standard output.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST_F(PrintingTest, PrintedPageHoldsVectorShapesAndRealText) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "vector.pdf").c_str(), 1);
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 4);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    // Points on the page, as the drawing print job sets it up.
    UGrafCoords points{2, 4 * 65536, 4 * 65536};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Coords, 7, &points));
    uint16_t rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = static_cast<uint16_t>(((r % 2) ? 0xAA : 0x55) * 0x0101);
    UId brush = UGRAFCREATEMONOPATTERN(c_, 8, 8, rows, 0, 4);
    ASSERT_NE(brush, 0u);
    UGrafFill fill{ugrafstyle::Pattern, 0, ugrafmode::Copy, UGrafColor{0xDD, 0x08, 0x06, 0}, brush};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Fill, 0x1D, &fill));
    UGrafPen pen{ugrafstyle::Solid, 0, ugrafmode::Copy, UGrafColor{0, 0, 0xD4, 0}, 0, 2};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Pen, 0x2F, &pen));
    URect box{36, 36, 216, 126};
    ASSERT_TRUE(UGRAFDRAWROUNDRECT(c_, graf, &box, 24, 24, uverb::PaintFrame));
    URect oval{252, 36, 396, 126};
    ASSERT_TRUE(UGRAFDRAWELLIPSE(c_, graf, &oval, uverb::Frame));
    UGRAFMOVETO(c_, graf, 36, 180);
    UGRAFDRAWLINETO(c_, graf, 396, 180, 0);
    UFontDesc desc{"Arial", kUFontSizeInPoints | 12, 400, 0};
    UId font = UFONTCREATE(c_, 4, graf, &desc, 0x90102);
    ASSERT_NE(font, 0u);
    UGrafText text{4, 2, UGrafColor{0, 0, 0, 0}, font, 0, 0};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Text, 0xF, &text));
    UGRAFMOVETO(c_, graf, 54, 90);
    const char* words = "Start of the process";
    ASSERT_TRUE(UGRAFDRAWTEXT(c_, graf, words, static_cast<int32_t>(std::strlen(words)), 0));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));
    UFONTRELEASE(c_, font);
    UGRAFRELEASE(c_, brush);

    const std::string pdf = (dir_ / "vector.pdf").string();
    EXPECT_NE(commandOutput("pdftotext '" + pdf + "' - 2>/dev/null").find("Start of the process"), std::string::npos);
    // pdfimages lists every image with its size; a page drawn as one picture
    // would show as an image hundreds of pixels wide.
    const std::string images = commandOutput("pdfimages -list '" + pdf + "' 2>/dev/null");
    ASSERT_NE(images.find("page"), std::string::npos) << images;  // the listing's heading
    std::istringstream lines(images);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int page = 0, num = 0, w = 0, h = 0;
        std::string type;
        fields >> page >> num >> type >> w >> h;
        EXPECT_LT(w, 100) << line;
        EXPECT_LT(h, 100) << line;
    }
    // The shapes are there: the rounded rectangle's pattern and outline darken the page.
    fs::path scratch = dir_ / "scratch";
    fs::create_directory(scratch);
    Rendered page = renderPage(dir_ / "vector.pdf", 1, scratch);
    ASSERT_EQ(page.width, 153);
    EXPECT_LT(page.at(8 + 12, 8 + 14), 200);   // inside the rounded rectangle
    EXPECT_GT(page.at(8 + 80, 8 + 14), 200);   // inside the ellipse, left unfilled
}

// A frame with curves is printed as the ring between two outlines, curves
// kept: flattened into short segments, a page of ovals ran to megabytes.
TEST_F(PrintingTest, FramedCurvesPrintAsCurves) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "ovals.pdf").c_str(), 1);
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 4);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    UGrafCoords points{2, 4 * 65536, 4 * 65536};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Coords, 7, &points));
    UGrafPen pen{ugrafstyle::Solid, 0, ugrafmode::Copy, UGrafColor{0, 0, 0, 0}, 0, 8};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Pen, 0x2F, &pen));
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            URect box{static_cast<int16_t>(36 + column * 52), static_cast<int16_t>(36 + row * 68),
                      static_cast<int16_t>(80 + column * 52), static_cast<int16_t>(96 + row * 68)};
            if ((row + column) % 2) ASSERT_TRUE(UGRAFDRAWELLIPSE(c_, graf, &box, uverb::Frame));
            else ASSERT_TRUE(UGRAFDRAWROUNDRECT(c_, graf, &box, 10, 10, uverb::Frame));
        }
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));

    EXPECT_LT(fs::file_size(dir_ / "ovals.pdf"), 40'000u);  // 10 KB as curves, 158 KB flattened
    fs::path scratch = dir_ / "scratch";
    fs::create_directory(scratch);
    Rendered page = renderPage(dir_ / "ovals.pdf", 1, scratch);
    ASSERT_EQ(page.width, 153);
    // The first ellipse (row 0, column 1): its outline is drawn, its middle left white.
    EXPECT_LT(page.at(30, 24), 200);  // its left edge
    EXPECT_GT(page.at(35, 24), 200);  // its middle
}

// A dotted pen frames a rectangle dotted on the page as on screen: read at
// the device's own resolution, its top side alternates pixel by pixel.
TEST_F(PrintingTest, DottedFramesPrintDotted) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "dotted.pdf").c_str(), 1);
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 4);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    UGrafPen pen{ugrafstyle::Styled, 2, ugrafmode::Copy, UGrafColor{0, 0, 0, 0}, 0, 1};
    ASSERT_TRUE(UGRAFSETATTRS(c_, graf, 0, ugrafattr::Pen, 0x2F, &pen));
    URect box{40, 40, 100, 80};
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf, &box, uverb::Frame));
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));

    const fs::path stem = dir_ / "dotted";
    const std::string command = "pdftoppm -r 288 -aa no -aaVector no -gray -singlefile -x 100 -y 100 -W 200 -H 200 '" +
                                (dir_ / "dotted.pdf").string() + "' '" + stem.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    FILE* f = std::fopen((stem.string() + ".pgm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0, maxval = 0;
    ASSERT_EQ(std::fscanf(f, "P5 %d %d %d", &w, &h, &maxval), 3);
    std::fgetc(f);
    std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
    ASSERT_EQ(std::fread(grey.data(), 1, grey.size(), f), grey.size());
    std::fclose(f);
    // The frame's top row is the first row with ink.
    int top = -1, left = w, right = -1;
    for (int y = 0; y < h && top < 0; ++y)
        for (int x = 0; x < w; ++x)
            if (grey[static_cast<size_t>(y) * w + x] < 128) {
                top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(top, 0) << "nothing printed";
    std::string row;
    for (int x = left; x <= right; ++x) row += grey[static_cast<size_t>(top) * w + x] < 128 ? '#' : '.';
    EXPECT_EQ(row.size(), 59u) << row;  // 60 dots wide, ending on a dot
    EXPECT_EQ(row.find("##"), std::string::npos) << row;
    EXPECT_EQ(row.find(".."), std::string::npos) << row;
}

TEST_F(PrintingTest, PageSizeOfThePdfFollowsTheSetup) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "a4.pdf").c_str(), 1);
    std::vector<unsigned char> blob = saved();
    put32(blob, 74, 59500);
    put32(blob, 78, 84200);
    blob[82] = 1;
    ASSERT_TRUE(restore(blob));
    ASSERT_TRUE(printPages(2));
    PdfInfo info = pdfInfo(dir_ / "a4.pdf");
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(info.pageSize.rfind("842 x 595 pts", 0), 0u) << info.pageSize;
}

TEST_F(PrintingTest, WithoutASettingTheJobNameNamesTheFile) {
    ASSERT_TRUE(printPages(1, "Flow/chart"));
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"Flow_chart.pdf"});
    EXPECT_EQ(pdfInfo(dir_ / "Flow_chart.pdf").pages, 1);
}

TEST_F(PrintingTest, AbortRightAfterTheEndDeletesTheFinishedFile) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    ASSERT_TRUE(printPages(1));
    ASSERT_TRUE(fs::exists(dir_ / "out.pdf"));
    EXPECT_TRUE(UPRABORTDOC(c_, session_));
    EXPECT_FALSE(fs::exists(dir_ / "out.pdf"));
    EXPECT_TRUE(UPRABORTDOC(c_, session_));  // harmless now
    EXPECT_EQ(c_.code, 0);
}

TEST_F(PrintingTest, AnAbortedOrClosedDocumentLeavesNoFile) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_TRUE(UPRABORTDOC(c_, session_));
    EXPECT_TRUE(filesInDir().empty());

    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    UPRCLOSE(c_, session_);
    session_ = 0;
    EXPECT_EQ(c_.code, 0);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(PrintingTest, CancelInThePrintingBoxStopsAndDiscardsTheDocument) {
    UId graf = UPRSTARTDOC(c_, session_, "Chart", 0, 0);
    ASSERT_NE(graf, 0u);
    URect band;
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_TRUE(UPRYIELD(c_, session_, 0));
    EXPECT_EQ(toolkit::testing::pressPrintCancel(), 1);
    EXPECT_FALSE(UPRYIELD(c_, session_, 0));
    EXPECT_EQ(c_.code, ustatus::kPrUserStop);
    EXPECT_TRUE(UPRENDPAGE(c_, session_));
    EXPECT_TRUE(UPRENDDOC(c_, session_));
    EXPECT_TRUE(filesInDir().empty());
    EXPECT_EQ(toolkit::testing::pressPrintCancel(), 0);  // the box went with the document
}

TEST_F(PrintingTest, NoPrintingBoxWithoutItsFlagOrWhenPrintingToAFile) {
    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    EXPECT_EQ(toolkit::testing::pressPrintCancel(), 0);
    UPRABORTDOC(c_, session_);
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 0), 0u);
    EXPECT_EQ(toolkit::testing::pressPrintCancel(), 0);
    UPRABORTDOC(c_, session_);
}

TEST_F(PrintingTest, ADocumentWithoutPagesWritesNothing) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    ASSERT_TRUE(printPages(0));
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(PrintingTest, BandIsThePrintableAreaInDeviceUnits) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    URect band{-1, -1, -1, -1};
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_EQ(band.left, 0);
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.right, 2208);
    EXPECT_EQ(band.bottom, 2920);
    EXPECT_FALSE(UPRNEXTBAND(c_, session_, &band));
    EXPECT_EQ(c_.code, 0);
    EXPECT_TRUE(UPRENDPAGE(c_, session_));
    EXPECT_TRUE(UPRENDDOC(c_, session_));
}

TEST_F(PrintingTest, UnwritableOutputFailsWith4101) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "missing" / "out.pdf").c_str(), 1);
    EXPECT_EQ(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    EXPECT_EQ(c_.code, ustatus::kPrCannotWrite);
    // The session is still usable.
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    EXPECT_TRUE(printPages(1));
}

// Calls out of order fail with their status and leave the document alone.
TEST_F(PrintingTest, CallsOutOfOrderFailWithTheirStatus) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    URect band;
    EXPECT_FALSE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
    EXPECT_FALSE(UPRENDPAGE(c_, session_));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
    EXPECT_FALSE(UPRENDDOC(c_, session_));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);

    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    EXPECT_EQ(UPRSTARTDOC(c_, session_, "Again", 0, 4), 0u);
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
    EXPECT_FALSE(UPRENDPAGE(c_, session_));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
    ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_FALSE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
    ASSERT_TRUE(UPRENDPAGE(c_, session_));
    ASSERT_TRUE(UPRENDDOC(c_, session_));
    EXPECT_EQ(pdfInfo(dir_ / "out.pdf").pages, 1);

    EXPECT_FALSE(UPRENDDOC(c_, session_));
    EXPECT_EQ(c_.code, ustatus::kPrEnded);
    ASSERT_NE(UPRSTARTDOC(c_, session_, "Chart", 0, 4), 0u);
    EXPECT_TRUE(UPRABORTDOC(c_, session_));
    EXPECT_FALSE(UPRENDDOC(c_, session_));
    EXPECT_EQ(c_.code, ustatus::kPrEnded);
    EXPECT_FALSE(UPRSTARTPAGE(c_, session_, &band));
    EXPECT_EQ(c_.code, ustatus::kPrOrder);
}

TEST_F(PrintingTest, BadSessionsAndDevicesFailCleanly) {
    UId memory = UMEMALLOC(c_, 0x100, 16);
    UPrAttrs a;
    struct Call {
        const char* what;
        UId session;
    };
    UId closed = UPROPEN(c_, kUPrPdfDevice, 0);
    UPRCLOSE(c_, closed);
    for (const Call& call : {Call{"zero", 0}, Call{"closed", closed}, Call{"memory id", memory}}) {
        EXPECT_FALSE(UPRGETATTRS(c_, call.session, &a, kUPrInfo)) << call.what;
        EXPECT_EQ(c_.code, ustatus::kPrBadSession) << call.what;
        EXPECT_FALSE(UPRVALIDATE(c_, call.session, 0)) << call.what;
        EXPECT_EQ(c_.code, ustatus::kPrBadSession) << call.what;
        EXPECT_EQ(UPRSAVE(c_, call.session), 0u) << call.what;
        EXPECT_EQ(c_.code, ustatus::kPrBadSession) << call.what;
        EXPECT_EQ(UPRSTARTDOC(c_, call.session, "x", 0, 4), 0u) << call.what;
        EXPECT_EQ(c_.code, ustatus::kPrBadSession) << call.what;
        UPRCLOSE(c_, call.session);
        EXPECT_EQ(c_.code, ustatus::kPrBadSession) << call.what;
    }
    UMEMFREE(c_, memory);

    EXPECT_EQ(UPROPEN(c_, 0, 0), 0u);
    EXPECT_EQ(c_.code, ustatus::kPrNoPrinter);
    EXPECT_EQ(UPROPEN(c_, kUPrFirstSystemDevice + 5000, 0), 0u);
    EXPECT_EQ(c_.code, ustatus::kPrNoPrinter);
    EXPECT_EQ(UPRGETCONTEXT(c_, 0x1000FFFF), 0u);
    EXPECT_EQ(c_.code, ustatus::kPrNoPrinter);
    EXPECT_TRUE(UPRVALIDATE(c_, session_, 0));
    EXPECT_EQ(c_.code, 0);
}

TEST_F(PrintingTest, CallsFailWhilePrintingIsStopped) {
    UPRTERM(c_);
    UPrAttrs a;
    EXPECT_FALSE(UPRGETATTRS(c_, session_, &a, kUPrInfo));
    EXPECT_EQ(c_.code, ustatus::kClientNotStarted);
    EXPECT_EQ(UPROPEN(c_, kUPrPdfDevice, 0), 0u);
    EXPECT_EQ(c_.code, ustatus::kClientNotStarted);
    ASSERT_NE(UPRINIT(c_, 56, 0), 0);
    // Stopping released the session: its id stays stale.
    EXPECT_FALSE(UPRGETATTRS(c_, session_, &a, kUPrInfo));
    EXPECT_EQ(c_.code, ustatus::kPrBadSession);
    session_ = 0;
}

TEST_F(PrintingTest, SetAttrsChangesOnlyCopiesAndRange) {
    UPrAttrs a;
    a.copies = 3;
    a.firstPage = 2;
    a.lastPage = 5;
    a.resX = 1;
    ASSERT_TRUE(UPRSETATTRS(c_, session_, &a, kUPrRange | kUPrResolution));
    UPrAttrs b = attrs();
    EXPECT_EQ(b.copies, 3);
    EXPECT_EQ(b.firstPage, 2);
    EXPECT_EQ(b.lastPage, 5);
    EXPECT_EQ(b.resX, 288);
}

TEST_F(PrintingTest, HeadlessDialogsAreCancelledWithoutAnAnswer) {
    EXPECT_FALSE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));
    EXPECT_EQ(c_.code, 0);
    EXPECT_FALSE(UPRJOBDIALOG(c_, session_, 0, 0));
    EXPECT_EQ(c_.code, 0);
    EXPECT_EQ(UPRDEVICEDIALOG(c_, 16), 0u);
    EXPECT_EQ(c_.code, 0);
}

TEST_F(PrintingTest, PrintToFileConfirmsDialogsAtOnce) {
    setenv("VELTRANE_PRINT_TO", (dir_ / "out.pdf").c_str(), 1);
    UPrAttrs range;
    range.copies = 4;
    range.firstPage = 3;
    range.lastPage = 9;
    ASSERT_TRUE(UPRSETATTRS(c_, session_, &range, kUPrRange));
    std::vector<unsigned char> before = saved();
    EXPECT_TRUE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));
    EXPECT_EQ(saved(), before);
    EXPECT_TRUE(UPRJOBDIALOG(c_, session_, 0, 0));
    UPrAttrs a = attrs();
    EXPECT_EQ(a.copies, 1);
    EXPECT_EQ(a.firstPage, 1);
    EXPECT_EQ(a.lastPage, 0);
    EXPECT_EQ(UPRDEVICEDIALOG(c_, 16), kUPrPdfDevice);
}

using Lines = std::vector<std::vector<std::string>>;

TEST_F(PrintingTest, ScriptedPageSetupChangesPaperAndOrientation) {
    SeamFiles seams;
    seams.script("pagesetup ok paper=A4 orientation=landscape\n"
                 "pagesetup cancel\n"
                 "pagesetup ok paper=Elephant\n");
    ASSERT_TRUE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));
    UPrAttrs a = attrs();
    EXPECT_EQ(a.paperWidth, 842 * 4);
    EXPECT_EQ(a.paperHeight, 595 * 4);
    const std::vector<unsigned char> a4 = saved();
    EXPECT_FALSE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));  // cancel
    EXPECT_FALSE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));  // a paper no one has
    EXPECT_EQ(saved(), a4);
    EXPECT_FALSE(UPRPAGEDIALOG(c_, session_, 0, 0, 0));  // used up
    EXPECT_EQ(saved(), a4);
    EXPECT_EQ(seams.lines(), (Lines{{"pagesetup", "ok", "paper=A4", "orientation=landscape"},
                                    {"pagesetup", "cancel"},
                                    {"script-mismatch", "pagesetup", "paper Elephant"},
                                    {"pagesetup", "cancel"},
                                    {"script-exhausted", "pagesetup"},
                                    {"pagesetup", "cancel"}}));
}

TEST_F(PrintingTest, ScriptedPrintDialogSetsCopiesAndRange) {
    SeamFiles seams;
    seams.script("print ok copies=3 from=2 to=4\nprint cancel\nprint ok\n");
    ASSERT_TRUE(UPRJOBDIALOG(c_, session_, 0, 0));
    UPrAttrs a = attrs(kUPrRange);
    EXPECT_EQ(a.copies, 3);
    EXPECT_EQ(a.firstPage, 2);
    EXPECT_EQ(a.lastPage, 4);
    EXPECT_FALSE(UPRJOBDIALOG(c_, session_, 0, 0));
    EXPECT_EQ(attrs(kUPrRange).copies, 3);  // a cancel changes nothing
    ASSERT_TRUE(UPRJOBDIALOG(c_, session_, 0, 0));
    a = attrs(kUPrRange);
    EXPECT_EQ(a.copies, 1);
    EXPECT_EQ(a.firstPage, 1);
    EXPECT_EQ(a.lastPage, 0);
    EXPECT_EQ(seams.lines(), (Lines{{"print", "ok", "copies=3", "from=2", "to=4"},
                                    {"print", "cancel"},
                                    {"print", "ok", "copies=1", "from=1", "to=0"}}));
}

TEST_F(PrintingTest, ScriptedDeviceChoice) {
    SeamFiles seams;
    seams.script("device PDF file\ndevice No Such Printer\n");
    EXPECT_EQ(UPRDEVICEDIALOG(c_, 16), kUPrPdfDevice);
    EXPECT_EQ(UPRDEVICEDIALOG(c_, 16), 0u);
    EXPECT_EQ(seams.lines(), (Lines{{"device", "PDF file"},
                                    {"script-mismatch", "device", "No Such Printer"},
                                    {"device", "cancel"}}));
}

TEST_F(PrintingTest, MeasuringContextIsInDeviceUnits) {
    for (UId device : {kUPrPdfDevice, kUPrDefaultDevice}) {
        UId graf = UPRGETCONTEXT(c_, device);
        ASSERT_NE(graf, 0u);
        EXPECT_EQ(c_.code, 0);
        UGrafCoords coords{-1, 0, 0};
        ASSERT_TRUE(UGRAFGETATTRS(c_, graf, 0, ugrafattr::Coords, 7, &coords));
        EXPECT_EQ(coords.mode, 0);
        EXPECT_EQ(coords.hScale, 0x10000);
        EXPECT_EQ(coords.vScale, 0x10000);
    }
}

}  // namespace
