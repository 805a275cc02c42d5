#include "framework/Helpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Helpers, MinMaxAndLimits) {
    EXPECT_EQ(Min(3, -4), -4);
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Min(INT32_MIN, INT32_MAX), INT32_MIN);
    const struct { int32_t lower, value, upper, result; } cases[] = {
        {0, 5, 10, 5}, {0, -5, 10, 0}, {0, 15, 10, 10},
        // Crossed limits: the upper one wins, whatever the value.
        {10, 0, 5, 5}, {10, 7, 5, 5}, {10, 99, 5, 5},
    };
    for (const auto& t : cases) EXPECT_EQ(MinMax(t.lower, t.value, t.upper), t.result) << t.value;
}

TEST(Helpers, ScaleFixed) {
    const struct { int16_t value; int32_t factor; int16_t result; } cases[] = {
        {100, 0x8000, 50},
        {-3, 0x8000, -2},  // the shift rounds towards minus infinity
        {3, 0x8000, 1},
        {7, 0x10000, 7},
        {-7, 0x10000, -7},
        {250, 0x18000, 375},
        {100, -0x10000, -100},
        {0, 0x7FFFFFFF, 0},
        // A product beyond 32 bits, and a result beyond 16 bits, hold at the limit.
        {20000, 0x20000, INT16_MAX},
        {-20000, 0x20000, INT16_MIN},
        {32767, 0x7FFFFFFF, INT16_MAX},
        {-32768, INT32_MIN, INT16_MAX},
    };
    for (const auto& t : cases) EXPECT_EQ(ScaleFixed(t.value, t.factor), t.result) << t.value << " x " << t.factor;
}

TEST(Helpers, PointsAndRectangles) {
    tagPOINT p{10, 2}, q{4, 8};
    tagRECT r;
    VPt2Rect(p, q, &r);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 8);
    VPt2Rect(q, p, &r);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.bottom, 8);

    EXPECT_EQ(VGetCoord(p, 1), 10);
    EXPECT_EQ(VGetCoord(p, -2), 10);
    EXPECT_EQ(VGetCoord(p, 0), 2);
    VSetCoord(&p, 1, -7);
    VSetCoord(&p, 0, 9);
    EXPECT_EQ(p.x, -7);
    EXPECT_EQ(p.y, 9);

    VSwapPts(&p, &q);
    EXPECT_TRUE(EqualUCSPt(p, tagPOINT{4, 8}));
    EXPECT_TRUE(EqualUCSPt(q, tagPOINT{-7, 9}));
    EXPECT_FALSE(EqualUCSPt(p, tagPOINT{4, 9}));
    EXPECT_FALSE(EqualUCSPt(p, tagPOINT{5, 8}));
    int16_t a = 1, b = 2;
    VSwapCoords(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

}  // namespace
