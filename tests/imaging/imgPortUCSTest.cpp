// The toolkit port on a real window graf: records sent only when a drawing
// needs them, verbs narrowed by absent patterns, pen geometry, font sizes on
// screen and printer, colours without colour, patterns on printers, polygon
// capture and the module's free functions.

#include "imaging/imgPortUCS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "shell/Preferences.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/imaging/PortFixture.h"
#include "tests/imaging/RectPrinting.h"

namespace {

// Compares the kind as well as the three components, so colours that look alike but differ in kind
// do not pass as equal.
bool Same(tagUGrafColor a, tagUGrafColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.kind == b.kind; }

tagUGrafColor Colour(int32_t n) { return MapVLTToUCSColor(n); }

// top, left, bottom, right
constexpr QDRect kBox{20, 20, 60, 100};

TEST_F(PortTest, SettersWaitForTheDrawingThatNeedsThem) {
    FocusOnWindow();
    // The arguments are pen pattern, pen width, pen colour, fill pattern and fill colour. In these
    // tests pattern 12 is the solid colour, 2 is solid white and 1 is no pattern.
    imgSetUpForCombineOp(12, 3, kVLTRed, 12, kVLTBlue);
    EXPECT_TRUE(Same(GrafPen().colour, Colour(kVLTBlack))) << "nothing reaches the graf before a drawing";
    EXPECT_EQ(GrafPen().width, 1);

    imgPaintRect(kBox);
    const UGrafPen pen = GrafPen();
    EXPECT_EQ(pen.style, ugrafstyle::Solid);
    EXPECT_EQ(pen.mode, ugrafmode::Copy);
    EXPECT_TRUE(Same(pen.colour, Colour(kVLTRed)));
    EXPECT_EQ(pen.brush, 0u);
    EXPECT_EQ(pen.width, 3);
    const UGrafFill fill = GrafFill();
    EXPECT_EQ(fill.style, ugrafstyle::Solid);
    EXPECT_TRUE(Same(fill.colour, Colour(kVLTBlue)));
    const UGrafBack back = GrafBack();
    EXPECT_EQ(back.style, ugrafstyle::Solid);
    EXPECT_TRUE(Same(back.colour, Colour(kVLTWhite)));
    EXPECT_TRUE(Same(back.highlight, Colour(kVLTBlack)));

    // Filled, then framed inside the box with the three-pixel pen.
    EXPECT_EQ(Pixel(20, 20), PixelOf(Colour(kVLTRed)));
    // The box runs from 20 to 100 across, and a three-pixel pen kept inside it covers x 20, 21 and
    // 22. So 22 is still frame, 23 is already fill, and 100, the right edge, lies outside.
    EXPECT_EQ(Pixel(22, 40), PixelOf(Colour(kVLTRed)));
    EXPECT_EQ(Pixel(23, 40), PixelOf(Colour(kVLTBlue)));
    EXPECT_EQ(Pixel(60, 40), PixelOf(Colour(kVLTBlue)));
    EXPECT_EQ(Pixel(100, 40), kWhitePixel);

    // A record that did not change is not sent again.
    UGrafPen green = pen;
    green.colour = tagUGrafColor{0, 200, 0, 0};
    // Green is written straight to the graf without the port knowing. If the second paint sent the
    // pen record again, the port's red would replace it, so green surviving shows that nothing was
    // sent.
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 63, &green));
    imgPaintRect(kBox);
    EXPECT_TRUE(Same(GrafPen().colour, green.colour));
    imgSetForeClassicColor(kVLTMagenta);
    imgFrameRect(kBox);
    EXPECT_TRUE(Same(GrafPen().colour, Colour(kVLTMagenta)));
}

TEST_F(PortTest, WhitePatternTurnsPenAndFillWhiteButNotText) {
    FocusOnWindow();
    imgSetForePat(2);  // solid White
    imgSetForeClassicColor(kVLTRed);
    imgPaintRect(kBox);
    // The red is kept by the port while pattern 2 makes it send white for pen and fill. The text
    // drawn next still finds it.
    EXPECT_TRUE(Same(GrafPen().colour, Colour(kVLTWhite)));
    EXPECT_TRUE(Same(GrafFill().colour, Colour(kVLTWhite)));
    imgDrawText("a", 0, 1);
    EXPECT_TRUE(Same(GrafText().colour, Colour(kVLTRed)));

    // Combined set-up: text takes the fill colour.
    imgSetUpForCombineOp(12, 1, kVLTGreen, 12, kVLTCyan);
    imgDrawText("a", 0, 1);
    EXPECT_TRUE(Same(GrafText().colour, Colour(kVLTCyan)));
}

