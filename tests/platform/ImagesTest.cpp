// Mono patterns and images, image and bitmap grafs, copies between grafs and
// the Windows bitmaps of images.

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Windows.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/windows/Gdi.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Colours are written as 0xAARRGGBB with full alpha, and the tests compare all 32 bits, so a pixel
// with the right colour but another alpha counts as different.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
// The two copy modes the tests pass to UGRAFCOPYBITS. Both scale the source rectangle to the
// destination rectangle, while a mode such as 5 is refused with kGrafBadAttr.
constexpr int32_t kStretch = 0x10000000, kCopyInto = 0x10000001;

// The channels are not masked, so each must lie in 0 to 255 or it spills into its neighbour. The
// red is widened to unsigned before the shift. For example rgb(200, 0, 0) gives 0xFFC80000.
uint32_t rgb(int r, int g, int b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// The one Client carries the status of the latest call, so c.code has to be read before the next
// call that takes c. GoogleTest builds a new fixture for each test, so no status passes from one
// test to another.
class Images : public ::testing::Test {
protected:
    Client c;

    // A pixel of a graf's surface.
    uint32_t GrafPixel(UId graf, int x, int y) {
        // Coordinates here are surface pixels counted from 0, not the graf's logical ones. An
        // unknown graf, or one without an image, gives 0; its alpha is 0, so it can match neither
        // kBlack, kWhite nor a result of rgb(), and the comparison fails instead of the test
        // crashing.
        toolkit::Graf* g = toolkit::findGraf(graf);
        return g && g->image ? g->image->pixel(x, y) : 0;
    }
    // A pixel of an image object.
    uint32_t ImagePixel(UId image, int x, int y) {
        // The lookup asks for an ImageObject, so the id must be that of an image and not of a graf
        // opened on it. The fallback of 0 again matches no opaque colour.
        auto* o = toolkit::findGrafObject<toolkit::ImageObject>(image);
        return o ? o->image.pixel(x, y) : 0;
    }
    // Fills a logical rectangle of a graf with one colour.
    void Fill(UId graf, URect r, UGrafColor colour) {
        // The attribute masks hold one bit per field, in the order of the struct: 0x1F sets all
        // five fields here, and elsewhere 0x4 sets only the third field of UGrafCopy. The fill
        // stays set on the graf after this helper returns.
        UGrafFill fill{ugrafstyle::Solid, 0, ugrafmode::Copy, colour, 0};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &fill));
        // The right and bottom edges are exclusive, so URect{5, 9, 6, 10} paints the single pixel
        // (5, 9). A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &r, uverb::Fill));
    }
    // The call is given no buffer length, so size must cover every row at its padded width: 2 rows
    // of 13 pixels take 2 x 2 = 4 bytes.
    Bytes MonoBits(UId image, size_t size) {
        // Filling with 0xEE makes a byte the call failed to write show up as a mismatch, where a
        // zero could pass for clear padding.
        Bytes out(size, 0xEE);
        // EXPECT is needed because ASSERT returns without a value and would not compile in a
        // function that returns Bytes.
        EXPECT_TRUE(UGRAFGETMONOBITS(c, image, out.data()));
        return out;
    }
};

struct MonoCase {
    int width, height;
    Bytes in;        // rows padded to 2 bytes, padding bits set on purpose
    Bytes expected;  // the same rows with the padding clear
};

