// What a print document's page holds: framed polygons, lines and text drawn
// on a print graf, read back from the page's content and rendered at the
// device's resolution next to the outlines they stand for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/internal/Grafs.h"
#include "tests/support/PdfPages.h"

namespace fs = std::filesystem;

namespace {

constexpr UGrafColor kBlack{0, 0, 0, 0};
constexpr UGrafColor kRed{0xDD, 0x08, 0x06, 0};
constexpr UGrafColor kWhite{255, 255, 255, 0};
// The part of a page the tests draw on, in device pixels from the printable
// area's corner, and the rendering that holds it (the area starts 120 and 124
// pixels in at 288 dots per inch).
constexpr int kRenderWidth = 1000, kRenderHeight = 800;

// A print document on the PDF device, written to a scratch folder.
class PrintedPage : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-page-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        pdf_ = dir_ / "page.pdf";
        setenv("VELTRANE_PRINT_TO", pdf_.c_str(), 1);
        unsetenv("VELTRANE_FAKE_FONTS");
        session_ = UPROPEN(c_, kUPrPdfDevice, 0);
        ASSERT_NE(session_, 0u);
        graf_ = UPRSTARTDOC(c_, session_, "Page", 0, 4);
        ASSERT_NE(graf_, 0u);
        URect band;
        ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    }
    void TearDown() override {
        if (font_) UFONTRELEASE(c_, font_);
        if (session_) UPRCLOSE(c_, session_);
        unsetenv("VELTRANE_PRINT_TO");
        unsetenv("VELTRANE_FAKE_FONTS");
        fs::remove_all(dir_);
    }

    void NextPage() {
        URect band;
        ASSERT_TRUE(UPRENDPAGE(c_, session_));
        ASSERT_TRUE(UPRSTARTPAGE(c_, session_, &band));
    }
    void Finish() {
        ASSERT_TRUE(UPRENDPAGE(c_, session_));
        ASSERT_TRUE(UPRENDDOC(c_, session_));
    }

    void Pen(int16_t width, UGrafColor colour = kBlack) {
        UGrafPen pen{ugrafstyle::Solid, 0, ugrafmode::Copy, colour, 0, width};
        ASSERT_TRUE(UGRAFSETATTRS(c_, graf_, 0, ugrafattr::Pen, 0x2F, &pen));
    }
    void Fill(UGrafColor colour) {
        UGrafFill fill{ugrafstyle::Solid, 0, ugrafmode::Copy, colour, 0};
        ASSERT_TRUE(UGRAFSETATTRS(c_, graf_, 0, ugrafattr::Fill, 0x1D, &fill));
    }
    // Text in 12-point Arial, leaving the background alone.
    void Text(UGrafColor colour) {
        if (!font_) {
            UFontDesc desc{"Arial", kUFontSizeInPoints | 12, 400, 0};
            font_ = UFONTCREATE(c_, 4, graf_, &desc, 0x90102);
            ASSERT_NE(font_, 0u);
        }
        UGrafText text{4, 2, colour, font_, 0, 0};
        ASSERT_TRUE(UGRAFSETATTRS(c_, graf_, 0, ugrafattr::Text, 0xF, &text));
    }
    // One line of text from its box's top-left, unclipped by the box, as
    // symbols lay out theirs.
    void Line(int16_t left, int16_t top, const char* words) {
        const URect box{left, top, static_cast<int16_t>(left + 1200), static_cast<int16_t>(top + 60)};
        EXPECT_GT(UGRAFDRAWTEXTRECT(c_, graf_, words, static_cast<int32_t>(std::strlen(words)), &box, 0x2000, 0), 0);
    }

    // A filled path straight through the page's painter, black.
    void PaintReference(const QPainterPath& path) {
        QPainter& p = *toolkit::findGraf(graf_)->painter;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(path);
        p.restore();
    }

    std::vector<std::string> Contents() { return PdfPageContents(pdf_); }
    RenderedPage Rendered(int page) { return RenderPdfPage(pdf_, page, 288, dir_, kRenderWidth, kRenderHeight); }
    std::string PageText(int page) {
        const std::string command = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                    pdf_.string() + "' - 2>/dev/null";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
        return out;
    }

    Client c_;
    UId session_ = 0, graf_ = 0, font_ = 0;
    fs::path dir_, pdf_;
};

// The outline of a stroke with a flat cap and mitred corners, through the
// middle of the device pixels, as a page is given it when it does not stroke
// the path itself.
QPainterPath StrokeOutline(const std::vector<QPoint>& points, bool closed, int width) {
    QPainterPath path(QPointF(points[0].x() + 0.5, points[0].y() + 0.5));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x() + 0.5, points[i].y() + 0.5);
    if (closed) path.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(path);
}