TEST_F(PortTest, PaintLeavesOutWhatHasNoPattern) {
    FocusOnWindow();
    const struct {
        int16_t penPattern, fillPattern;
        uint32_t edge, centre;
    } cases[] = {
        {1, 1, kWhitePixel, kWhitePixel},                     // neither: nothing
        {1, 12, PixelOf(Colour(kVLTRed)), PixelOf(Colour(kVLTRed))},  // no pen: filled only
        {12, 1, kBlackPixel, kWhitePixel},                    // no fill: framed only
        {12, 12, kBlackPixel, PixelOf(Colour(kVLTRed))},      // both
    };
    // The boxes are 40 wide and start every 50 pixels, at 10, 60, 110 and 160. Each row is
    // therefore read on ground that no earlier row has painted.
    int16_t left = 10;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.penPattern * 100 + k.fillPattern);
        imgSetUpForCombineOp(k.penPattern, 2, kVLTBlack, k.fillPattern, kVLTRed);
        const QDRect r{100, left, 140, static_cast<int16_t>(left + 40)};
        imgPaintRect(r);
        EXPECT_EQ(Pixel(left, 120), k.edge);
        EXPECT_EQ(Pixel(left + 20, 120), k.centre);
        left = static_cast<int16_t>(left + 50);
    }
    // Framing with no pen draws nothing either.
    imgSetUpForCombineOp(1, 2, kVLTBlack, 12, kVLTRed);
    imgFrameRect(QDRect{200, 10, 240, 50});
    EXPECT_EQ(Pixel(10, 220), kWhitePixel);
}

TEST_F(PortTest, APortThatIsNotCurrentOrHasNoGrafDrawsNothing) {
    FocusOnWindow();
    imgPortUCS* other = AnotherPort();
    FocusOnWindow(other);
    // Black would show at (40, 40), which lies inside kBox, if a port that is not current drew.
    // The same call on the current port then does paint that pixel, so the white result is not
    // down to the call itself.
    port->SetForeClassicColor(kVLTBlack);
    port->_Rect(kImgPaint, kBox, 0);
    EXPECT_EQ(Pixel(40, 40), kWhitePixel);
    other->_Rect(kImgPaint, kBox, 0);
    EXPECT_EQ(Pixel(40, 40), kBlackPixel);

    imgPortUCS* none = AnotherPort();
    // Focusing makes this port current although it has no graf, so the free functions below reach
    // it. They must return without drawing, and text measures 0 wide.
    none->Focus(1);
    imgSetForeClassicColor(kVLTRed);
    imgSetLineWidth(4);
    imgSetForePat(5);
    imgPaintRect(QDRect{100, 100, 140, 140});
    imgMoveTo(100, 150);
    imgLineTo(140, 150);
    imgDrawText("abc", 0, 3);
    EXPECT_EQ(imgGetTextWidth("abc", 0, 3), 0);
    EXPECT_EQ(Pixel(120, 120), kWhitePixel);
}

struct PenCase {
    int16_t width;
    uint8_t adjust;
    int16_t moveX, moveY, lineX, lineY;
};

TEST_F(PortTest, ThickLinesAreCentredWhenLineAdjustIsOn) {
    FocusOnWindow();
    // With adjust off the pen moves right and down by half its width, rounded down: width 3 gives
    // 1, so (10, 10) becomes (11, 11), width 4 gives 2 and width 1 gives nothing. With adjust on,
    // the physical pen plus the port's adjustment comes back to the given point.
    const PenCase cases[] = {
        {3, 1, 10, 10, 20, 10}, {3, 0, 11, 11, 21, 11}, {1, 1, 10, 10, 20, 10}, {1, 0, 10, 10, 20, 10},
        {2, 1, 10, 10, 20, 10}, {2, 0, 11, 11, 21, 11}, {4, 1, 10, 10, 20, 10}, {4, 0, 12, 12, 22, 12},
    };
    for (const PenCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "width " << k.width << " adjust " << int(k.adjust));
        port->SetLineAdjust(k.adjust);
        imgSetLineWidth(k.width);
        EXPECT_EQ(GrafPen().width, 1) << "the width waits for the line";
        imgMoveTo(10, 10);
        tagPOINT p = port->GetPhysPen();
        EXPECT_EQ(p.x + port->GetPenAdjustH(), k.moveX);
        EXPECT_EQ(p.y + port->GetPenAdjustV(), k.moveY);
        imgLineTo(20, 10);
        p = port->GetPhysPen();
        EXPECT_EQ(p.x + port->GetPenAdjustH(), k.lineX);
        EXPECT_EQ(p.y + port->GetPenAdjustV(), k.lineY);
        EXPECT_EQ(GrafPen().width, k.width);
        QDPoint given;
        port->GetPenPt(given);
        EXPECT_EQ(given.h, 20);
        EXPECT_EQ(given.v, 10);
        // Graf and port both go back to width 1. Without the reset the next row would find the
        // last width in the graf and fail the check that the width waits for the line.
        ASSERT_TRUE(UGRAFRESETATTRS(c, graf, ugrafattr::Pen, 63));
        port->UCSPenSize(1, 1);
    }
}