TEST_F(Images, MonoImageBitsComeBackWithoutTheirPadding) {
    // The highest bit of a byte is the leftmost pixel. At 13 wide a row has 3 padding bits, so
    // 0x5F comes back as 0x58. At 17 wide a row takes 4 bytes, of which only the top bit of the
    // third is a pixel, so 0xFF 0xFF comes back as 0x80 0x00.
    const MonoCase cases[] = {
        // 8 x 8 rows as the program passes them: 16-bit words, the byte doubled.
        {8, 8, {0x81, 0x81, 0x42, 0x42, 0x24, 0x24, 0x18, 0x18, 0x18, 0x18, 0x24, 0x24, 0x42, 0x42, 0x81, 0x81},
         {0x81, 0, 0x42, 0, 0x24, 0, 0x18, 0, 0x18, 0, 0x24, 0, 0x42, 0, 0x81, 0}},
        {13, 2, {0xFF, 0xFF, 0xA5, 0x5F}, {0xFF, 0xF8, 0xA5, 0x58}},
        {17, 1, {0x12, 0x34, 0xFF, 0xFF}, {0x12, 0x34, 0x80, 0x00}},
        {1, 1, {0xFF, 0xFF}, {0x80, 0x00}},
    };
    for (const MonoCase& m : cases) {
        UId image = UGRAFCREATEMONOIMAGE(c, m.width, m.height, m.in.data(), 0, 4);
        ASSERT_NE(image, 0u) << m.width;
        EXPECT_EQ(MonoBits(image, m.expected.size()), m.expected) << m.width << " x " << m.height;
        UGrafInfo info{};
        ASSERT_TRUE(UGRAFGETINFO(c, image, &info));
        EXPECT_EQ(info.depth, 1);
        EXPECT_EQ(info.rect.right, m.width);
        EXPECT_EQ(info.rect.bottom, m.height);
    }
    // No bits: all clear.
    UId blank = UGRAFCREATEMONOIMAGE(c, 9, 2, nullptr, 0, 4);
    EXPECT_EQ(MonoBits(blank, 4), (Bytes{0, 0, 0, 0}));
    // Pixel (8, 1) is the last of the 9 x 2 image and lies in the second byte of its row. A clear
    // bit reads as white.
    EXPECT_EQ(ImagePixel(blank, 8, 1), kWhite);
}

// The program's large pattern: the 8 x 8 rows stretched on mono images, read
// back into rows rounded up to 4 bytes, and made a pattern of.
TEST_F(Images, LargePatternBuiltTheProgramsWayTilesFromTheDeviceOrigin) {
    // Two bytes per row of 8 pixels, the second being padding. Row 0 has its left four pixels set,
    // row 1 only its leftmost and row 7 only its rightmost, so a flipped or mirrored pattern would
    // be noticed.
    const Bytes rows = {0xF0, 0xF0, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01};
    UId small = UGRAFCREATEMONOIMAGE(c, 8, 8, rows.data(), 0, 4);
    UId large = UGRAFCREATEMONOIMAGE(c, 16, 16, nullptr, 0, 4);
    UId smallGraf = UGRAFOPENIMAGE(c, small);
    UId largeGraf = UGRAFOPENIMAGE(c, large);
    URect whole8{0, 0, 8, 8}, whole16{0, 0, 16, 16};
    ASSERT_TRUE(UGRAFCOPYBITS(c, largeGraf, &whole16, smallGraf, &whole8, 0, 0, kStretch));
    // Closing a graf opened on an image keeps the image and what was drawn on it: large is still
    // read after this.
    UGRAFCLOSEIMAGE(c, smallGraf);
    UGRAFCLOSEIMAGE(c, largeGraf);
    // Rows of 16 pixels come back in 2 bytes each, so the call fills the first 32 of these 64
    // bytes.
    Bytes bits(16 * 4, 0);
    ASSERT_TRUE(UGRAFGETMONOBITS(c, large, bits.data()));
    UId brush = UGRAFCREATEMONOPATTERN(c, 16, 16, bits.data(), 0, 4);
    ASSERT_NE(brush, 0u);

    // Filled with the brush, a 32 x 16 colour surface shows each pattern
    // pixel as 2 x 2, twice across.
    UId graf = UGRAFOPENIMAGE(c, 0, 32, 16, 24);
    // The pattern's id goes in the last field, and the mask 0x1F below includes it. Set bits are
    // expected in black and clear bits in white.
    UGrafFill fill{ugrafstyle::Pattern, 0, ugrafmode::Copy, {0, 0, 0, 0}, brush};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &fill));
    URect all{0, 0, 32, 16};
    ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &all, uverb::Fill));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Maps a surface pixel back to the 8 x 8 source: the remainder undoes the tiling, the
            // halving undoes the stretch. At x = 16, y = 3 this gives px 0, py 1; rows[2] is 0x80,
            // and shifted right by 7 it leaves 1, so black is expected.
            const int px = (x % 16) / 2, py = y / 2;
            const bool set = (rows[2 * py] >> (7 - px)) & 1;
            ASSERT_EQ(GrafPixel(graf, x, y), set ? kBlack : kWhite) << x << ", " << y;
        }
    }
    UGRAFCLOSEIMAGE(c, graf);
}