struct FramedPolygon {
    const char* name;
    std::vector<QPoint> points;
    int16_t width;
    bool strokedByThePage;  // every corner's mitre within the page's limit
};

TEST_F(PrintedPage, AFramedPolygonPrintsAsItsStrokesOutlineAndIsStrokedByThePageWhereItsCornersAllow) {
    const std::vector<FramedPolygon> cases = {
        {"arrowhead closed by its first point", {{236, 112}, {236, 88}, {260, 100}, {236, 112}}, 1, true},
        {"parallelogram", {{400, 40}, {360, 160}, {220, 160}, {260, 40}}, 1, true},
        {"diamond", {{100, 200}, {160, 260}, {100, 320}, {40, 260}}, 2, true},
        {"hexagon", {{440, 280}, {480, 340}, {440, 400}, {340, 400}, {300, 340}, {340, 280}}, 3, true},
        {"notched, with a corner turned in", {{520, 440}, {640, 440}, {600, 500}, {640, 560}, {520, 560}}, 1, true},
        {"level and upright sides only", {{300, 440}, {400, 440}, {400, 480}, {340, 480}, {340, 560}, {300, 560}}, 1,
         false},
        {"triangle with a wide pen", {{620, 300}, {700, 340}, {620, 380}}, 4, true},
        {"spike sharper than the limit", {{600, 40}, {800, 60}, {600, 80}}, 1, false},
        {"two points", {{500, 600}, {560, 640}}, 1, false},
    };
    int stroked = 0;
    for (const FramedPolygon& f : cases) {
        Pen(f.width);
        std::vector<UPoint> points;
        for (const QPoint& p : f.points) points.push_back(UPoint{static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y())});
        const UId poly = UGRAFCREATEPOLY(c_, points.data(), static_cast<int32_t>(points.size()), 1, 1);
        ASSERT_NE(poly, 0u) << f.name;
        ASSERT_TRUE(UGRAFDRAWPOLY(c_, graf_, poly, uverb::Frame)) << f.name;
        UGRAFRELEASE(c_, poly);
        stroked += f.strokedByThePage;
    }
    NextPage();
    for (const FramedPolygon& f : cases) PaintReference(StrokeOutline(f.points, true, f.width));
    Finish();

    const std::vector<std::string> contents = Contents();
    ASSERT_EQ(contents.size(), 2u);
    // One stroke each: the polygon's own corners, not an outline of many.
    EXPECT_EQ(PdfOperations(contents[0], "S"), stroked);
    EXPECT_EQ(PdfOperations(contents[1], "S"), 0);
    const RenderedPage drawn = Rendered(1), reference = Rendered(2);
    EXPECT_EQ(FirstDifferentPixel(reference, drawn), "");
}

struct StrokedLine {
    QPoint from, to;
    int16_t width;
    bool aRectangle;
};

TEST_F(PrintedPage, LevelAndUprightLinesPrintAsTheRectanglesTheirStrokesAre) {
    const std::vector<StrokedLine> cases = {
        {{40, 40}, {200, 40}, 1, true},    {{200, 60}, {40, 60}, 2, true},    {{60, 100}, {60, 300}, 3, true},
        {{80, 300}, {80, 100}, 4, true},   {{300, 80}, {301, 80}, 5, true},   {{100, 100}, {200, 180}, 1, false},
        {{250, 250}, {250, 250}, 1, false},
    };
    int rectangles = 0;
    for (const StrokedLine& l : cases) {
        Pen(l.width);
        UGRAFMOVETO(c_, graf_, l.from.x(), l.from.y());
        UGRAFDRAWLINETO(c_, graf_, l.to.x(), l.to.y(), 0);
        rectangles += l.aRectangle;
    }
    NextPage();
    for (const StrokedLine& l : cases) PaintReference(StrokeOutline({l.from, l.to}, false, l.width));
    Finish();

    const std::vector<std::string> contents = Contents();
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(PdfOperations(contents[0], "re"), rectangles);
    const RenderedPage drawn = Rendered(1), reference = Rendered(2);
    EXPECT_EQ(FirstDifferentPixel(reference, drawn), "");
}

