// A chart's size in pages, page setup and printing the chart to PDF through
// the chart window's Print Drawing, on the PDF device (pages of 552 x 730
// points): the drawing tiled across and down, each page showing its part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/DrawingSize.h"
#include "document/OMDefaultRec.h"
#include "editor/RegularSymbolManager.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Printer.h"
#include "imaging/imgPort.h"
#include "shell/DrawingPrintJob.h"
#include "tests/editor/ChartWindowFixture.h"

namespace fs = std::filesystem;
using namespace chart;

namespace {

constexpr int16_t kPageW = 552, kPageH = 730;
// The most pages a drawing may have each way: 100 inches' worth.
constexpr int16_t kMostAcross = 7200 / kPageW, kMostDown = 7200 / kPageH;

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PageText(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    return Output("pdftotext -f " + p + " -l " + p + " '" + pdf.string() + "' - 2>/dev/null");
}

class DrawingPrint : public ChartWindowTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-dwgprint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("VELTRANE_PRINT_TO", Pdf().c_str(), 1);
        ChartWindowTest::SetUp();
        doc_ = NewDocument();
        root_ = Root(doc_);
        ASSERT_NE(root_->GetPrinter(), nullptr);
        ASSERT_EQ(root_->GetPrinter()->fPageWidth, kPageW);
        ASSERT_EQ(root_->GetPrinter()->fPageHeight, kPageH);
    }
    void TearDown() override {
        ChartWindowTest::TearDown();
        unsetenv("VELTRANE_PRINT_TO");
        fs::remove_all(dir_);
    }
    fs::path Pdf() const { return dir_ / "chart.pdf"; }
    int16_t Symbol(const QDRect& bounds, const char* text) {
        ObjectSpec s;
        s.bounds = bounds;
        s.text = text;
        s.textBackground = 1;
        const int16_t i = AddObject(root_, s);
        SymManContext context(root_, kChart);
        if (SymbolManager* m = LookupSymManager(Obj(root_, i))) m->RecalculateText(Obj(root_, i));
        return i;
    }

    fs::path dir_;
    OMDocument* doc_ = nullptr;
    TDocRoot* root_ = nullptr;
};

// ---- the drawing's size in pages ----

TEST_F(DrawingPrint, APageLimitOfOneHundredInchesEachWayAndOnePageWhenRestricted) {
    int16_t across = 0, down = 0;
    Dwg_GetPageLimit(root_, kChart, across, down);
    EXPECT_EQ(across, 7200 / kPageW);
    EXPECT_EQ(down, 7200 / kPageH);
    Dwg(root_)->restricted = 1;
    Dwg_GetPageLimit(root_, kChart, across, down);
    EXPECT_EQ(across, 1);
    EXPECT_EQ(down, 1);
}

TEST_F(DrawingPrint, RectanglesGrowTheDrawingOrAreMovedOrRefused) {
    struct Case {
        const char* what;
        QDRect in;
        bool allow, restricted;
        bool answer;
        QDRect out;
        int16_t width, height;  // the drawing afterwards
    };
    const QDRect page{0, 0, kPageH, kPageW};
    const Case cases[] = {
        {"inside", {10, 10, 50, 50}, false, false, true, {10, 10, 50, 50}, kPageW, kPageH},
        {"empty", {0, 0, 0, 0}, false, false, true, {0, 0, 0, 0}, kPageW, kPageH},
        {"a line of no width", {10, 10, 50, 10}, false, false, true, {10, 10, 50, 11}, kPageW, kPageH},
        {"one pixel past the right", {10, 500, 50, kPageW + 1}, false, false, true, {10, 500, 50, kPageW + 1},
         2 * kPageW, kPageH},
        {"far down", {2000, 10, 2050, 50}, false, false, true, {2000, 10, 2050, 50}, kPageW, 3 * kPageH},
        {"left of 0, refused", {10, -5, 50, 40}, false, false, false, {10, -5, 50, 40}, kPageW, kPageH},
        {"left of 0, moved", {10, -5, 50, 40}, true, false, true, {10, 0, 50, 45}, kPageW, kPageH},
        {"across to the page limit exactly", {10, 7100, 50, kMostAcross * kPageW}, false, false, true,
         {10, 7100, 50, kMostAcross * kPageW}, kMostAcross * kPageW, kPageH},
        {"down to the page limit exactly", {6500, 10, kMostDown * kPageH, 50}, false, false, true,
         {6500, 10, kMostDown * kPageH, 50}, kPageW, kMostDown * kPageH},
        {"a pixel past the page limit, refused", {10, 7100, 50, kMostAcross * kPageW + 1}, false, false, false,
         {10, 7100, 50, kMostAcross * kPageW + 1}, kPageW, kPageH},
        {"past the limit, refused", {10, 8000, 50, 8040}, false, false, false, {10, 8000, 50, 8040}, kPageW, kPageH},
        {"restricted, refused", {10, 540, 50, 600}, false, true, false, {10, 540, 50, 600}, kPageW, kPageH},
        {"restricted, pulled back", {10, 540, 50, 600}, true, true, true, {10, 492, 50, 552}, kPageW, kPageH},
    };
    (void)page;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dwg(root_)->drawingWidth = kPageW;
        Dwg(root_)->drawingHeight = kPageH;
        Dwg(root_)->restricted = c.restricted ? 1 : 0;
        QDRect r = c.in;
        EXPECT_EQ(Dwg_CheckRectBoundsOnDrawing(root_, kChart, r, c.allow), c.answer);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.bottom, c.out.bottom);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(Dwg(root_)->drawingWidth, c.width);
        EXPECT_EQ(Dwg(root_)->drawingHeight, c.height);
    }
}