TEST_F(Images, StretchIsNearestNeighbour) {
    UId source = UGRAFOPENIMAGE(c, 0, 8, 8, 24);
    // Each source pixel gets its own colour, red following x and green following y, so a swap of
    // axes or an offset of one pixel is caught. The largest value, 7 x 30 = 210, still fits a
    // byte.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            Fill(source, URect{int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1)},
                 UGrafColor{uint8_t(x * 30), uint8_t(y * 30), 100, 0});
        }
    }
    UId target = UGRAFOPENIMAGE(c, 0, 32, 32, 24);
    URect from{0, 0, 8, 8}, to{0, 0, 32, 32};
    for (int32_t mode : {kStretch, kCopyInto}) {
        ASSERT_TRUE(UGRAFCOPYBITS(c, target, &to, source, &from, 0, 0, mode));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The scale is 32 / 8 = 4, so each source pixel covers a 4 x 4 block. At x = 13
                // the integer division gives source column 3, hence red 90.
                ASSERT_EQ(GrafPixel(target, x, y), rgb(x / 4 * 30, y / 4 * 30, 100)) << x << ", " << y;
            }
        }
    }
    UGRAFCLOSEIMAGE(c, source);
    UGRAFCLOSEIMAGE(c, target);
}

TEST_F(Images, ShrinkingAMonoImageKeepsItsBlackPixels) {
    UId big = UGRAFCREATEMONOIMAGE(c, 32, 32, nullptr, 0, 4);
    UId bigGraf = UGRAFOPENIMAGE(c, big);
    // Lone pixels none of which a plain nearest neighbour would pick.
    Fill(bigGraf, URect{5, 9, 6, 10}, UGrafColor{0, 0, 0, 0});
    // The bottom right corner of the last 4 x 4 block, which a reduction stopping short of the
    // source's edge would lose.
    Fill(bigGraf, URect{31, 31, 32, 32}, UGrafColor{0, 0, 0, 0});
    // With image id 0 the graf gets a surface of its own, here 8 x 8 at depth 1.
    UId smallGraf = UGRAFOPENIMAGE(c, 0, 8, 8, 1);
    URect from{0, 0, 32, 32}, to{0, 0, 8, 8};
    ASSERT_TRUE(UGRAFCOPYBITS(c, smallGraf, &to, bigGraf, &from, 0, 0, kStretch));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each target pixel stands for a 4 x 4 block and turns black if one pixel in it is
            // black. Source (5, 9) falls in block (5 / 4, 9 / 4) = (1, 2), and (31, 31) in block
            // (7, 7).
            const bool black = (x == 1 && y == 2) || (x == 7 && y == 7);
            EXPECT_EQ(GrafPixel(smallGraf, x, y), black ? kBlack : kWhite) << x << ", " << y;
        }
    }
    UGRAFCLOSEIMAGE(c, bigGraf);
    UGRAFCLOSEIMAGE(c, smallGraf);
}

TEST_F(Images, MonoSourcesPaintInTheCopyForeAndBackColours) {
    const Bytes bits = {0x80, 0};  // black, white
    UId mono = UGRAFCREATEMONOIMAGE(c, 2, 1, bits.data(), 0, 4);
    UId source = UGRAFOPENIMAGE(c, mono);
    UId target = UGRAFOPENIMAGE(c, 0, 4, 2, 24);
    // Only the third field, the colour that black source pixels take, is set by the mask 0x4
    // below, so the target keeps its copy mode.
    UGrafCopy copy{0, 0, {200, 0, 0, 0}};
    ASSERT_TRUE(UGRAFSETATTRS(c, target, 0, ugrafattr::Copy, 0x4, &copy));
    // The last byte of the colour is 1 here, which makes the first byte a palette index. With 0
    // there, as in the other colours of these tests, the first three bytes are red, green and
    // blue.
    UGrafBack back{ugrafstyle::Solid, {12, 0, 0, 1}, 0, {0, 0, 0, 0}};  // VGA colour 12: blue
    ASSERT_TRUE(UGRAFSETATTRS(c, target, 0, ugrafattr::Back, 0x2, &back));
    URect from{0, 0, 2, 1}, to{0, 0, 4, 2};
    // The 2 x 1 source is doubled both ways, so its black pixel covers columns 0 and 1 on both
    // rows, and its white pixel columns 2 and 3.
    ASSERT_TRUE(UGRAFCOPYBITS(c, target, &to, source, &from, 0, 0, kCopyInto));
    EXPECT_EQ(GrafPixel(target, 0, 0), rgb(200, 0, 0));
    EXPECT_EQ(GrafPixel(target, 1, 1), rgb(200, 0, 0));
    EXPECT_EQ(GrafPixel(target, 2, 0), rgb(0, 0, 255));
    EXPECT_EQ(GrafPixel(target, 3, 1), rgb(0, 0, 255));
    UGRAFCLOSEIMAGE(c, source);
    UGRAFCLOSEIMAGE(c, target);
}

