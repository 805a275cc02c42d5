#include "editor/LineHitTest.h"

#include <algorithm>
#include <cstdlib>

namespace {

// QuickDraw's point-in-rectangle: the bottom and right edges are outside.
bool Within(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return v >= top && v < bottom && h >= left && h < right;
}

}  // namespace

int16_t HitOneLine(QDPoint first, QDPoint second, QDPoint point) {
    const int32_t ah = first.h, av = first.v, bh = second.h, bv = second.v, ph = point.h, pv = point.v;
    if (!Within(pv, ph, std::min(av, bv) - 3, std::min(ah, bh) - 3, std::max(av, bv) + 3, std::max(ah, bh) + 3))
        return 0;
    if (Within(pv, ph, av - 5, ah - 5, av + 5, ah + 5)) return 1;
    if (Within(pv, ph, bv - 5, bh - 5, bv + 5, bh + 5)) return 2;
    const int64_t dh = bh - ah, dv = bv - av;
    if (dh == 0 || dv == 0) return 3;
    // The offset of the point from the line, scaled by the segment's
    // direction, truncating toward zero. In 64 bits: on a long diagonal the
    // products pass 32 bits and a 32-bit reckoning misreads them.
    const int64_t t = ((ph - ah) * dv + (av - pv) * dh) * dh / (dh * dh + dv * dv);
    const int64_t u = (dv / dh) * t;
    return std::llabs(t) < 2 && std::llabs(u) < 2 ? 3 : 0;
}