TEST_F(PortTest, RelativeMovesReachTheSamePointsAsAbsoluteOnes) {
    FocusOnWindow();
    // Width 3 shifts the physical pen by 1. A line of (5, 7) from (10, 10) ends at the given point
    // (15, 17), physically (16, 18). Working from the shifted point and shifting it again would
    // land one pixel off.
    imgSetLineWidth(3);
    imgMoveTo(10, 10);
    imgLine(5, 7);
    const tagPOINT relative = port->GetPhysPen();
    imgMoveTo(15, 17);
    const tagPOINT absolute = port->GetPhysPen();
    EXPECT_EQ(relative.x, absolute.x);
    EXPECT_EQ(relative.y, absolute.y);
    port->_Move(-5, -7);
    QDPoint given;
    port->GetPenPt(given);
    EXPECT_EQ(given.h, 10);
    EXPECT_EQ(given.v, 10);

    // Focusing again puts the pen back where it was given.
    imgMoveTo(30, 40);
    port->Focus(1);
    port->GetPenPt(given);
    EXPECT_EQ(given.h, 30);
    EXPECT_EQ(given.v, 40);
    EXPECT_EQ(port->GetPhysPen().x, 31);
}

TEST_F(PortTest, ALineCoversItsPixelsButTheLast) {
    if (LinesPending()) GTEST_SKIP() << "toolkit call not built yet";
    FocusOnWindow();
    imgMoveTo(10, 150);
    imgLineTo(30, 150);
    EXPECT_EQ(Pixel(10, 150), kBlackPixel);
    // The end point is left out, as with LineTo in Windows: from 10 to 30 the line covers 10 to
    // 29, and a line that continues from 30 draws that pixel itself.
    EXPECT_EQ(Pixel(29, 150), kBlackPixel);
    EXPECT_EQ(Pixel(30, 150), kWhitePixel);
    EXPECT_EQ(Pixel(20, 151), kWhitePixel);
}

struct SizeCase {
    int16_t points;
    int32_t screen;
    int32_t printer;
};

TEST_F(PortTest, FontSizesAreHundredthsOnScreenAndPointsOnPrinters) {
    UId printer = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_NE(printer, 0u);
    // On screen a size is points times 100, so 10 becomes 1000; on a printer it is whole points
    // with kUFontSizeInPoints set. Anything above 1638 is held there in both forms, so 5000 gives
    // 163800 and 1638.
    const SizeCase cases[] = {
        {10, 1000, 10 | kUFontSizeInPoints},
        {9, 900, 9 | kUFontSizeInPoints},
        {400, 40000, 400 | kUFontSizeInPoints},  // past 16 bits in hundredths, not wrapped
        {1638, 163800, 1638 | kUFontSizeInPoints},
        {5000, 163800, 1638 | kUFontSizeInPoints},  // held at the largest size
        {0, 0, kUFontSizeInPoints},
    };
    for (const SizeCase& k : cases) {
        SCOPED_TRACE(k.points);
        // The graf is set before the size because the unit a size is stored in depends on the graf
        // the port has at that moment.
        port->SetDC(graf, window);
        port->SetFontSize(k.points);
        EXPECT_EQ(port->GetFontDesc().size, k.screen);
        port->SetDC(printer, 0);
        port->SetFontSize(k.points);
        EXPECT_EQ(port->GetFontDesc().size, k.printer);
    }
    // A window graf whose logical unit is the point.
    UGrafCoords points{2, 0x10000, 0x10000};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Coords, 7, &points));
    port->SetDC(graf, window);
    port->SetFontSize(12);
    EXPECT_EQ(port->GetFontDesc().size, 12 | kUFontSizeInPoints);
    ASSERT_TRUE(UGRAFRESETATTRS(c, graf, ugrafattr::Coords, 7));
    DeleteDC(UGRAFGETNATIVE(c, printer));
}