TEST_F(Images, CopyModeIsARasterOperationOnTheDestination) {
    UId source = UGRAFOPENIMAGE(c, 0, 1, 1, 24);
    Fill(source, URect{0, 0, 1, 1}, UGrafColor{0xFF, 0x00, 0x0F, 0});
    UId target = UGRAFOPENIMAGE(c, 0, 1, 1, 24);
    Fill(target, URect{0, 0, 1, 1}, UGrafColor{0x20, 0x40, 0x60, 0});
    // Xor works channel by channel: 0x20 ^ 0xFF = 0xDF, 0x40 ^ 0x00 = 0x40 and 0x60 ^ 0x0F = 0x6F.
    // The mask 0x1 below sets the mode alone.
    UGrafCopy copy{ugrafmode::Xor, 0, {0, 0, 0, 0}};
    ASSERT_TRUE(UGRAFSETATTRS(c, target, 0, ugrafattr::Copy, 0x1, &copy));
    URect one{0, 0, 1, 1};
    ASSERT_TRUE(UGRAFCOPYBITS(c, target, &one, source, &one, 0, 0, kStretch));
    EXPECT_EQ(GrafPixel(target, 0, 0), rgb(0xDF, 0x40, 0x6F));
    ASSERT_TRUE(UGRAFCOPYBITS(c, target, &one, source, &one, 0, 0, kStretch));
    EXPECT_EQ(GrafPixel(target, 0, 0), rgb(0x20, 0x40, 0x60));  // twice restores
    UGRAFCLOSEIMAGE(c, source);
    UGRAFCLOSEIMAGE(c, target);
}

TEST_F(Images, OverlappingCopyOnOneSurfaceReadsTheSourceFirst) {
    UId graf = UGRAFOPENIMAGE(c, 0, 6, 1, 24);
    for (int x = 0; x < 4; ++x) {
        Fill(graf, URect{int16_t(x), 0, int16_t(x + 1), 1}, UGrafColor{uint8_t(x * 50), 0, 0, 0});
    }
    // The copy shifts four pixels right by one on the same surface. Copying in place from left to
    // right would carry the red of pixel 0 through pixels 1 to 4; read first, they become 0, 50,
    // 100 and 150.
    URect from{0, 0, 4, 1}, to{1, 0, 5, 1};
    ASSERT_TRUE(UGRAFCOPYBITS(c, graf, &to, graf, &from, 0, 0, kStretch));
    EXPECT_EQ(GrafPixel(graf, 0, 0), rgb(0, 0, 0));
    for (int x = 1; x < 5; ++x) EXPECT_EQ(GrafPixel(graf, x, 0), rgb((x - 1) * 50, 0, 0)) << x;
    // Pixel 5 lies past the exclusive right edge of the destination and keeps its initial white.
    EXPECT_EQ(GrafPixel(graf, 5, 0), kWhite);
    UGRAFCLOSEIMAGE(c, graf);
}

TEST_F(Images, CopyStaysInsideTheDestinationClipAndTheSource) {
    UId source = UGRAFOPENIMAGE(c, 0, 4, 4, 24);
    Fill(source, URect{0, 0, 4, 4}, UGrafColor{0, 0, 0, 0});
    UId target = UGRAFOPENIMAGE(c, 0, 8, 8, 24);
    // The clip is set directly on the Graf. QRegion takes x, y, width and height, so this one
    // covers pixels 2 and 3 on each axis.
    toolkit::findGraf(target)->clip = QRegion(2, 2, 2, 2);
    // The source rectangle reaches past the source's edge: those pixels
    // leave the destination alone.
    URect from{0, 0, 8, 8}, to{0, 0, 8, 8};
    ASSERT_TRUE(UGRAFCOPYBITS(c, target, &to, source, &from, 0, 0, kStretch));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(GrafPixel(target, x, y), inside ? kBlack : kWhite) << x << ", " << y;
        }
    }
    // With the clip opened to the whole target, the 4 x 4 source becomes the limit: (3, 3) is its
    // last pixel, and (4, 4) has no source pixel and stays white.
    toolkit::findGraf(target)->clip = QRegion(0, 0, 8, 8);
    ASSERT_TRUE(UGRAFCOPYBITS(c, target, &to, source, &from, 0, 0, kStretch));
    EXPECT_EQ(GrafPixel(target, 3, 3), kBlack);
    EXPECT_EQ(GrafPixel(target, 4, 4), kWhite);
    UGRAFCLOSEIMAGE(c, source);
    UGRAFCLOSEIMAGE(c, target);
}

