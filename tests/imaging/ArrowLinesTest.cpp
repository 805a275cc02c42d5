// Line segments with arrowheads and dashes: where the dashes fall along each
// kind of segment, where the heads sit and how far a line stops short of
// them, a golden picture of every thickness and direction, and dashes laid
// out in a printer's own units.

#include "imaging/ArrowLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/imaging/PortFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

// A port that draws nothing and writes down each straight piece asked of it,
// in the coordinates the caller gave.
class RecordingPort : public imgPort {
public:
    struct Piece {
        QDPoint from, to;
    };
    std::vector<Piece> pieces;

    void _LineTo(int16_t h, int16_t v) override {
        QDPoint from{};
        GetPenPt(from);
        pieces.push_back(Piece{from, QDPoint{v, h}});
        imgPort::_LineTo(h, v);
    }
    int16_t LineWidth() const { return fLineWidth; }
};

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        saved = imgGetPort();
        port = new RecordingPort;
        port->IImgPort(0, 0, 200, 200);
        imgSetPort(port);
    }
    void TearDown() override {
        imgSetPort(saved);
        port->Free();
    }

    // Each piece as (from h, to h) along a level line, or (from v, to v).
    std::vector<std::pair<int, int>> Pieces(bool level) const {
        std::vector<std::pair<int, int>> runs;
        for (const auto& p : port->pieces)
            runs.emplace_back(level ? p.from.h : p.from.v, level ? p.to.h : p.to.v);
        return runs;
    }

    imgPort* saved = nullptr;
    RecordingPort* port = nullptr;
};

using Runs = std::vector<std::pair<int, int>>;

TEST(DashPattern, LengthsFollowTheWidth) {
    const struct {
        int16_t width, on, off;
    } cases[] = {{0, 5, 2}, {1, 5, 2}, {2, 9, 4}, {3, 13, 6}, {4, 17, 8}};
    for (const auto& k : cases) {
        const tDashDesc d = DashDescForWidth(k.width);
        EXPECT_EQ(d.count, 2);
        EXPECT_EQ(d.lengths[0], k.on) << k.width;
        EXPECT_EQ(d.lengths[1], k.off) << k.width;
    }
}

TEST_F(Recording, DashesAlongLevelAndUprightSegments) {
    DrawLineSegment(0, 0, 20, 0, 1, true);
    EXPECT_EQ(Pieces(true), (Runs{{0, 4}, {7, 11}, {14, 18}}));
    port->pieces.clear();
    DrawLineSegment(0, 0, 20, 0, 2, true);
    EXPECT_EQ(Pieces(true), (Runs{{0, 8}, {13, 20}}));
    EXPECT_EQ(port->LineWidth(), 2);
    port->pieces.clear();
    // A hairline dashes as width 1.
    DrawLineSegment(0, 5, 20, 5, 0, true);
    EXPECT_EQ(Pieces(true), (Runs{{0, 4}, {7, 11}, {14, 18}}));
    port->pieces.clear();
    // Right to left and bottom to top: dashes start at the segment's start.
    DrawLineSegment(20, 0, 0, 0, 1, true);
    EXPECT_EQ(Pieces(true), (Runs{{20, 16}, {13, 9}, {6, 2}}));
    port->pieces.clear();
    DrawLineSegment(3, 20, 3, 0, 1, true);
    EXPECT_EQ(Pieces(false), (Runs{{20, 16}, {13, 9}, {6, 2}}));
    for (const auto& p : port->pieces) EXPECT_EQ(p.from.h, 3);
    port->pieces.clear();
    // A segment of one point is one dash of no length there.
    DrawLineSegment(7, 9, 7, 9, 1, true);
    ASSERT_EQ(port->pieces.size(), 1u);
    EXPECT_EQ(port->pieces[0].from.h, 7);
    EXPECT_EQ(port->pieces[0].to.h, 7);
    EXPECT_EQ(port->pieces[0].to.v, 9);
}