TEST_F(DrawingPrint, ADrawingThatShrinksPullsTheWindowsScrollPositionBackInside) {
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    URect content{};
    ASSERT_TRUE(UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Content));
    const int32_t shownW = content.right - content.left, shownH = content.bottom - content.top;
    ASSERT_LT(shownW, kPageW);
    ASSERT_LT(shownH, kPageH);
    // The position is pulled back by the window's content size in pixels,
    // whatever the zoom: zoomed in, that is further than the window's own
    // limit would take it.
    const struct {
        const char* what;
        UFixed scale;
        int32_t width, height, originX, originY;  // the scroll position left afterwards
    } cases[] = {
        {"to one page", 0x10000, kPageW, kPageH, kPageW - shownW, kPageH - shownH},
        {"to one page, zoomed in", 0x20000, kPageW, kPageH, kPageW - shownW, kPageH - shownH},
        {"narrower than the window", 0x10000, 100, 80, 0, 0},
        {"growing, zoomed in", 0x20000, 4 * kPageW, 3 * kPageH, 3 * kPageW - shownW / 2, 2 * kPageH - shownH / 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Dwg_SetDrawingSizeInPixels(root_, kChart, 3 * kPageW, 2 * kPageH);
        w->fCanvas->SetScales(k.scale, k.scale);
        // Scrolled to the far corner as far as the window lets it.
        w->fCanvas->SetOrigin(3 * kPageW, 2 * kPageH);
        Dwg_SetDrawingSizeInPixels(root_, kChart, static_cast<int16_t>(k.width), static_cast<int16_t>(k.height));
        UCanvasRec canvas{};
        ASSERT_TRUE(UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas));
        EXPECT_EQ(canvas.extentX, k.width);
        EXPECT_EQ(canvas.extentY, k.height);
        EXPECT_EQ(canvas.originX, k.originX);
        EXPECT_EQ(canvas.originY, k.originY);
    }
}

TEST_F(DrawingPrint, PagesToHoldNeverDivideByZeroNorWrap) {
    EXPECT_EQ(Dwg_PagesToHold(0, kPageW), 1);
    EXPECT_EQ(Dwg_PagesToHold(2 * kPageW, kPageW), 2);
    EXPECT_EQ(Dwg_PagesToHold(2 * kPageW + 1, kPageW), 3);
    EXPECT_EQ(Dwg_PagesToHold(100, 0), 100);  // a page of no size counts as a pixel
    EXPECT_EQ(Dwg_PagesToHold(-40, kPageW), 1);
    EXPECT_EQ(Dwg_PagesToPixels(60, kPageW), INT16_MAX);  // 33,120 pixels would wrap
    EXPECT_EQ(Dwg_PagesToPixels(3, kPageW), 3 * kPageW);
}

// ---- page setup ----