TEST_F(Images, OnAPrintDocumentTheCopyIsPlacedThroughThePainterAsCopy) {
    QImage page(8, 8, QImage::Format_RGB32);
    page.fill(kWhite);
    QPainter painter(&page);
    // The Graf is handed over to openGraf, but it holds only a plain pointer to the painter. The
    // painter and the page on this stack therefore have to outlive all drawing through docGraf.
    auto doc = std::make_unique<toolkit::Graf>();
    doc->kind = toolkit::GrafKind::PrintDocument;
    doc->painter = &painter;
    doc->deviceSize = QSize(8, 8);
    // The clip ends at x = 6, two pixels short of the page, so the copy below has something to be
    // cut off by.
    doc->baseClip = doc->clip = QRegion(0, 0, 6, 8);
    UId docGraf = toolkit::openGraf(std::move(doc));
    UGrafCopy copy{ugrafmode::Xor, 0, {200, 0, 0, 0}};  // no raster operations on paper
    // The mask 0x5 sets the first and third fields, mode and colour. Had Xor been applied, red 200
    // on the white page would give red 0xFF ^ 0xC8 = 0x37 with full green and blue, not the
    // rgb(200, 0, 0) checked below.
    ASSERT_TRUE(UGRAFSETATTRS(c, docGraf, 0, ugrafattr::Copy, 0x5, &copy));
    UGrafBack back{ugrafstyle::Solid, {0, 0, 200, 0}, 0, {0, 0, 0, 0}};
    ASSERT_TRUE(UGRAFSETATTRS(c, docGraf, 0, ugrafattr::Back, 0x2, &back));

    const Bytes bits = {0x80, 0, 0x40, 0};  // a black diagonal
    UId mono = UGRAFCREATEMONOIMAGE(c, 2, 2, bits.data(), 0, 4);
    UId source = UGRAFOPENIMAGE(c, mono);
    // Each source pixel becomes a 4 x 4 quadrant: black ones at the top left and bottom right take
    // the copy colour, the other two the back colour.
    URect from{0, 0, 2, 2}, to{0, 0, 8, 8};
    ASSERT_TRUE(UGRAFCOPYBITS(c, docGraf, &to, source, &from, 0, 0, kCopyInto));
    // Painting is ended before the page is read, so that all of it has reached the image.
    painter.end();
    EXPECT_EQ(page.pixel(0, 0), rgb(200, 0, 0));
    EXPECT_EQ(page.pixel(5, 1), rgb(0, 0, 200));
    EXPECT_EQ(page.pixel(1, 5), rgb(0, 0, 200));
    EXPECT_EQ(page.pixel(5, 5), rgb(200, 0, 0));
    EXPECT_EQ(page.pixel(6, 6), kWhite);  // outside the clip
    EXPECT_EQ(page.pixel(7, 0), kWhite);
    UGRAFCLOSEIMAGE(c, source);
    toolkit::closeGraf(docGraf);
}

TEST_F(Images, DrawingOnAMonoImageIsThresholded) {
    UId image = UGRAFCREATEMONOIMAGE(c, 8, 1, nullptr, 0, 4);
    UId onImage = UGRAFOPENIMAGE(c, image);
    UId measuring = UGRAFOPENIMAGE(c, 0, 50, 50, 1);
    // The same checks run on a graf over an image object and on one with its own one-bit surface,
    // so both must threshold alike: 60 grey becomes black and 200 grey white.
    for (UId graf : {onImage, measuring}) {
        UGrafInfo info{};
        ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
        EXPECT_EQ(info.depth, 1);
        Fill(graf, URect{0, 0, 4, 1}, UGrafColor{60, 60, 60, 0});
        Fill(graf, URect{4, 0, 8, 1}, UGrafColor{200, 200, 200, 0});
        EXPECT_EQ(GrafPixel(graf, 0, 0), kBlack);
        EXPECT_EQ(GrafPixel(graf, 5, 0), kWhite);
    }
    // The graf drew on the image object itself.
    EXPECT_EQ(MonoBits(image, 2), (Bytes{0xF0, 0}));
    UGRAFCLOSEIMAGE(c, onImage);
    UGRAFCLOSEIMAGE(c, measuring);
    // Read once while the graf was open and again now: the drawing reaches the image at once, and
    // closing changes nothing. The four left pixels are black, hence 0xF0.
    EXPECT_EQ(MonoBits(image, 2), (Bytes{0xF0, 0}));
}