TEST_F(Recording, DashesAlongASlantedSegmentStepByItsLength) {
    // 30 across and 40 down: 50 long, so each unit is (0.6, 0.8).
    DrawLineSegment(0, 0, 30, 40, 1, true);
    ASSERT_EQ(port->pieces.size(), 8u);  // dashes at 0, 7, ... 49
    EXPECT_EQ(port->pieces[0].from.h, 0);
    EXPECT_EQ(port->pieces[0].to.h, 2);  // 4 × 0.6 + 0.5
    EXPECT_EQ(port->pieces[0].to.v, 3);  // 4 × 0.8 + 0.5
    EXPECT_EQ(port->pieces[1].from.h, 4);  // 7 × 0.6 + 0.5
    EXPECT_EQ(port->pieces[1].from.v, 6);
    EXPECT_EQ(port->pieces.back().to.h, 29);  // cut at 49
    EXPECT_EQ(port->pieces.back().to.v, 39);
}

TEST_F(Recording, APatternThatNeverMovesOnDrawsNothing) {
    const tDashDesc stuck{2, {0, 0}};
    DashLine(0, 0, 50, 0, stuck, 1);
    EXPECT_TRUE(port->pieces.empty());
    const tDashDesc noLengths{0, {}};
    DashLine(0, 0, 50, 0, noLengths, 1);
    EXPECT_TRUE(port->pieces.empty());
}

TEST_F(Recording, ALineStopsShortOfItsHeadsAndLeavesThePenWhereAsked) {
    QDDrawArrowLine(0, 0, 100, 0, false, true, 1, false);
    ASSERT_EQ(port->pieces.size(), 1u);
    EXPECT_EQ(port->pieces[0].from.h, 0);
    EXPECT_EQ(port->pieces[0].to.h, 97);
    QDPoint pen{};
    port->GetPenPt(pen);
    EXPECT_EQ(pen.h, 100);
    EXPECT_EQ(pen.v, 0);

    port->pieces.clear();
    // Both heads, upward, width 4: s is 6, so each end moves 6 towards the
    // other.
    QDDrawArrowLine(10, 100, 10, 0, true, true, 4, false);
    ASSERT_EQ(port->pieces.size(), 1u);
    EXPECT_EQ(port->pieces[0].from.v, 94);
    EXPECT_EQ(port->pieces[0].to.v, 6);

    port->pieces.clear();
    // Slanted: the end stops half of three quarters of the head's length
    // short.
    QDDrawArrowLine(0, 0, 100, 100, false, true, 1, false);
    ASSERT_EQ(port->pieces.size(), 1u);
    EXPECT_EQ(port->pieces[0].to.h, 98);  // 100 + (96 - 100) / 2
    EXPECT_EQ(port->pieces[0].to.v, 98);
}

