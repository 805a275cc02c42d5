// All 35 pattern brushes filled in two pairs of colours, against the golden
// picture tests/golden/patterns.png, whose pixels the test works out from the
// stored pattern bytes.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/imaging/PatternTable.h"
#include "tests/imaging/PortFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

// Cells of 24 x 24 pixels on a 32-pixel pitch, seven to a row, one band of
// five rows for each pair of colours.
constexpr int kCell = 24, kPitch = 32, kColumns = 7, kRows = 5;
constexpr int kWidth = kColumns * kPitch, kBandHeight = kRows * kPitch, kHeight = 2 * kBandHeight;

struct Band {
    int32_t fore, back;  // document colours
};
constexpr Band kBands[] = {{kVLTBlack, kVLTWhite}, {kVLTBlue, kVLTYellow}};

URect CellOf(int band, int type) {
    const int left = ((type - 1) % kColumns) * kPitch;
    const int top = band * kBandHeight + ((type - 1) / kColumns) * kPitch;
    return URect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + kCell),
                 static_cast<int16_t>(top + kCell)};
}

uint32_t PixelOfColour(int32_t n) {
    const tagUGrafColor c = MapVLTToUCSColor(n);
    return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Set bits in the fore colour, clear bits in the back colour, tiled from the
// surface's (0, 0); white between the cells.
PixelImage Expected() {
    PixelImage image(kWidth, kHeight, 0xFFFFFFFF);
    for (int band = 0; band < 2; ++band) {
        const uint32_t fore = PixelOfColour(kBands[band].fore);
        const uint32_t back = PixelOfColour(kBands[band].back);
        for (int t = 1; t <= 35; ++t) {
            const URect cell = CellOf(band, t);
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x) image.at(x, y) = PatternBit(t, x, y) ? fore : back;
        }
    }
    return image;
}

using PatternGolden = PortTest;

TEST_F(PatternGolden, AllPatternsInTwoColours) {
    const PixelImage expected = Expected();
    if (WriteGoldenIfMissing("patterns", expected)) std::printf("wrote %s\n", GoldenPath("patterns").c_str());
    PixelImage golden;
    ASSERT_TRUE(LoadPng(GoldenPath("patterns"), golden));
    EXPECT_EQ(FirstDifference(expected, golden), "") << "the golden no longer shows the stored patterns";

    if (PatternBrushesPending()) GTEST_SKIP() << "toolkit call not built yet";
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::testing::imageSize(window, &width, &height));
    ASSERT_GE(width, kWidth);
    ASSERT_GE(height, kHeight);

    for (int band = 0; band < 2; ++band) {
        UGrafBack back{ugrafstyle::Solid, MapVLTToUCSColor(kBands[band].back), 0, MapVLTToUCSColor(kVLTBlack)};
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Back, 15, &back));
        for (int16_t t = 1; t <= 35; ++t) {
            const UId brush = gBrushManager->GetPattern(t, 1, 1);
            ASSERT_NE(brush, 0u) << t;
            UGrafFill fill{ugrafstyle::Pattern, 0, ugrafmode::Copy, MapVLTToUCSColor(kBands[band].fore), brush};
            ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 31, &fill));
            const URect cell = CellOf(band, t);
            ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &cell, uverb::Fill));
        }
    }

    PixelImage drawn(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) drawn.at(x, y) = Pixel(x, y);
    const std::string difference = FirstDifference(golden, drawn);
    if (!difference.empty()) SavePng("patterns.actual.png", drawn);
    EXPECT_EQ(difference, "") << "what was drawn is in patterns.actual.png";
}

}  // namespace