TEST_F(PortTest, FocusStartsFromTheApplicationFontAtNinePoints) {
    FocusOnWindow();
    const UFontDesc& d = port->GetFontDesc();
    EXPECT_STREQ(d.face, "Arial");
    EXPECT_EQ(d.size, 900);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.style, 0u);
    imgTextFont(0);
    EXPECT_STREQ(port->GetFontDesc().face, "Arial");
    const uint8_t name[] = {5, 'T', 'i', 'm', 'e', 's'};
    imgTextFontName(name);  // a name is no font number here: the application font
    EXPECT_STREQ(port->GetFontDesc().face, "Arial");
}

TEST_F(PortTest, FontStylesOneAtATime) {
    FocusOnWindow();
    const struct {
        int32_t style;
        int32_t weight;
        uint32_t bits;
    } steps[] = {
        {0, 400, 0}, {1, 700, 0}, {2, 700, 2}, {4, 700, 6}, {16, 700, 14}, {3, 700, 14},
        {32, 700, 14}, {64, 700, 14}, {0, 400, 0}, {8, 400, 8}, {16, 400, 8},
    };
    // The order of the rows matters, for a style adds to what is there and 0 clears it. Style 1
    // raises the weight to 700, then 2 adds bit 2, 4 brings the bits to 6 and 16 brings them to
    // 14. Styles 32 and 64 change nothing. After the clearing 0, style 8 sets bit 8 and 16 leaves
    // it so.
    for (const auto& s : steps) {
        imgTextFace(s.style);
        EXPECT_EQ(port->GetFontDesc().weight, s.weight) << s.style;
        EXPECT_EQ(port->GetFontDesc().style, s.bits) << s.style;
    }
}

TEST_F(PortTest, TextOfNoCharactersSendsNothingAndTextSendsItsRecords) {
    FocusOnWindow();
    imgSetForeClassicColor(kVLTRed);
    imgTextMode(0);
    // With a count of 0 the records stay unsent, so the graf still has its black and its old mode
    // although both were set on the port above.
    imgDrawText("abc", 0, 0);
    EXPECT_TRUE(Same(GrafText().colour, Colour(kVLTBlack)));
    EXPECT_EQ(GrafText().mode, 4);
    imgDrawText("abc", 0, 3);
    const UGrafText text = GrafText();
    EXPECT_TRUE(Same(text.colour, Colour(kVLTRed)));
    EXPECT_EQ(text.mode, 0x104);
    EXPECT_EQ(text.second, 2);
}

TEST_F(PortTest, TextIsDrawnAtThePenAndMeasured) {
    if (TextPending()) GTEST_SKIP() << "toolkit call not built yet";
    FocusOnWindow();
    imgTextSize(24);
    imgMoveTo(20, 100);
    imgDrawText("HH", 0, 2);
    const int16_t width = imgGetTextWidth("HH", 0, 2);
    EXPECT_GT(width, 10);
    int dark = 0;
    // The pen stands on the baseline, so the letters are looked for in the thirty rows above 100,
    // across the measured width. Exact black is counted, which leaves out softened edges, so 20 is
    // a floor and not an expected number.
    for (int y = 70; y < 100; ++y)
        for (int x = 20; x < 20 + width; ++x) dark += Pixel(x, y) == kBlackPixel;
    EXPECT_GT(dark, 20);
    // Right-justified text ends at the pen.
    imgMoveTo(200, 100);
    imgDrawTextJust("HH", 0, 2, kImgJustRight);
    int beyond = 0;
    for (int y = 70; y < 100; ++y)
        for (int x = 200; x < 240; ++x) beyond += Pixel(x, y) == kBlackPixel;
    EXPECT_EQ(beyond, 0);
}

TEST_F(PortTest, WithoutColourEveryColourIsBlackOrWhite) {
    port->Focus(1);  // no graf: no colour
    // The sums beside the rows are 2 x red + 5 x green + blue. From 1920 up a colour becomes
    // white, below that black: 240 in all three gives 480 + 1200 + 240 = 1920, and one less red
    // gives 1918.
    const struct {
        tagUGrafColor in;
        int32_t out;
    } cases[] = {
        {Colour(kVLTYellow), kVLTBlack},       // 504 + 1215 + 5 = 1724
        {{240, 240, 240, 0}, kVLTWhite},       // exactly 1920
        {{239, 240, 240, 0}, kVLTBlack},       // 1918
        {{0, 255, 255, 0}, kVLTBlack},         // 1530
        {{255, 255, 150, 0}, kVLTWhite},       // 1935
        {Colour(kVLTWhite), kVLTWhite},
        {Colour(kVLTBlack), kVLTBlack},
        {Colour(kVLTCyan), kVLTBlack},
    };
    for (const auto& k : cases) {
        EXPECT_TRUE(Same(port->NormalizeColor(k.in), Colour(k.out))) << int(k.in.r) << " " << int(k.in.g);
    }
    EXPECT_TRUE(Same(port->ClassicToUCSColor(kVLTYellow), Colour(kVLTBlack)));
    // The high byte of a 16-bit component is used, so 0xF000 counts as 240 and the sum lands
    // exactly on 1920.
    EXPECT_TRUE(Same(port->ImgToUCSColor(QDRGBColor{0xF000, 0xF000, 0xF000}), Colour(kVLTWhite)));

    FocusOnWindow();
    EXPECT_TRUE(port->UCSHasColor());
    EXPECT_TRUE(Same(port->NormalizeColor(Colour(kVLTYellow)), Colour(kVLTYellow)));
}