TEST_F(DrawingPrint, PageSetupGivesEveryChartWholePagesHoldingItsObjects) {
    struct Case {
        const char* what;
        int16_t right, bottom;  // where the objects reach
        int16_t width, height;
    };
    const Case cases[] = {
        {"empty", 0, 0, kPageW, kPageH},
        {"two pages to the edge", 2 * kPageW, 100, 2 * kPageW, kPageH},
        {"a pixel more", 2 * kPageW + 1, 100, 3 * kPageW, kPageH},
        {"down", 100, kPageH + 1, kPageW, 2 * kPageH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OMDocument* doc = NewDocument();
        TDocRoot* root = Root(doc);
        if (c.right) {
            ObjectSpec s;
            s.bounds = QDRect{static_cast<int16_t>(c.bottom - 40), static_cast<int16_t>(c.right - 50), c.bottom,
                              c.right};
            AddObject(root, s);
        }
        Dwg(root)->drawingWidth = 7 * kPageW;  // whatever it was before
        root->HandlePageSetup();
        EXPECT_EQ(Dwg(root)->drawingWidth, c.width);
        EXPECT_EQ(Dwg(root)->drawingHeight, c.height);
        OMDefaultRec* d = root->LockDefaults();
        EXPECT_EQ(d->pageRect.right - d->pageRect.left, kPageW);
        EXPECT_EQ(d->pageRect.bottom - d->pageRect.top, kPageH);
        EXPECT_EQ(d->landscape, 0);
        root->UnlockDefaults();
        EXPECT_FALSE(root->GetPrinter()->HasPrinterChanged());
        doc->Free();
    }
}

TEST_F(DrawingPrint, ASecondPageSetupWithNothingChangedLeavesTheChartAlone) {
    root_->HandlePageSetup();
    Dwg(root_)->drawingWidth = 4 * kPageW;
    root_->HandlePageSetup();
    EXPECT_EQ(Dwg(root_)->drawingWidth, 4 * kPageW);
    root_->GetPrinter()->SetPrinterChanged();
    root_->HandlePageSetup();
    EXPECT_EQ(Dwg(root_)->drawingWidth, kPageW);
}

TEST_F(DrawingPrint, PageSetupSetsTheWindowsScalesFromTheZoomAndItsExtentFromTheDrawing) {
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    Symbol(QDRect{800, 10, 840, 100}, "Low");
    Dwg(root_)->zoom = 75;
    root_->GetPrinter()->SetPrinterChanged();
    root_->HandlePageSetup();
    UCanvasRec canvas{};
    ASSERT_TRUE(UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas));
    EXPECT_EQ(canvas.hScale, 0xC000);
    EXPECT_EQ(canvas.vScale, 0xC000);
    EXPECT_EQ(canvas.extentX, kPageW);
    EXPECT_EQ(canvas.extentY, 2 * kPageH);
}

TEST_F(DrawingPrint, MakingTheDocumentsWindowLaysTheChartOnThePrintersPages) {
    Symbol(QDRect{800, 10, 840, 100}, "Low");
    Dwg(root_)->drawingWidth = 3 * kPageW;  // as some other printer left it
    OMDefaultRec* d = root_->LockDefaults();
    d->pageRect = QDRect{0, 0, 500, 700};
    root_->UnlockDefaults();
    doc_->DoMakeViews(false);
    OMChartWindow* w = root_->GetChartWindowFor(kChart);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Dwg(root_)->drawingWidth, kPageW);
    EXPECT_EQ(Dwg(root_)->drawingHeight, 2 * kPageH);
    d = root_->LockDefaults();
    EXPECT_EQ(d->pageRect.right - d->pageRect.left, kPageW);
    root_->UnlockDefaults();
    UCanvasRec canvas{};
    ASSERT_TRUE(UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas));
    EXPECT_EQ(canvas.extentY, 2 * kPageH);
}

// ---- printing ----

TEST_F(DrawingPrint, AChartOfThreeByTwoPagesPrintsSixPagesAcrossThenDownEachWithItsPart) {
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const std::string text = "Page " + std::to_string(row * 3 + column + 1);
            const int16_t top = static_cast<int16_t>(row * kPageH + 60);
            const int16_t left = static_cast<int16_t>(column * kPageW + 60);
            Symbol(QDRect{top, left, static_cast<int16_t>(top + 60), static_cast<int16_t>(left + 160)}, text.c_str());
        }
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    imgPort* before = imgGetPort();
    w->DoMenuCommand(310);
    EXPECT_EQ(imgGetPort(), before);  // the port current before printing is current again
    ASSERT_TRUE(fs::exists(Pdf()));
    ASSERT_EQ(PdfPages(Pdf()), 6);
    for (int page = 1; page <= 6; ++page) {
        const std::string text = PageText(Pdf(), page);
        for (int other = 1; other <= 6; ++other) {
            const bool here = text.find("Page " + std::to_string(other)) != std::string::npos;
            EXPECT_EQ(here, other == page) << "page " << page << " holds " << other << ": " << text;
        }
    }
}

