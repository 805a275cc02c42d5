#include "editor/LineRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QDRect kDrawing{0, 0, 792, 576};
const QDRect kUpper{0, 0, 50, 100};      // top, left, bottom, right
const QDRect kLower{200, 200, 250, 300};

std::string Points(const QDPoint* p, int16_t count) {
    std::string s;
    for (int16_t i = 0; i < count; ++i)
        s += (i ? " " : "") + std::to_string(p[i].v) + "," + std::to_string(p[i].h);
    return s;
}

struct RouteCase {
    const char* name;
    QDRect from, to;
    int16_t type;
    bool anywhere;
    int16_t distance;
    int16_t used;
    const char* points;  // v,h of each point, source first
};

TEST(Router, RoutesEachCaseAsItsTemplateSays) {
    const RouteCase cases[] = {
        {"type 3 down and across", kUpper, kLower, 3, true, 36, 3, "50,50 86,50 86,250 200,250"},
        {"type 3 from the lower symbol: the same route reversed", kLower, kUpper, 3, true, 36, 3,
         "200,250 86,250 86,50 50,50"},
        {"type 3 with a gap too short for the distance: halfway", kUpper, {80, 200, 130, 300}, 3, true, 36, 3,
         "50,50 65,50 65,250 80,250"},
        {"overlapping symbols: centre to centre", kUpper, {20, 50, 70, 150}, 3, true, 36, 0, "25,50 45,100"},
        {"type 9 without anywhere is never tried", kUpper, kLower, 9, false, 36, 3, "50,50 86,50 86,250 200,250"},
        {"type 9 without anywhere is refused where it would fit", {0, 0, 50, 100}, {100, 50, 150, 200}, 9, false, 36,
         3, "50,50 86,50 86,125 100,125"},
        {"type 3 side by side falls back to 4 before 2", kUpper, {40, 200, 90, 300}, 3, true, 36, 4,
         "25,100 25,136 65,136 65,200"},
        {"type 10 at once", kUpper, kLower, 10, true, 36, 10, "25,50 225,250"},
        {"type 5 leaving the drawing falls back to 6", kUpper, kLower, 5, true, 36, 6, "50,50 286,50 286,250 250,250"},
        {"type 9 through the overlap of the extents", {0, 0, 50, 100}, {100, 50, 150, 200}, 9, true, 36, 9,
         "50,75 100,75"},
        {"type 11 between facing sides", {0, 0, 50, 100}, {20, 200, 70, 300}, 11, true, 36, 11, "25,100 45,200"},
        {"type 12 from bottom to top", kUpper, kLower, 12, true, 36, 12, "50,50 200,250"},
        {"a path type outside the table is the centre line", kUpper, kLower, 40, true, 36, 0, "25,50 225,250"},
    };
    for (const auto& k : cases) {
        QDPoint points[8] = {};
        int16_t count = 0;
        const int16_t used = RouteLine(k.from, k.to, k.type, kDrawing, count, points, k.anywhere, k.distance);
        EXPECT_EQ(used, k.used) << k.name;
        EXPECT_EQ(Points(points, count), k.points) << k.name;
    }
}

TEST(Router, TheHalvedRetryNeedsAGapAboveFour) {
    // Half the gap is 2: the retry is refused and the fallbacks follow.
    QDPoint points[8] = {};
    int16_t count = 0;
    EXPECT_FALSE(CanConnectLines(kUpper, {54, 200, 104, 300}, 3, kDrawing, count, points, 36));
    const int16_t used = RouteLine(kUpper, {54, 200, 104, 300}, 3, kDrawing, count, points, true, 36);
    EXPECT_NE(used, 3);
}

TEST(Router, ALargeLineDistanceKeepsItsSign) {
    // Distances above 127 do not fit the table's byte; the route still goes
    // down, not up.
    QDPoint points[8] = {};
    int16_t count = 0;
    ASSERT_TRUE(CanConnectLines(kUpper, {400, 200, 450, 300}, 3, kDrawing, count, points, 200));
    EXPECT_EQ(Points(points, count), "50,50 250,50 250,250 400,250");
}

TEST(Router, FirstFrameLetters) {
    QDRect out[2];
    EXPECT_FALSE(FindFirstRect('T', kUpper, kLower, out));
    EXPECT_TRUE(FindFirstRect('B', kUpper, kLower, out));
    EXPECT_FALSE(FindFirstRect('L', kUpper, kLower, out));
    EXPECT_TRUE(FindFirstRect('R', kUpper, kLower, out));
    EXPECT_FALSE(FindFirstRect(0, kLower, kUpper, out));
    // Ties keep the order.
    EXPECT_FALSE(FindFirstRect('T', kUpper, kUpper, out));
    EXPECT_FALSE(FindFirstRect('B', kUpper, kUpper, out));
}

TEST(Router, ValidityRules) {
    const QDRect frames[2] = {kUpper, kLower};
    const QDPoint good[4] = {{50, 50}, {86, 50}, {86, 250}, {200, 250}};
    EXPECT_TRUE(IsValidLine(frames, good, 4, kDrawing, 10));
    // A first leg shorter than the minimum.
    const QDPoint shortLeg[4] = {{50, 50}, {55, 50}, {55, 250}, {200, 250}};
    EXPECT_FALSE(IsValidLine(frames, shortLeg, 4, kDrawing, 10));
    // A middle leg through the upper symbol.
    const QDPoint through[4] = {{50, 50}, {100, 50}, {100, 250}, {200, 250}};
    const QDRect tall[2] = {{0, 0, 150, 100}, kLower};
    EXPECT_FALSE(IsValidLine(tall, through, 4, kDrawing, 10));
    // Off the drawing.
    const QDPoint off[4] = {{50, 50}, {86, 50}, {86, 600}, {200, 600}};
    EXPECT_FALSE(IsValidLine(frames, off, 4, kDrawing, 10));
}

}  // namespace