TEST_F(PortTest, AMonochromeGrafGetsBlackAndWhite) {
    UId mono = UGRAFOPENIMAGE(c, 0, 16, 16, 1);
    // The skip is for the one report that such a graf cannot be made. Any other failure goes on to
    // the assertion and fails the test.
    if (!mono && c.code == ustatus::kGrafCannotMake) GTEST_SKIP() << "toolkit call not built yet";
    ASSERT_NE(mono, 0u);
    port->SetDC(mono, 0);
    port->Focus(1);
    EXPECT_FALSE(port->UCSHasColor());
    imgSetForeClassicColor(kVLTYellow);
    imgBackColor(QDRGBColor{0xF000, 0xF000, 0xF000});
    imgPaintRect(QDRect{0, 0, 8, 8});
    UGrafPen pen{};
    UGrafBack back{};
    UGRAFGETATTRS(c, mono, 0, ugrafattr::Pen, 63, &pen);
    UGRAFGETATTRS(c, mono, 0, ugrafattr::Back, 15, &back);
    EXPECT_TRUE(Same(pen.colour, Colour(kVLTBlack)));
    EXPECT_TRUE(Same(back.colour, Colour(kVLTWhite)));
    port->SetDC(0, 0);
    UGRAFCLOSEIMAGE(c, mono);
}

TEST_F(PortTest, RegionsAreRefusedOnPrintingPorts) {
    port->SetDC(graf, 0);  // no window: a printer page or an off-screen graf
    port->Focus(1);
    EXPECT_EQ(imgHasRegions(), 0);
    // Without a window the setter has no effect, and asking for regions still reads back 0.
    // FinishPrinting ends that state even before the port is given a window again.
    imgSetHasRegions(1);
    EXPECT_EQ(imgHasRegions(), 0);
    port->FinishPrinting();
    EXPECT_EQ(imgHasRegions(), 1);
    FocusOnWindow();
    EXPECT_EQ(imgHasRegions(), 1);
}

struct ScaleCase {
    bool at72;
    UFixed hScale;
    int16_t scale;
};

TEST_F(PortTest, PatternScaleOnPrintersIsAnEvenWholeMultiple) {
    UId printer = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_NE(printer, 0u);
    // With the switch off the scale is 1. With it on, the 16.16 coordinate scale is cut to a whole
    // number and then down to an even one: 0x38000 is 3.5, which gives 3 and then 2, and 0x18000
    // is 1.5, which ends at 0.
    const ScaleCase cases[] = {
        {false, 0x40000, 1}, {true, 0x18000, 0}, {true, 0x10000, 0}, {true, 0x20000, 2},
        {true, 0x38000, 2},  {true, 0x40000, 4}, {true, 0x5C000, 4}, {true, 0x80000, 8},
    };
    for (const ScaleCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.at72 << " " << k.hScale);
        UGrafCoords coords{0, k.hScale, k.hScale};
        ASSERT_TRUE(UGRAFSETATTRS(c, printer, 0, ugrafattr::Coords, 7, &coords));
        gPrintPatternsAt72DPI = k.at72;
        port->SetDC(printer, 0);
        EXPECT_EQ(port->GetPatternScaleX(), k.scale);
        EXPECT_EQ(port->GetPatternScaleY(), k.scale);
    }
    // The screen is never scaled.
    port->SetDC(graf, window);
    // The 72 DPI switch is still on from the last row, so this 1 comes from the graf belonging to
    // a window.
    EXPECT_EQ(port->GetPatternScaleX(), 1);

    // At scale 0 there is no brush, and the fill is drawn solid.
    UGrafCoords oneAndAHalf{0, 0x18000, 0x18000};
    UGRAFSETATTRS(c, printer, 0, ugrafattr::Coords, 7, &oneAndAHalf);
    port->SetDC(printer, 0);
    port->Focus(1);
    imgSetForePat(5);
    imgPaintRect(QDRect{0, 0, 10, 10});
    UGrafFill fill{};
    UGRAFGETATTRS(c, printer, 0, ugrafattr::Fill, 31, &fill);
    EXPECT_EQ(fill.style, ugrafstyle::Solid);
    EXPECT_EQ(fill.brush, 0u);
    gPrintPatternsAt72DPI = false;
    port->SetDC(0, 0);
    DeleteDC(UGRAFGETNATIVE(c, printer));
}