// The head's corners for every thickness and direction: the base lies 2s
// from the tip towards the other point, the wings s on either side of it, and
// the line meets the head at the base on axis-parallel lines and at three
// quarters of the head's length on slanted ones.
TEST(ArrowHeads, EveryThicknessAndDirection) {
    const QDPoint tip{100, 100};
    const struct {
        int dh, dv;
    } directions[] = {{50, 0}, {-50, 0}, {0, 50}, {0, -50}, {50, 50}, {-50, 50}, {50, -50}, {-50, -50},
                      {45, 15}, {-15, 45}, {-45, -15}, {15, -45}};
    for (int16_t width = 0; width <= 4; ++width) {
        const double s = width + 2;
        for (const auto& d : directions) {
            QDPoint corners[4];
            const QDPoint meet = ArrowHeadPoints(tip.h, tip.v, static_cast<int16_t>(tip.h + d.dh),
                                                 static_cast<int16_t>(tip.v + d.dv), width, corners);
            const double len = std::hypot(double(d.dh), double(d.dv));
            const double ux = d.dh / len, uy = d.dv / len;
            const bool axis = d.dh == 0 || d.dv == 0;
            const double slack = axis ? 0.0 : 1.5;  // the slanted corners are truncated
            EXPECT_EQ(corners[2].h, tip.h);
            EXPECT_EQ(corners[2].v, tip.v);
            EXPECT_EQ(corners[0].h, corners[3].h);
            EXPECT_EQ(corners[0].v, corners[3].v);
            const double baseH = (corners[0].h + corners[1].h) / 2.0, baseV = (corners[0].v + corners[1].v) / 2.0;
            EXPECT_NEAR(baseH, tip.h + 2 * s * ux, slack) << width << " " << d.dh << "," << d.dv;
            EXPECT_NEAR(baseV, tip.v + 2 * s * uy, slack) << width << " " << d.dh << "," << d.dv;
            const double span = std::hypot(double(corners[0].h - corners[1].h), double(corners[0].v - corners[1].v));
            EXPECT_NEAR(span, 2 * s, 2 * slack) << width << " " << d.dh << "," << d.dv;
            const double along = axis ? 2 * s : 1.5 * s;
            EXPECT_NEAR(meet.h, tip.h + along * ux, slack) << width << " " << d.dh << "," << d.dv;
            EXPECT_NEAR(meet.v, tip.v + along * uy, slack) << width << " " << d.dh << "," << d.dv;
        }
    }
    // The example of a level line: base at 94, wings at ±3.
    QDPoint corners[4];
    const QDPoint meet = ArrowHeadPoints(100, 0, 0, 0, 1, corners);
    EXPECT_EQ(meet.h, 94);
    EXPECT_EQ(corners[1].h, 94);
    EXPECT_EQ(corners[0].h, 94);
    EXPECT_EQ(std::abs(corners[1].v), 3);
    EXPECT_EQ(corners[0].v, -corners[1].v);
}

// Rays in twelve directions around the centre of each cell: one cell of
// solid black rays with a head at the far end and one of dashed blue rays
// with heads at both ends, for each thickness from hairline to 4.
class ArrowGolden : public PortTest {};

TEST_F(ArrowGolden, EveryThicknessAndDirection) {
    if (LinesPending() || PolygonsPending()) GTEST_SKIP() << "toolkit call not built yet";
    constexpr int kCell = 110, kWidth = 2 * kCell, kHeight = 5 * kCell;
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::testing::imageSize(window, &width, &height));
    // The fixture's window is smaller than the sheet: draw it in two halves.
    PixelImage sheet(kWidth, kHeight, kWhitePixel);
    const struct {
        int16_t dh, dv;
    } rays[] = {{48, 0}, {-48, 0}, {0, 48}, {0, -48}, {34, 34}, {-34, 34}, {34, -34}, {-34, -34},
                {45, 15}, {-15, 45}, {-45, -15}, {15, -45}};
    for (int half = 0; half < 2; ++half) {
        FocusOnWindow();
        UGrafFill white{ugrafstyle::Solid, 0, ugrafmode::Copy, MapVLTToUCSColor(kVLTWhite), 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 31, &white);
        const URect all{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
        UGRAFDRAWRECT(c, graf, &all, uverb::Fill);
        for (int row = 0; row < 3; ++row) {
            const int thickness = half * 3 + row;
            if (thickness > 4) break;
            for (int column = 0; column < 2; ++column) {
                const bool dashed = column == 1;
                imgSetForePat(12);
                imgSetForeClassicColor(dashed ? kVLTBlue : kVLTBlack);
                const int16_t ch = static_cast<int16_t>(column * kCell + kCell / 2);
                const int16_t cv = static_cast<int16_t>(row * kCell + kCell / 2);
                // Dashed rays start a quarter of the way out, so that their
                // start heads stay apart.
                for (const auto& r : rays) {
                    const int16_t sh = static_cast<int16_t>(dashed ? ch + r.dh / 4 : ch);
                    const int16_t sv = static_cast<int16_t>(dashed ? cv + r.dv / 4 : cv);
                    QDDrawArrowLine(sh, sv, static_cast<int16_t>(ch + r.dh), static_cast<int16_t>(cv + r.dv), dashed,
                                    true, static_cast<int16_t>(thickness), dashed);
                }
            }
        }
        for (int y = 0; y < 3 * kCell && half * 3 * kCell + y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) sheet.at(x, half * 3 * kCell + y) = Pixel(x, y);
    }
    EXPECT_MATCHES_GOLDEN("arrow-lines", sheet);
}