TEST_F(DrawingPrint, ASymbolAcrossAPageBreakIsPrintedOnBothPages) {
    // Two pages across; the symbol straddles the break.
    Symbol(QDRect{100, static_cast<int16_t>(kPageW - 40), 160, static_cast<int16_t>(kPageW + 40)}, "X");
    Symbol(QDRect{300, 10, 360, 120}, "Left");
    Symbol(QDRect{300, static_cast<int16_t>(kPageW + 10), 360, static_cast<int16_t>(kPageW + 120)}, "Right");
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    w->DoMenuCommand(310);
    ASSERT_EQ(PdfPages(Pdf()), 2);
    const fs::path stem = dir_ / "page";
    // At 72 dots per inch a pixel is a point; the page's printable area
    // starts 30 points in and 31 down.
    for (int page = 1; page <= 2; ++page) {
        const std::string p = std::to_string(page);
        ASSERT_EQ(std::system(("pdftoppm -r 72 -aa no -aaVector no -png -singlefile -f " + p + " -l " + p + " '" +
                               Pdf().string() + "' '" + stem.string() + p + "'")
                                  .c_str()),
                  0);
    }
    PixelImage first, second;
    ASSERT_TRUE(LoadPng(stem.string() + "1.png", first));
    ASSERT_TRUE(LoadPng(stem.string() + "2.png", second));
    // The symbol's frame: its left edge on page 1, its right edge on page 2.
    auto dark = [](const PixelImage& im, int x, int y) { return (im.at(x, y) & 0xFF) < 128; };
    EXPECT_TRUE(dark(first, 30 + kPageW - 40, 31 + 130));
    EXPECT_TRUE(dark(second, 30 + 39, 31 + 130));
    EXPECT_MATCHES_GOLDEN("drawing-print-page1", first);
}

// The process symbols' manager, counting how often a page asks it how to
// draw one of them.
class CountingManager : public RegularSymbolManager {
public:
    int asked = 0;
    bool ShouldDrawAfterLines(const OMObjectRec* obj) override {
        ++asked;
        return RegularSymbolManager::ShouldDrawAfterLines(obj);
    }
};

TEST_F(DrawingPrint, EachPageDrawsOnlyTheSymbolsOnItSoTheWorkGrowsWithTheChartNotItsPages) {
    // Three pages by three, four symbols on each, and one on the break
    // between the first two pages.
    constexpr int kAcross = 3, kDown = 3;
    int symbols = 0;
    for (int row = 0; row < kDown; ++row)
        for (int column = 0; column < kAcross; ++column)
            for (int k = 0; k < 4; ++k) {
                const auto top = static_cast<int16_t>(row * kPageH + 60 + k * 150);
                const auto left = static_cast<int16_t>(column * kPageW + 60);
                Symbol(QDRect{top, left, static_cast<int16_t>(top + 60), static_cast<int16_t>(left + 160)}, "S");
                ++symbols;
            }
    Symbol(QDRect{40, static_cast<int16_t>(kPageW - 40), 90, static_cast<int16_t>(kPageW + 40)}, "X");
    ++symbols;
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    auto* counting = new CountingManager;
    counting->ISymbolManager();
    counting->SetDocRoot(root_, kChart);
    SymbolManager* const saved = gShapeManagerTable[4];
    gShapeManagerTable[4] = counting;
    w->DoMenuCommand(310);
    gShapeManagerTable[4] = saved;
    const int asked = counting->asked;
    counting->Free();
    ASSERT_EQ(PdfPages(Pdf()), kAcross * kDown);
    // Every symbol at least once, the one on the break twice; but not every
    // symbol on every page.
    EXPECT_GE(asked, symbols + 1);
    EXPECT_LT(asked, 2 * symbols);
    for (int page = 1; page <= kAcross * kDown; ++page)
        EXPECT_NE(PageText(Pdf(), page).find('S'), std::string::npos) << page;
}

TEST_F(DrawingPrint, ACancelledPrintDialogPrintsNothing) {
    seams.script("print cancel\n");
    unsetenv("VELTRANE_PRINT_TO");
    Symbol(QDRect{10, 10, 50, 80}, "A");
    OMChartWindow* w = Open(doc_);
    ASSERT_NE(w, nullptr);
    w->DoMenuCommand(310);
    EXPECT_FALSE(fs::exists(Pdf()));
    bool cancelled = false;
    for (const auto& line : seams.lines())
        if (line.size() >= 2 && line[0] == "print" && line[1] == "cancel") cancelled = true;
    EXPECT_TRUE(cancelled);
}

}  // namespace