TEST_F(PortTest, PatternsGoToFillAndToPenUnlessPenPatternsAreOff) {
    if (PatternBrushesPending()) GTEST_SKIP() << "toolkit call not built yet";
    const UId brush = BrushMgr_GetPattern(4, 1, 1);
    ASSERT_NE(brush, 0u);
    FocusOnWindow();
    imgSetForePat(5);
    imgPaintRect(kBox);
    EXPECT_EQ(GrafFill().style, ugrafstyle::Pattern);
    EXPECT_EQ(GrafFill().brush, brush);
    EXPECT_EQ(GrafPen().style, ugrafstyle::Pattern);
    EXPECT_EQ(GrafPen().brush, brush);

    gDisplayPenPatterns = false;
    port->Focus(1);
    imgSetForePat(5);
    imgPaintRect(kBox);
    // This global is shared with other tests, so it is put back as soon as the paint is done. The
    // graf keeps what was sent, and the checks can follow.
    gDisplayPenPatterns = true;
    EXPECT_EQ(GrafFill().brush, brush);
    EXPECT_EQ(GrafPen().style, ugrafstyle::Solid);
    EXPECT_EQ(GrafPen().brush, 0u);

    // No pattern, solid White and the solid colour take no brush.
    for (int16_t n : {1, 2, 12}) {
        imgSetForePat(n);
        imgSetUpForCombineOp(n, 1, kVLTBlack, n, kVLTBlack);
        imgPaintRect(kBox);
        EXPECT_EQ(GrafFill().brush, 0u) << n;
    }
}

// A port that shows the points its polygons are made from.
class CapturingPort : public imgPortUCS {
public:
    std::vector<QDPoint> points;
    int made = 0;
    // Closing a polygon comes through here with the collected points. They are copied because the
    // block they lie in is used again for the next polygon. The base class then makes the real
    // one, so painting still works.
    imgPolygon CreatePolygon(const QDPoint* p, int16_t count) override {
        ++made;
        points.assign(p, p + count);
        return imgPortUCS::CreatePolygon(p, count);
    }
};

// Puts h first, the reverse of the order in QDPoint, so expected values read as (across, down) and
// compare as plain pairs.
std::vector<std::pair<int, int>> HV(const std::vector<QDPoint>& points) {
    std::vector<std::pair<int, int>> out;
    for (const QDPoint& p : points) out.emplace_back(p.h, p.v);
    return out;
}

class PolygonTest : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        capture = new CapturingPort;
        capture->IImgPortUCS(nullptr, 0, 0, 240, 180);
        FocusOnWindow(capture);
    }
    void TearDown() override {
        toolkit::testing::setFailureSetting(nullptr);
        // The earlier port becomes current before this one is freed, since freeing the current
        // port would leave none. The base class cleans up last, in the reverse order of SetUp.
        imgSetPort(savedPort);
        capture->Free();
        PortTest::TearDown();
    }
    CapturingPort* capture = nullptr;
};

using Points = std::vector<std::pair<int, int>>;

TEST_F(PolygonTest, LinesUnderAnOpenPolygonRecordTheirPointsAndDrawNothing) {
    imgOpenPolygon();
    imgMoveTo(5, 5);
    imgLineTo(50, 5);
    imgLineTo(50, 40);
    imgMoveTo(7, 7);
    imgLineTo(5, 5);
    imgClosePolygon();
    EXPECT_EQ(capture->made, 1);
    // Line ends are collected and moves are not. The starting (5, 5) and the move to (7, 7) are
    // both absent; the (5, 5) listed last is where the final line went.
    EXPECT_EQ(HV(capture->points), (Points{{50, 5}, {50, 40}, {5, 5}}));
    EXPECT_EQ(Pixel(30, 5), kWhitePixel);
    EXPECT_EQ(Pixel(50, 20), kWhitePixel);

    // Thick pens record the shifted points.
    imgSetLineWidth(3);
    imgOpenPolygon();
    imgLineTo(10, 10);
    imgLineTo(20, 10);
    imgClosePolygon();
    EXPECT_EQ(HV(capture->points), (Points{{11, 11}, {21, 11}}));

    // Nothing collected: no polygon.
    imgOpenPolygon();
    imgMoveTo(1, 1);
    // A move alone collects nothing, so closing returns 0 without calling CreatePolygon, and the
    // count stays at the two polygons made above.
    EXPECT_EQ(imgClosePolygon(), 0u);
    EXPECT_EQ(capture->made, 2);
}