TEST_F(Images, BitmapGrafTakesTheRectanglesCoordinatesAndTheGrafsResolution) {
    UId printer = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_NE(printer, 0u);
    // A 40 x 30 rectangle away from the origin, so that logical coordinates and surface pixels
    // differ: logical (100, 50) is surface pixel (0, 0).
    URect r{100, 50, 140, 80};
    UId bitmap = UGRAFOPENBITMAP(c, printer, &r);
    ASSERT_NE(bitmap, 0u);
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, bitmap, &info));
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(info.rect.left, 100);
    EXPECT_EQ(info.rect.top, 50);
    EXPECT_EQ(info.rect.right, 140);
    EXPECT_EQ(info.rect.bottom, 80);
    // The resolution is held in units of 1/65536, so this is 288, taken from the printer's graf
    // that the bitmap was opened on.
    EXPECT_EQ(info.hRes, 288 * 65536);
    EXPECT_EQ(GrafPixel(bitmap, 0, 0), kWhite);  // white to start

    Fill(bitmap, URect{100, 50, 102, 52}, UGrafColor{0, 0, 0, 0});
    // The rectangle runs past the right and bottom edges at 140 and 80. Only logical (139, 79) is
    // left of it, which is pixel (39, 29) of the image.
    Fill(bitmap, URect{139, 79, 150, 90}, UGrafColor{0, 0, 255, 0});
    // Closing turns the surface into an image object with an id of its own, and the graf's id is
    // dead from here on. The image no longer has the rectangle's origin: its size is counted from
    // 0.
    UId image = UGRAFCLOSEBITMAP(c, bitmap);
    ASSERT_NE(image, 0u);
    EXPECT_FALSE(UGRAFGETINFO(c, bitmap, &info));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);

    ASSERT_TRUE(UGRAFGETINFO(c, image, &info));
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(info.rect.right, 40);
    EXPECT_EQ(info.rect.bottom, 30);
    EXPECT_EQ(ImagePixel(image, 0, 0), kBlack);
    EXPECT_EQ(ImagePixel(image, 1, 1), kBlack);
    EXPECT_EQ(ImagePixel(image, 2, 2), kWhite);
    EXPECT_EQ(ImagePixel(image, 39, 29), rgb(0, 0, 255));
    DeleteDC(UGRAFGETNATIVE(c, printer));
}

