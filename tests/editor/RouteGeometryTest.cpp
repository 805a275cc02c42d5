// The rules every route obeys, whatever path type it was asked for: it runs
// from the source frame to the destination frame, inside the drawing, in
// level and upright legs where the type is orthogonal, around both symbols,
// and routing the pair the other way gives the same route reversed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "editor/LineRouter.h"
#include "imaging/Geometry.h"

namespace {

const QDRect kDrawing{0, 0, 792, 576};

bool OnOrIn(QDPoint p, const QDRect& r) { return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right; }
bool StrictlyIn(int32_t v, int32_t h, const QDRect& r) { return v > r.top && v < r.bottom && h > r.left && h < r.right; }
int16_t CentreV(const QDRect& r) { return static_cast<int16_t>(r.top + (r.bottom - r.top) / 2); }
int16_t CentreH(const QDRect& r) { return static_cast<int16_t>(r.left + (r.right - r.left) / 2); }

std::string Describe(const QDPoint* p, int16_t count) {
    std::string s;
    for (int16_t i = 0; i < count; ++i) s += (i ? " " : "") + std::to_string(p[i].v) + "," + std::to_string(p[i].h);
    return s;
}

// Checks one routed pair; answers the used type.
int16_t CheckRoute(const QDRect& from, const QDRect& to, int16_t type, bool anywhere, const std::string& name) {
    QDPoint points[8] = {};
    int16_t count = 0;
    const int16_t used = RouteLine(from, to, type, kDrawing, count, points, anywhere, 36);
    const std::string where = name + " type " + std::to_string(type) + " used " + std::to_string(used) + ": " +
                              Describe(points, count);
    EXPECT_GE(count, 2) << where;
    EXPECT_LE(count, kRouteMaxPoints) << where;
    if (count < 2) return used;
    EXPECT_TRUE(OnOrIn(points[0], from)) << where << " starts at the source";
    EXPECT_TRUE(OnOrIn(points[count - 1], to)) << where << " ends at the destination";
    for (int16_t i = 0; i < count; ++i) EXPECT_TRUE(OnOrIn(points[i], kDrawing)) << where << " stays on the drawing";
    const bool orthogonal = used >= 1 && used <= 9;
    for (int16_t i = 0; orthogonal && i + 1 < count; ++i)
        EXPECT_TRUE(points[i].v == points[i + 1].v || points[i].h == points[i + 1].h) << where << " leg " << i;
    if (imgDoSect(from, to)) EXPECT_EQ(used, 0) << where;
    // Centre lines start inside their symbols; every other route keeps off
    // both: no point of a leg, away from its ends, lies inside a frame.
    if (used != 0 && used != 10) {
        for (int16_t i = 0; i + 1 < count; ++i) {
            const QDPoint a = points[i], b = points[i + 1];
            const int32_t steps = std::max(std::abs(a.v - b.v), std::abs(a.h - b.h));
            for (int32_t s = 1; s < steps; ++s) {
                const int32_t v = a.v + (b.v - a.v) * s / steps, h = a.h + (b.h - a.h) * s / steps;
                const bool crosses = StrictlyIn(v, h, from) || StrictlyIn(v, h, to);
                EXPECT_FALSE(crosses) << where << " leg " << i << " at " << v << "," << h;
                if (crosses) break;
            }
        }
    }
    // The other way round: the same route reversed, unless a tie between the
    // centres lets the order decide.
    if (CentreV(from) != CentreV(to) && CentreH(from) != CentreH(to)) {
        QDPoint back[8] = {};
        int16_t backCount = 0;
        const int16_t backUsed = RouteLine(to, from, type, kDrawing, backCount, back, anywhere, 36);
        EXPECT_EQ(backUsed, used) << where << " reversed";
        std::reverse(back, back + backCount);
        EXPECT_EQ(Describe(back, backCount), Describe(points, count)) << where << " reversed";
    }
    return used;
}

struct Pair {
    const char* name;
    QDRect from, to;
};

TEST(RouteGeometry, EveryPathTypeForEveryArrangement) {
    const Pair pairs[] = {
        {"side by side", {200, 60, 260, 160}, {210, 300, 270, 400}},
        {"above", {60, 200, 110, 300}, {300, 230, 350, 330}},
        {"below and left", {400, 300, 450, 400}, {100, 40, 150, 140}},
        {"overlapping", {200, 200, 260, 300}, {230, 260, 290, 360}},
        {"touching", {200, 200, 250, 300}, {250, 320, 300, 420}},
        {"far apart diagonally", {40, 40, 90, 120}, {600, 400, 660, 500}},
    };
    for (const Pair& p : pairs)
        for (int16_t type = 1; type <= 12; ++type) {
            CheckRoute(p.from, p.to, type, true, p.name);
            CheckRoute(p.from, p.to, type, false, std::string(p.name) + " (a diamond)");
        }
}

TEST(RouteGeometry, RandomPairsKeepTheRules) {
    std::mt19937 random(20240514);
    std::uniform_int_distribution<int> size(20, 120), type(1, 12);
    int routedAsAsked = 0;
    for (int i = 0; i < 2000; ++i) {
        auto frame = [&] {
            const int height = size(random), width = size(random);
            const int top = std::uniform_int_distribution<int>(0, kDrawing.bottom - height)(random);
            const int left = std::uniform_int_distribution<int>(0, kDrawing.right - width)(random);
            return QDRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                          static_cast<int16_t>(left + width)};
        };
        const QDRect a = frame(), b = frame();
        const int16_t asked = static_cast<int16_t>(type(random));
        if (CheckRoute(a, b, asked, i % 3 != 0, "pair " + std::to_string(i)) == asked) ++routedAsAsked;
        if (HasFailure()) return;
    }
    // Most pairs get the path they asked for; the fallbacks are the rest.
    EXPECT_GT(routedAsAsked, 1000);
}

}  // namespace