TEST_F(PolygonTest, RunningOutOfMemoryKeepsThePointsCollectedBefore) {
    // The block holds the first sixteen points; growing it for the
    // seventeenth fails.
    toolkit::testing::setFailureSetting("UMEMSETSIZE:2049:1");
    toolkit::testing::resetFailureCounts();
    imgOpenPolygon();
    Points first;
    for (int i = 1; i <= 18; ++i) {
        imgLineTo(i, i);
        if (i <= 16) first.emplace_back(i, i);
    }
    // The injected failure is switched off first, so the next line is ignored because the polygon
    // remembers that it failed, not because memory runs out again.
    toolkit::testing::setFailureSetting(nullptr);
    imgLineTo(50, 50);  // still ignored: the collection has failed
    imgClosePolygon();
    EXPECT_EQ(HV(capture->points), first);

    // A new polygon starts afresh.
    imgOpenPolygon();
    imgLineTo(9, 9);
    imgClosePolygon();
    EXPECT_EQ(HV(capture->points), (Points{{9, 9}}));
}

// The block is kept from one polygon to the next: a long polygon has all
// its points, and a short one after it only its own.
TEST_F(PolygonTest, EachPolygonHasItsOwnPointsWhateverCameBefore) {
    Points longOne;
    imgOpenPolygon();
    for (int i = 0; i < 100; ++i) {
        imgLineTo(i, 2 * i);
        longOne.emplace_back(i, 2 * i);
    }
    imgClosePolygon();
    EXPECT_EQ(HV(capture->points), longOne);
    imgOpenPolygon();
    imgLineTo(7, 8);
    imgLineTo(9, 10);
    imgClosePolygon();
    EXPECT_EQ(HV(capture->points), (Points{{7, 8}, {9, 10}}));
}

TEST_F(PolygonTest, ACollectedPolygonPaints) {
    if (PolygonsPending()) GTEST_SKIP() << "toolkit call not built yet";
    imgSetForeClassicColor(kVLTBlack);
    imgOpenPolygon();
    imgMoveTo(100, 100);
    imgLineTo(140, 100);
    imgLineTo(140, 140);
    imgLineTo(100, 140);
    imgLineTo(100, 100);
    const imgPolygon polygon = imgClosePolygon();
    ASSERT_NE(polygon, 0u);
    imgPaintPoly(polygon);
    EXPECT_EQ(Pixel(120, 120), kBlackPixel);
    EXPECT_EQ(Pixel(150, 120), kWhitePixel);
    // The square moves from 100 to 140 across to 160 to 200, clear of where it was painted. Pixel
    // (180, 120) is still white there and inverting makes it black; with the two offsets swapped
    // it would stay white.
    imgOffsetPoly(polygon, 0, 60);  // a vertically, b horizontally
    imgInvertPoly(polygon);
    EXPECT_EQ(Pixel(180, 120), kBlackPixel);
    imgDisposePolygon(polygon);
}

TEST_F(PortTest, VisibilityAgainstThePhysicalFrame) {
    FocusOnWindow();
    EXPECT_TRUE(imgRectIsVisible(QDRect{10, 10, 20, 20}));
    EXPECT_TRUE(imgRectIsVisible(QDRect{170, 230, 400, 400}));
    EXPECT_FALSE(imgRectIsVisible(QDRect{0, 240, 10, 260}));  // starts at the right edge
    // Right and bottom edges are not part of a rectangle, so one that ends at 0 merely touches the
    // frame.
    EXPECT_FALSE(imgRectIsVisible(QDRect{-20, -20, 0, 0}));
    tagRECT frame{};
    frame.right = 50;
    frame.bottom = 50;
    port->SetPhysFrame(frame);
    EXPECT_FALSE(imgRectIsVisible(QDRect{60, 60, 70, 70}));
    imgSetPort(nullptr);
    EXPECT_FALSE(imgRectIsVisible(QDRect{10, 10, 20, 20}));
}