TEST_F(PrintedPage, LinesOfTextInOneFontAndColourGoToThePageAsOneTextObject) {
    Text(kBlack);
    Line(40, 40, "First line");
    Line(40, 100, "Second line");
    Line(40, 160, "Third line");
    // Another colour starts another object, and so does anything drawn between.
    Text(kRed);
    Line(40, 220, "Fourth line");
    Fill(kBlack);
    const URect box{600, 40, 700, 100};
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf_, &box, uverb::Fill));
    Line(40, 280, "Fifth line");
    Finish();

    const std::vector<std::string> contents = Contents();
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(PdfOperations(contents[0], "BT"), 3);
    const std::string text = PageText(1);
    size_t at = 0;
    for (const char* line : {"First line", "Second line", "Third line", "Fourth line", "Fifth line"}) {
        const size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in " << text;
        if (found != std::string::npos) at = found;
    }
}

// Text waiting for the page is given to it before whatever is drawn next, in
// the clip it was drawn in, and on its own page.
TEST_F(PrintedPage, TextKeepsItsPlaceAmongShapesItsClipAndItsPage) {
    Text(kBlack);
    // Covered by a white box drawn after it: only its right half shows.
    Line(40, 40, "HHHHHHHHHHHHHHHH");
    Fill(kWhite);
    const URect cover{0, 0, 200, 120};
    ASSERT_TRUE(UGRAFDRAWRECT(c_, graf_, &cover, uverb::Fill));
    // The same words under two clips, one after the other.
    const URect left{0, 200, 200, 400}, right{200, 200, 800, 400};
    ASSERT_TRUE(UGRAFSETCLIPRECT(c_, graf_, &left));
    Line(40, 220, "HHHHHHHHHHHHHHHH");
    ASSERT_TRUE(UGRAFSETCLIPRECT(c_, graf_, &right));
    Line(40, 320, "HHHHHHHHHHHHHHHH");
    const URect whole{0, 0, 2000, 2800};
    ASSERT_TRUE(UGRAFSETCLIPRECT(c_, graf_, &whole));
    Line(40, 500, "Last on the first page");
    NextPage();
    Line(40, 40, "Alone on the second page");
    Finish();

    const RenderedPage page = Rendered(1);
    ASSERT_FALSE(page.grey.empty());
    // Device pixels from the printable area's corner to the rendering's.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0 + 124; y < y1 + 124; ++y)
            for (int x = x0 + 120; x < x1 + 120; ++x) dark += page.at(x, y) < 128;
        return dark;
    };
    EXPECT_EQ(inkIn(0, 0, 200, 120), 0);
    EXPECT_GT(inkIn(200, 0, 700, 120), 0);
    EXPECT_GT(inkIn(40, 220, 200, 300), 0);
    EXPECT_EQ(inkIn(200, 220, 700, 300), 0);
    EXPECT_EQ(inkIn(40, 320, 200, 400), 0);
    EXPECT_GT(inkIn(200, 320, 700, 400), 0);
    EXPECT_NE(PageText(1).find("Last on the first page"), std::string::npos);
    EXPECT_EQ(PageText(1).find("Alone on the second page"), std::string::npos);
    EXPECT_NE(PageText(2).find("Alone on the second page"), std::string::npos);
    EXPECT_EQ(PageText(2).find("Last on the first page"), std::string::npos);
}

// A print job measures and draws with the fonts it started with: the font
// setting is read when a printer graf opens, not for every text.
TEST_F(PrintedPage, APrinterGrafKeepsTheFontsItWasOpenedWith) {
    Text(kBlack);
    const char* words = "Measured the same throughout";
    const int32_t n = static_cast<int32_t>(std::strlen(words));
    int16_t before = 0, after = 0, h = 0;
    ASSERT_TRUE(UGRAFMEASURETEXT(c_, graf_, words, n, &before, &h, 0, 0));
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
    ASSERT_TRUE(UGRAFMEASURETEXT(c_, graf_, words, n, &after, &h, 0, 0));
    EXPECT_EQ(after, before);
    // A printer graf opened now takes the fake backend: 0.6 em a character.
    const UId measuring = UPRGETCONTEXT(c_, kUPrPdfDevice);
    ASSERT_NE(measuring, 0u);
    UGrafText text{4, 2, kBlack, font_, 0, 0};
    ASSERT_TRUE(UGRAFSETATTRS(c_, measuring, 0, ugrafattr::Text, 0xF, &text));
    int16_t fake = 0;
    ASSERT_TRUE(UGRAFMEASURETEXT(c_, measuring, words, n, &fake, &h, 0, 0));
    EXPECT_EQ(fake, n * 29);  // em 48 device pixels at 288 dots per inch
    EXPECT_NE(fake, before);
    toolkit::closeGraf(measuring);
    Finish();
}

}  // namespace