// A printed dashed line laid out in device units: at a scale of 2 the dashes
// are those of the device width 2, not the page's pattern scaled, and the
// graf's scale and origin come back afterwards.
class PrintedDashes : public ::testing::Test {
protected:
    void SetUp() override {
        InitVLTColors();
        saved = imgGetPort();
        screen = UWNDOPENSCREENDC(c);
        ASSERT_NE(screen, 0u);
        URect frame{0, 0, 200, 60};
        bitmap = UGRAFOPENBITMAP(c, screen, &frame);
        ASSERT_NE(bitmap, 0u);
        UGrafCoords twice{0, 2 * 65536, 2 * 65536};
        ASSERT_TRUE(UGRAFSETATTRS(c, bitmap, 0, ugrafattr::Coords, 7, &twice));
        port = new imgPortUCS;
        port->IImgPortUCS(nullptr, 0, 0, 100, 30);
        port->SetDC(bitmap, 0);
        port->Focus(1);
    }
    void TearDown() override {
        gUseMaxPrinterRes = true;
        imgSetPort(saved);
        port->Free();
        UGRAFRELEASE(c, UGRAFCLOSEBITMAP(c, bitmap));
        UWNDCLOSESCREENDC(c, screen);
    }

    // The black runs along device row y, as (first x, length).
    std::vector<std::pair<int, int>> RunsOnRow(int y) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(toolkit::testing::grafPixels(bitmap, &w, &h, &pixels));
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < w; ++x) {
            if (pixels[size_t(y) * size_t(w) + size_t(x)] != 0xFF000000u) continue;
            if (!runs.empty() && runs.back().first + runs.back().second == x) {
                ++runs.back().second;
            } else {
                runs.emplace_back(x, 1);
            }
        }
        return runs;
    }

    Client c;
    imgPort* saved = nullptr;
    imgPortUCS* port = nullptr;
    UId screen = 0, bitmap = 0;
};

TEST_F(PrintedDashes, AreLaidOutInDeviceUnits) {
    ASSERT_TRUE(port->IsPrinting());
    imgSetForeClassicColor(kVLTBlack);
    imgSetForePat(12);
    gUseMaxPrinterRes = true;
    DrawLineSegment(10, 5, 60, 5, 1, true);
    // Device width 2: on 9 and off 4 device pixels from device x 20.
    const auto device = RunsOnRow(10);
    ASSERT_GE(device.size(), 2u);
    EXPECT_EQ(device[0].first, 20);
    EXPECT_EQ(device[1].first, 33);

    // The scale and origin are back: a line at logical row 20 is at device
    // row 40.
    UGrafCoords coords{};
    ASSERT_TRUE(UGRAFGETATTRS(c, bitmap, 0, ugrafattr::Coords, 7, &coords));
    EXPECT_EQ(coords.hScale, 2 * 65536);
    EXPECT_EQ(coords.vScale, 2 * 65536);
    DrawLineSegment(10, 20, 60, 20, 1, false);
    EXPECT_EQ(RunsOnRow(40).size(), 1u);

    // Without the setting the page's own pattern is scaled: on 5 and off 2
    // page units, so the second dash starts at page 17, device 34.
    gUseMaxPrinterRes = false;
    DrawLineSegment(10, 25, 60, 25, 1, true);
    const auto page = RunsOnRow(50);
    ASSERT_GE(page.size(), 2u);
    EXPECT_EQ(page[0].first, 20);
    EXPECT_EQ(page[1].first, 34);
}

}  // namespace