TEST_F(PortTest, CoordinatesBetweenTheWindowAndItsCanvas) {
    UCanvasRec canvas{};
    canvas.flags = ucanvas::On | ucanvas::MarginLeft | ucanvas::MarginTop;
    canvas.marginLeft = 20;
    canvas.marginTop = 10;
    // 0x20000 is a scale of 2. A canvas coordinate is the window one less the margin, divided by
    // the scale, plus the origin: (20 - 20) / 2 + 5 = 5 across.
    canvas.hScale = canvas.vScale = 0x20000;
    canvas.extentX = canvas.extentY = 2000;
    canvas.originX = canvas.originY = 5;
    UId chart = MakeWindow(app, URect{0, 0, 240, 180}, 0x301E, &canvas);
    ASSERT_NE(chart, 0u);
    UMSGSEND(c, chart, umsg::Show, 1, 1);
    Drain();
    UId chartGraf = UWNDOPENDC(c, chart, 1);
    port->SetDC(chartGraf, chart);
    port->Focus(1);

    QDPoint p{10, 20};  // window (20, 10) is canvas (5, 5)
    imgPtCoordConvert(p, 2);
    EXPECT_EQ(p.h, 5);
    EXPECT_EQ(p.v, 5);
    imgPtCoordConvert(p, 1);
    EXPECT_EQ(p.h, 20);
    EXPECT_EQ(p.v, 10);

    QDRect r{10, 20, 30, 60};
    imgRectCoordConvert(r, 2);
    // Bottom is (30 - 10) / 2 + 5 = 15 and right is (60 - 20) / 2 + 5 = 25. Top and left sit on
    // the margins and so give the origin, 5.
    EXPECT_EQ(r, (QDRect{5, 5, 15, 25}));
    imgRectCoordConvert(r, 0);
    EXPECT_EQ(r, (QDRect{10, 20, 30, 60}));

    port->SetDC(chartGraf, 0);  // no window: nothing to convert through
    imgPtCoordConvert(p, 2);
    EXPECT_EQ(p.h, 20);
    port->SetDC(0, 0);
    UWNDCLOSEDC(c, chart, chartGraf, 0);
}

TEST(PortHelpers, GraysColourSpecsAndSmallRoutines) {
    InitVLTColors();
    // The value is 255 x level / 100 with the fraction dropped: 50 gives 127.5 and so 127. Levels
    // below 0 count as 0 and those above 100 as 100.
    const struct {
        int16_t level;
        uint8_t value;
    } grays[] = {{-5, 0}, {0, 0}, {1, 2}, {50, 127}, {99, 252}, {100, 255}, {150, 255}};
    for (const auto& g : grays) {
        tagUGrafColor c{1, 2, 3, 4};
        MapGrayToRGB(g.level, c);
        EXPECT_TRUE(Same(c, tagUGrafColor{g.value, g.value, g.value, 0})) << g.level;
    }

    EXPECT_EQ(DScale(300, 300), 90000);
    EXPECT_EQ(DScale(-300, 300), -90000);
    EXPECT_TRUE(imgIsGrayColor(QDRGBColor{5, 5, 5}));
    EXPECT_FALSE(imgIsGrayColor(QDRGBColor{5, 5, 6}));

    tagRECT r;
    imgPt2UCSRect(QDPoint{40, 10}, QDPoint{5, 30}, r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
}

TEST_F(PortTest, ColourSpecifications) {
    FocusOnWindow();
    tagUGrafColor out{};
    EXPECT_TRUE(port->MapColorSpecToRGB(imgColorSpec{0, 50, {}, 0}, out));
    EXPECT_TRUE(Same(out, tagUGrafColor{127, 127, 127, 0}));
    EXPECT_TRUE(port->MapColorSpecToRGB(imgColorSpec{1, 0, gVLTColors[7].rgb, 0}, out));
    EXPECT_TRUE(Same(out, Colour(kVLTYellow)));
    EXPECT_TRUE(port->MapColorSpecToRGB(imgColorSpec{5, 0, {}, kVLTGreen}, out));
    EXPECT_TRUE(Same(out, Colour(kVLTGreen)));
    out = tagUGrafColor{9, 9, 9, 0};
    // Kind 2 is refused and the output must be left alone; the nines set just before would reveal
    // a write.
    EXPECT_FALSE(port->MapColorSpecToRGB(imgColorSpec{2, 0, {}, 0}, out));
    EXPECT_TRUE(Same(out, tagUGrafColor{9, 9, 9, 0}));
}

TEST_F(PortTest, FreeingTheCurrentPortLeavesNoCurrentPort) {
    auto* p = new imgPortUCS;
    p->IImgPortUCS(nullptr, 0, 0, 10, 10);
    FocusOnWindow(p);
    EXPECT_EQ(imgGetPort(), p);
    // Freeing the current port also clears the current port, so the free functions called later
    // find none and do nothing instead of using a freed object.
    p->Free();
    EXPECT_EQ(imgGetPort(), nullptr);
    imgPaintRect(kBox);  // with no port: nothing
    EXPECT_EQ(Pixel(40, 40), kWhitePixel);
}

}  // namespace
