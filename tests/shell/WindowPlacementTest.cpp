#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(ForceInRect, MovesTheRectangleInsideKeepingItsSize) {
    const tagRECT bounds{0, 0, 100, 80};
    const struct {
        tagRECT in;
        tagRECT out;
        int16_t flags;
    } cases[] = {
        {{10, 10, 50, 40}, {10, 10, 50, 40}, 0},
        {{70, 10, 120, 40}, {50, 10, 100, 40}, forceinrect::Right},
        {{10, 60, 50, 90}, {10, 50, 50, 80}, forceinrect::Bottom},
        {{-5, -7, 20, 20}, {0, 0, 25, 27}, forceinrect::Left | forceinrect::Top},
        // Ten wider than the bounds: left on the bounds' left, ten past the right.
        {{20, 0, 130, 10}, {0, 0, 110, 10}, forceinrect::Right | forceinrect::Left},
        // Larger both ways: left and top on the bounds.
        {{-50, 30, 200, 200}, {0, 0, 250, 170}, forceinrect::Right | forceinrect::Bottom | forceinrect::Left | forceinrect::Top},
    };
    for (const auto& t : cases) {
        tagRECT r = t.in;
        tagPOINT shift{99, 99};
        EXPECT_EQ(ForceInRect(&r, &bounds, &shift), t.flags) << t.in.left << "," << t.in.top;
        EXPECT_EQ(r.left, t.out.left);
        EXPECT_EQ(r.top, t.out.top);
        EXPECT_EQ(r.right, t.out.right);
        EXPECT_EQ(r.bottom, t.out.bottom);
        EXPECT_EQ(shift.x, t.in.left - t.out.left);
        EXPECT_EQ(shift.y, t.in.top - t.out.top);
    }
}

}  // namespace
