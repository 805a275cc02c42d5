#include "editor/LineHitTest.h"

#include <algorithm>
#include <cstdlib>

int16_t HitOneLine(QDPoint first, QDPoint second, QDPoint point) {
    // Everything in 32 and 64 bits: a long diagonal overflows 16-bit products.
    const int32_t ah = first.h, av = first.v, bh = second.h, bv = second.v, ph = point.h, pv = point.v;
    if (ph < std::min(ah, bh) - 3 || ph > std::max(ah, bh) + 3 || pv < std::min(av, bv) - 3 ||
        pv > std::max(av, bv) + 3)
        return 0;
    if (std::abs(ph - ah) <= 5 && std::abs(pv - av) <= 5) return 1;
    if (std::abs(ph - bh) <= 5 && std::abs(pv - bv) <= 5) return 2;
    if (ah == bh || av == bv) return 3;
    // The point's distance from the line through both points, at most 1:
    // cross² <= length².
    const int64_t dh = bh - ah, dv = bv - av;
    const int64_t cross = dh * (pv - av) - dv * (ph - ah);
    return cross * cross <= dh * dh + dv * dv ? 3 : 0;
}
