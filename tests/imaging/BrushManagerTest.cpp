// The pattern manager: rows loaded out of their stored order, brushes made
// once and kept, enlarged brushes per scale, and a damaged pattern list.

#include "imaging/BrushManager.h"

#include <gtest/gtest.h>

#include "tests/imaging/PatternTable.h"
#include "tests/imaging/PortFixture.h"

namespace {

using BrushManagerTest = PortTest;

TEST_F(BrushManagerTest, RowsComeOutOfTheirPairwiseExchangedOrder) {
    ASSERT_NE(gBrushManager, nullptr);
    for (int16_t t = 1; t <= kBrushPatternCount; ++t) {
        const tyBrushEntry* e = gBrushManager->GetEntry(t);
        ASSERT_NE(e, nullptr);
        for (int r = 0; r < 8; ++r) {
            const uint8_t row = PatternRow(t, r);
            EXPECT_EQ(e->rows[r], uint16_t(row << 8 | row)) << "type " << t << " row " << r;
        }
        EXPECT_EQ(e->brush, 0u) << "made only when first asked for";
        EXPECT_EQ(e->largeBrush, 0u);
    }
    // Stored 02 01 08 04 20 10 80 40: a diagonal from the top right down to
    // the bottom left.
    const tyBrushEntry* diagonal = gBrushManager->GetEntry(18);
    const uint16_t rows[8] = {0x0101, 0x0202, 0x0404, 0x0808, 0x1010, 0x2020, 0x4040, 0x8080};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(diagonal->rows[r], rows[r]) << r;
}

TEST_F(BrushManagerTest, TypesOutsideTheListHaveNoBrush) {
    for (int16_t t : {0, 36, -1, 1000}) {
        EXPECT_EQ(BrushMgr_GetPattern(t, 1, 1), 0u) << t;
        EXPECT_EQ(gBrushManager->GetEntry(t), nullptr) << t;
    }
}

TEST_F(BrushManagerTest, ScaleZeroGivesNoBrushAndBuildsNothing) {
    EXPECT_EQ(BrushMgr_GetPattern(5, 0, 0), 0u);
    const tyBrushEntry* e = gBrushManager->GetEntry(5);
    EXPECT_EQ(e->largeBrush, 0u);
    EXPECT_EQ(e->scaleX, 0);
    EXPECT_EQ(e->brush, 0u);
    EXPECT_EQ(BrushMgr_GetPattern(6, 0, 3), 0u);
    EXPECT_EQ(gBrushManager->GetEntry(6)->scaleY, 3);  // the scale is recorded
    EXPECT_EQ(gBrushManager->GetEntry(6)->largeBrush, 0u);
}

TEST_F(BrushManagerTest, ABrushIsMadeOnceAndKept) {
    if (PatternBrushesPending()) GTEST_SKIP() << "toolkit call not built yet";
    const UId brush = BrushMgr_GetPattern(5, 1, 1);
    ASSERT_NE(brush, 0u);
    EXPECT_EQ(BrushMgr_GetPattern(5, 1, 1), brush);
    EXPECT_EQ(gBrushManager->GetEntry(5)->brush, brush);
    EXPECT_NE(BrushMgr_GetPattern(35, 1, 1), 0u);
    EXPECT_NE(BrushMgr_GetPattern(35, 1, 1), brush);
}

TEST_F(BrushManagerTest, LargeBrushesAreKeptPerScale) {
    if (PatternBrushesPending()) GTEST_SKIP() << "toolkit call not built yet";
    const UId four = BrushMgr_GetPattern(5, 4, 4);
    ASSERT_NE(four, 0u);
    EXPECT_EQ(BrushMgr_GetPattern(5, 4, 4), four);
    EXPECT_EQ(gBrushManager->GetEntry(5)->brush, 0u) << "the small brush is not needed for it";

    // The enlarged pattern fills with each bit a 4 x 4 block, tiled from (0, 0).
    UGrafFill fill{ugrafstyle::Pattern, 0, ugrafmode::Copy, MapVLTToUCSColor(kVLTBlack), four};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 31, &fill));
    const URect box{0, 0, 64, 64};
    ASSERT_TRUE(UGRAFDRAWRECT(c, graf, &box, uverb::Fill));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Pixel(x, y), PatternBit(5, x / 4, y / 4) ? kBlackPixel : kWhitePixel) << x << "," << y;

    const UId two = BrushMgr_GetPattern(5, 2, 2);
    ASSERT_NE(two, 0u);
    EXPECT_NE(two, four);
    Client stale;
    UGRAFRELEASE(stale, four);
    EXPECT_EQ(stale.code, ustatus::kGrafBadObject) << "the brush of the earlier scale is released";
}

TEST_F(BrushManagerTest, ADamagedPatternListLeavesTheManagerBlank) {
    const char* sources[] = {
        "00 11 22",            // too short for 35 patterns
        "0g",                  // not hexadecimal
        "",                    // empty
    };
    for (const char* source : sources) {
        toolkit::testing::setResourceSource("patterns/257.hex", source);
        EXPECT_FALSE(InitBrushMgr()) << source;
        ASSERT_NE(gBrushManager, nullptr);
        EXPECT_EQ(gBrushManager->GetEntry(3)->rows[0], 0u) << source;
    }
    toolkit::testing::clearResourceSources();
    EXPECT_TRUE(InitBrushMgr());
    EXPECT_EQ(gBrushManager->GetEntry(3)->rows[0], 0x8080);
}

TEST_F(BrushManagerTest, DestroyingReleasesEveryBrush) {
    if (PatternBrushesPending()) GTEST_SKIP() << "toolkit call not built yet";
    const UId small = BrushMgr_GetPattern(7, 1, 1);
    const UId large = BrushMgr_GetPattern(7, 2, 2);
    ASSERT_NE(small, 0u);
    ASSERT_NE(large, 0u);
    DestroyBrushMgr();
    EXPECT_EQ(gBrushManager, nullptr);
    EXPECT_EQ(BrushMgr_GetPattern(7, 1, 1), 0u);
    for (UId brush : {small, large}) {
        Client stale;
        UGRAFRELEASE(stale, brush);
        EXPECT_EQ(stale.code, ustatus::kGrafBadObject);
    }
    DestroyBrushMgr();  // a second time: nothing
}

}  // namespace