TEST_F(Images, ImagesCopyAndWrapNativeBitmaps) {
    const Bytes bits = {0xA0, 0};  // black, white, black
    UId mono = UGRAFCREATEMONOIMAGE(c, 3, 1, bits.data(), 0, 4);

    // A mono image's bitmap is 1 x 1 with black as 0; a colour copy's 1 x 32.
    HBITMAP monoBitmap = UGRAFGETNATIVEBITMAP(c, mono);
    ASSERT_NE(monoBitmap, 0u);
    BITMAP bm{};
    ASSERT_EQ(GetObject(monoBitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    Bytes got(2, 0xEE);
    ASSERT_EQ(GetBitmapBits(monoBitmap, 2, got.data()), 2);
    // Black is a set bit in the image but a clear one in the bitmap, so the three pixels 101
    // become 010, or 0x40. The inversion stops at the width and the padding stays clear.
    EXPECT_EQ(got, (Bytes{0x40, 0}));

    UId colour = UGRAFCREATEIMAGE(c, mono, 0x24);
    ASSERT_NE(colour, 0u);
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, colour, &info));
    EXPECT_EQ(info.depth, 24);
    HBITMAP colourBitmap = UGRAFGETNATIVEBITMAP(c, colour);
    ASSERT_EQ(GetObject(colourBitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Three pixels of 4 bytes each make a row of 12 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    got.assign(12, 0xEE);
    ASSERT_EQ(GetBitmapBits(colourBitmap, 12, got.data()), 12);
    EXPECT_EQ(got, (Bytes{0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}));

    // Wrapped back, each is an image of its own kind, the bitmap still the caller's.
    UId fromMono = UGRAFCONVERTNATIVE(c, monoBitmap, 7);
    ASSERT_NE(fromMono, 0u);
    // Wrapping inverts the bits once more, so 0x40 turns back into the 0xA0 that the image began
    // with.
    EXPECT_EQ(MonoBits(fromMono, 2), (Bytes{0xA0, 0}));
    UId fromColour = UGRAFCONVERTNATIVE(c, colourBitmap, 7);
    ASSERT_TRUE(UGRAFGETINFO(c, fromColour, &info));
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(ImagePixel(fromColour, 1, 0), kWhite);
    EXPECT_EQ(GetObject(monoBitmap, sizeof bm, &bm), int(sizeof bm));

    // Given back, what was put into the bitmap goes into the image, and the
    // bitmap is gone.
    const Bytes red = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0};
    // The bytes of a pixel run blue, green, red, then an unused one, so 0, 0, 255, 0 is red.
    ASSERT_EQ(SetBitmapBits(colourBitmap, 12, red.data()), 12);
    UGRAFRELEASENATIVE(c, colour, colourBitmap);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(ImagePixel(colour, 0, 0), rgb(255, 0, 0));
    // GetObject answers 0 for a handle that no longer names an object, which shows the bitmap was
    // deleted when it was given back.
    EXPECT_EQ(GetObject(colourBitmap, sizeof bm, &bm), 0);
    UGRAFRELEASENATIVE(c, colour, colourBitmap);  // once only
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    UGRAFRELEASENATIVE(c, colour, monoBitmap);  // not that image's
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    // The refused release above, with the wrong image, left the mono bitmap intact, so it can
    // still be returned to its own image.
    UGRAFRELEASENATIVE(c, mono, monoBitmap);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(MonoBits(mono, 2), (Bytes{0xA0, 0}));
}

TEST_F(Images, AGrafsDeviceContextIsGivenBackToItsGraf) {
    UId graf = UGRAFOPENIMAGE(c, 0, 4, 4, 24);
    UId other = UGRAFOPENIMAGE(c, 0, 4, 4, 24);
    HDC dc = UGRAFGETNATIVE(c, graf);
    ASSERT_NE(dc, 0u);
    UGRAFRELEASENATIVE(c, graf, dc);
    EXPECT_EQ(c.code, 0);
    // Releasing a device context does not destroy it: the graf answers with the same handle again.
    // Another graf is refused it.
    EXPECT_EQ(UGRAFGETNATIVE(c, graf), dc);  // still the graf's
    UGRAFRELEASENATIVE(c, other, dc);
    EXPECT_EQ(c.code, ustatus::kGrafBadObject);
    UGRAFCLOSEIMAGE(c, graf);
    UGRAFCLOSEIMAGE(c, other);
}

// Each call with a bad argument leaves its status and makes nothing.
TEST_F(Images, BadSizesAndIdsFailWithTheirStatus) {
    const Bytes bits(64, 0);
    UId image = UGRAFCREATEMONOIMAGE(c, 8, 8, bits.data(), 0, 4);
    UId stale = UGRAFCREATEMONOIMAGE(c, 8, 8, bits.data(), 0, 4);
    // The id was valid once and is now released, which tests more than a number that was never
    // handed out.
    ASSERT_TRUE(toolkit::releaseGrafObject(stale));
    UId screen = UWNDOPENSCREENDC(c);
    URect r{0, 0, 4, 4};
    // Each coordinate fits in 16 bits, but the width of 60000 does not, so the size has to be
    // worked out in a wider type before it is judged.
    URect huge{-30000, 0, 30000, 10};
    UId bitmapGraf = UGRAFOPENBITMAP(c, screen, &r);
    UId imageGraf = UGRAFOPENIMAGE(c, image);
    HBITMAP deleted = CreateBitmap(2, 2, 1, 1, nullptr);
    ASSERT_TRUE(DeleteObject(deleted));
    Bytes out(64);

    // The call is kept as a function so that it runs inside the loop, directly before its status
    // is read.
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when something was made or done
        int16_t code;
    };
    // The cases share the handles made above and run in order, so none may use one up. Some also
    // fix which check comes first: kind 3 with a deleted bitmap gives kGrafBadAttr, so the kind is
    // judged before the handle. 32767 x 32767 has sides of allowed length and fails on its pixel
    // count.
    const Case cases[] = {
        {"mono image 0 wide", [&] { return UGRAFCREATEMONOIMAGE(c, 0, 8, bits.data(), 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"mono image -1 high", [&] { return UGRAFCREATEMONOIMAGE(c, 8, -1, bits.data(), 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"mono image 32768 wide", [&] { return UGRAFCREATEMONOIMAGE(c, 32768, 1, nullptr, 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"mono image of too many pixels", [&] { return UGRAFCREATEMONOIMAGE(c, 32767, 32767, nullptr, 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"pattern 0 wide", [&] { return UGRAFCREATEMONOPATTERN(c, 0, 8, bits.data(), 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"pattern without bits", [&] { return UGRAFCREATEMONOPATTERN(c, 8, 8, nullptr, 0, 4) != 0; },
         ustatus::kGrafCannotMake},
        {"owned image 0 high", [&] { return UGRAFOPENIMAGE(c, 0, 50, 0, 1) != 0; }, ustatus::kGrafCannotMake},
        {"owned image of 3 bits", [&] { return UGRAFOPENIMAGE(c, 0, 50, 50, 3) != 0; }, ustatus::kGrafCannotMake},
        {"bitmap too wide", [&] { return UGRAFOPENBITMAP(c, screen, &huge) != 0; }, ustatus::kGrafCannotMake},
        {"bitmap on no graf", [&] { return UGRAFOPENBITMAP(c, 0, &r) != 0; }, ustatus::kGrafBadId},
        {"bitmap without rectangle", [&] { return UGRAFOPENBITMAP(c, screen, nullptr) != 0; },
         ustatus::kGrafBadAttr},
        {"bits of a stale image", [&] { return UGRAFGETMONOBITS(c, stale, out.data()); }, ustatus::kGrafBadObject},
        {"bits of a graf", [&] { return UGRAFGETMONOBITS(c, imageGraf, out.data()); }, ustatus::kGrafBadObject},
        {"bits into nothing", [&] { return UGRAFGETMONOBITS(c, image, nullptr); }, ustatus::kGrafBadAttr},
        {"copy of a stale image", [&] { return UGRAFCREATEIMAGE(c, stale, 0x24) != 0; }, ustatus::kGrafBadObject},
        {"graf on a stale image", [&] { return UGRAFOPENIMAGE(c, stale) != 0; }, ustatus::kGrafBadObject},
        {"native of a stale image", [&] { return UGRAFGETNATIVEBITMAP(c, stale) != 0; }, ustatus::kGrafBadObject},
        {"wrap a deleted bitmap", [&] { return UGRAFCONVERTNATIVE(c, deleted, 7) != 0; }, ustatus::kGrafBadObject},
        {"wrap another kind", [&] { return UGRAFCONVERTNATIVE(c, deleted, 3) != 0; }, ustatus::kGrafBadAttr},
        {"image graf closed as a bitmap", [&] { return UGRAFCLOSEBITMAP(c, imageGraf) != 0; },
         ustatus::kGrafBadId},
        {"bitmap graf closed as an image",
         [&] {
             // This call returns nothing, so the case looks whether the graf has gone. findGraf is
             // not given the client, so the status left by the refused close is still there for
             // the loop to check.
             UGRAFCLOSEIMAGE(c, bitmapGraf);
             return toolkit::findGraf(bitmapGraf) == nullptr;
         },
         ustatus::kGrafBadId},
        {"copy to no graf", [&] { return UGRAFCOPYBITS(c, 0, &r, imageGraf, &r, 0, 0, kStretch); },
         ustatus::kGrafBadId},
        {"copy from no graf", [&] { return UGRAFCOPYBITS(c, imageGraf, &r, 0, &r, 0, 0, kStretch); },
         ustatus::kGrafBadId},
        {"copy in an unknown mode", [&] { return UGRAFCOPYBITS(c, imageGraf, &r, bitmapGraf, &r, 0, 0, 5); },
         ustatus::kGrafBadAttr},
        {"copy without rectangle",
         [&] { return UGRAFCOPYBITS(c, imageGraf, nullptr, bitmapGraf, &r, 0, 0, kStretch); },
         ustatus::kGrafBadAttr},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(k.call()) << k.what;
        EXPECT_EQ(c.code, k.code) << k.what;
        EXPECT_EQ(c.component, ucomp::Graphics) << k.what;
    }
    UGRAFCLOSEIMAGE(c, imageGraf);
    // Closing succeeds and yields an image, which shows that the refused close as an image left
    // this graf open.
    EXPECT_NE(UGRAFCLOSEBITMAP(c, bitmapGraf), 0u);
    UWNDCLOSESCREENDC(c, screen);
}

}  // namespace
