// The eight document colours and their conversions: exact matching, the
// choice of a row by a number's low byte, and what survives a round trip.

#include "imaging/DocumentColours.h"

#include <gtest/gtest.h>

namespace {

bool Same(tagUGrafColor a, tagUGrafColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.kind == b.kind; }
bool Same(const QDRGBColor& a, const QDRGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct Row {
    int32_t n;
    QDRGBColor rgb;
    tagUGrafColor ucs;
};

const Row kRows[] = {
    {1, {0x0000, 0x0000, 0x0000}, {0x00, 0x00, 0x00, 0}},
    {2, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFF, 0xFF, 0xFF, 0}},
    {3, {0xDD6B, 0x08C2, 0x06A2}, {0xDD, 0x08, 0x06, 0}},
    {4, {0x0000, 0x8000, 0x11B0}, {0x00, 0x80, 0x11, 0}},
    {5, {0x0000, 0x0000, 0xD400}, {0x00, 0x00, 0xD4, 0}},
    {6, {0x0241, 0xAB54, 0xEAFF}, {0x02, 0xAB, 0xEA, 0}},
    {7, {0xF2D7, 0x00FA, 0x84EC}, {0xF2, 0x00, 0x84, 0}},
    {8, {0xFC00, 0xF37D, 0x052F}, {0xFC, 0xF3, 0x05, 0}},
};

class DocumentColours : public ::testing::Test {
protected:
    void SetUp() override { InitVLTColors(); }
};

TEST_F(DocumentColours, EveryColourConvertsBothWaysExactly) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.n);
        EXPECT_TRUE(CU_IsValidVLTColor(row.n));
        EXPECT_TRUE(Same(MapVLTToUCSColor(row.n), row.ucs));
        QDRGBColor rgb{1, 2, 3};
        MapVLTToRGBColor(rgb, row.n);
        EXPECT_TRUE(Same(rgb, row.rgb));
        EXPECT_EQ(MapUCSToVLTColor(row.ucs), row.n);
        EXPECT_EQ(MapRGBToVLTColor(row.rgb), row.n);

        tagUGrafColor ucs{9, 9, 9, 9};
        EXPECT_EQ(MapRGBToUCSColor(row.rgb, &ucs), row.n);
        EXPECT_TRUE(Same(ucs, row.ucs));
        QDRGBColor back{};
        EXPECT_EQ(MapUCSToRGBColor(ucs, &back), row.n);
        EXPECT_TRUE(Same(back, row.rgb)) << "the table's own components come back, low bytes included";
        EXPECT_EQ(MapRGBToUCSColor(row.rgb, nullptr), row.n);
        EXPECT_EQ(MapUCSToRGBColor(row.ucs, nullptr), row.n);
    }
}

TEST_F(DocumentColours, ARowIsChosenByTheLowByteAndOthersAreBlack) {
    const struct {
        int32_t n;
        int32_t row;
        bool valid;
    } cases[] = {
        {0, 1, false}, {9, 1, false}, {-1, 1, false}, {258, 2, false},  // low byte 2
        {0x108, 8, false}, {0x1FF, 1, false}, {1, 1, true}, {8, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CU_IsValidVLTColor(c.n), c.valid);
        EXPECT_TRUE(Same(MapVLTToUCSColor(c.n), kRows[c.row - 1].ucs));
        QDRGBColor rgb{};
        MapVLTToRGBColor(rgb, c.n);
        EXPECT_TRUE(Same(rgb, kRows[c.row - 1].rgb));
    }
}

TEST_F(DocumentColours, OtherColoursKeepOnlyTheirHighBytes) {
    // Red with its low bytes cleared is no document colour.
    const QDRGBColor nearRed{0xDD00, 0x0800, 0x0600};
    EXPECT_EQ(MapRGBToVLTColor(nearRed), 0);
    tagUGrafColor ucs{};
    EXPECT_EQ(MapRGBToUCSColor(nearRed, &ucs), 0);
    EXPECT_TRUE(Same(ucs, kRows[2].ucs));
    // ... and the toolkit colour it gave converts back to the table's Red.
    QDRGBColor back{};
    EXPECT_EQ(MapUCSToRGBColor(ucs, &back), 3);
    EXPECT_TRUE(Same(back, kRows[2].rgb));

    tagUGrafColor odd{0x12, 0x34, 0x56, 0};
    QDRGBColor rgb{};
    EXPECT_EQ(MapUCSToRGBColor(odd, &rgb), 0);
    EXPECT_TRUE(Same(rgb, QDRGBColor{0x1200, 0x3400, 0x5600}));
    tagUGrafColor again{};
    EXPECT_EQ(MapRGBToUCSColor(rgb, &again), 0);
    EXPECT_TRUE(Same(again, odd));

    const QDRGBColor lowBytes{0x12AB, 0x34CD, 0x56EF};
    EXPECT_EQ(MapRGBToUCSColor(lowBytes, &again), 0);
    EXPECT_TRUE(Same(again, odd));
}

TEST_F(DocumentColours, AFourthByteNeverMatches) {
    for (const Row& row : kRows) {
        tagUGrafColor c = row.ucs;
        c.kind = 1;
        EXPECT_EQ(MapUCSToVLTColor(c), 0) << row.n;
        QDRGBColor rgb{};
        EXPECT_EQ(MapUCSToRGBColor(c, &rgb), 0) << row.n;
    }
}

}  // namespace
