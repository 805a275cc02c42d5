// The span rasteriser: pixel sets as sorted runs of rows, and the one painting
// loop through which every image graf's shapes, lines, text and regions reach
// their pixels.

#include "platform/toolkit/internal/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace toolkit::raster {

namespace {

// Pixels further than this from the device origin lie on no surface (sizes
// are 16-bit). Shapes produce no rows or columns beyond it, so an absurd
// mapping cannot ask for billions of spans.
constexpr int64_t kLimit = int64_t(1) << 17;
// Box edges are held within this before any product is formed.
constexpr int64_t kBoxLimit = int64_t(1) << 30;

using i128 = __int128;
using u128 = unsigned __int128;

inline int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
inline i128 floorDiv(i128 a, i128 b) {  // b > 0
    i128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

inline bool byRowThenX(const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; }

inline bool inLimit(int64_t v) { return v >= -kLimit && v <= kLimit; }
inline int32_t clampCoord(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit)); }

// A span set under construction; reused so that steady drawing allocates
// nothing.
std::vector<Span>& scratchSpans() {
    thread_local std::vector<Span> s;
    s.clear();
    return s;
}

// Appends a span after the spans of its row, joining it to the last one when
// they touch.
inline void appendSpan(std::vector<Span>& v, int64_t y, int64_t x0, int64_t x1) {
    if (!inLimit(y)) return;
    const int32_t a = clampCoord(x0), b = clampCoord(x1);
    if (a >= b) return;
    const int32_t row = static_cast<int32_t>(y);
    if (!v.empty() && v.back().y == row && v.back().x1 == a) {
        v.back().x1 = b;
        return;
    }
    v.push_back(Span{row, a, b});
}

// Collects single pixels into runs along a row.
class RunWriter {
public:
    explicit RunWriter(std::vector<Span>& out) : out_(out) {}
    ~RunWriter() { flush(); }
    void pixel(int64_t x, int64_t y) {
        if (!inLimit(x) || !inLimit(y)) return;
        if (open_ && y == y_ && x == x1_) {
            ++x1_;
        } else if (open_ && y == y_ && x == x0_ - 1) {
            --x0_;
        } else {
            flush();
            open_ = true;
            y_ = y;
            x0_ = x;
            x1_ = x + 1;
        }
    }
    void flush() {
        if (open_) out_.push_back(Span{static_cast<int32_t>(y_), static_cast<int32_t>(x0_), static_cast<int32_t>(x1_)});
        open_ = false;
    }

private:
    std::vector<Span>& out_;
    bool open_ = false;
    int64_t y_ = 0, x0_ = 0, x1_ = 0;
};

// The box's edges as 64-bit values, each held within kBoxLimit.
struct Box {
    int64_t left, top, right, bottom;  // right and bottom exclusive
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
};

Box boxOf(const QRect& r) {
    auto c = [](int64_t v) { return std::clamp(v, -kBoxLimit, kBoxLimit); };
    return Box{c(r.left()), c(r.top()), c(static_cast<int64_t>(r.right()) + 1), c(static_cast<int64_t>(r.bottom()) + 1)};
}

// Dashed frames, with the lines (below).
bool styled(const Dash* dash) { return dash && dash->off > 0; }
void dashRectFrame(const QRect& box, int tw, int th, const Dash& dash, SpanSet& out);
void dashEllipseFrame(const QRect& box, int tw, int th, const Dash& dash, SpanSet& out);
void dashRoundRectFrame(const QRect& box, int ow, int oh, int tw, int th, const Dash& dash, SpanSet& out);

}  // namespace

// --- Span sets ----------------------------------------------------------------

void SpanSet::add(int32_t y, int32_t x0, int32_t x1) {
    if (x0 < x1) spans.push_back(Span{y, x0, x1});
}

void SpanSet::normalise() {
    if (spans.empty()) return;
    bool sorted = true;
    for (size_t i = 1; i < spans.size() && sorted; ++i) {
        const Span& a = spans[i - 1];
        const Span& b = spans[i];
        sorted = a.y < b.y || (a.y == b.y && a.x1 < b.x0);
    }
    if (sorted) return;
    std::sort(spans.begin(), spans.end(), byRowThenX);
    size_t out = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
        Span& last = spans[out];
        const Span& s = spans[i];
        if (s.y == last.y && s.x0 <= last.x1) {
            last.x1 = std::max(last.x1, s.x1);
        } else {
            spans[++out] = s;
        }
    }
    spans.resize(out + 1);
}

void SpanSet::offset(int32_t dx, int32_t dy) {
    for (Span& s : spans) {
        s.y += dy;
        s.x0 += dx;
        s.x1 += dx;
    }
}

QRect SpanSet::bounds() const {
    if (spans.empty()) return QRect();
    int32_t left = spans.front().x0, right = spans.front().x1;
    int32_t top = spans.front().y, bottom = spans.front().y;
    for (const Span& s : spans) {
        left = std::min(left, s.x0);
        right = std::max(right, s.x1);
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom));
}

QRegion SpanSet::toRegion() const {
    // Runs of rows with the same spans become one band of rectangles.
    QList<QRect> rects;
    rects.reserve(static_cast<qsizetype>(spans.size()));
    size_t i = 0;
    while (i < spans.size()) {
        size_t rowEnd = i;
        while (rowEnd < spans.size() && spans[rowEnd].y == spans[i].y) ++rowEnd;
        // How many following rows repeat this row exactly.
        int32_t height = 1;
        size_t next = rowEnd;
        const size_t n = rowEnd - i;
        while (next + n <= spans.size() && spans[next].y == spans[i].y + height) {
            bool same = true;
            for (size_t k = 0; k < n && same; ++k) {
                same = spans[next + k].y == spans[i].y + height && spans[next + k].x0 == spans[i + k].x0 &&
                       spans[next + k].x1 == spans[i + k].x1;
            }
            if (!same || (next + n < spans.size() && spans[next + n].y == spans[i].y + height)) break;
            next += n;
            ++height;
        }
        for (size_t k = i; k < rowEnd; ++k) {
            rects.push_back(QRect(spans[k].x0, spans[k].y, spans[k].x1 - spans[k].x0, height));
        }
        i = next;
    }
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

SpanSet SpanSet::fromRegion(const QRegion& region) {
    // A region's rectangles come in bands (same top and height, sorted by x),
    // so walking each band row by row gives the spans already in order.
    SpanSet set;
    const QRect* r = region.begin();
    const QRect* end = region.end();
    while (r != end) {
        const QRect* bandEnd = r;
        while (bandEnd != end && bandEnd->top() == r->top()) ++bandEnd;
        for (int y = r->top(); y <= r->bottom(); ++y) {
            for (const QRect* b = r; b != bandEnd; ++b) set.add(y, b->left(), b->right() + 1);
        }
        r = bandEnd;
    }
    set.normalise();
    return set;
}

void SpanSet::unite(const SpanSet& other) {
    if (other.spans.empty()) return;
    if (spans.empty()) {
        spans = other.spans;
        return;
    }
    // Both are sorted: merge them in one pass, joining what overlaps or touches.
    std::vector<Span>& out = scratchSpans();
    out.reserve(spans.size() + other.spans.size());
    size_t i = 0, j = 0;
    const size_t n = spans.size(), m = other.spans.size();
    while (i < n || j < m) {
        const bool mine = j >= m || (i < n && !byRowThenX(other.spans[j], spans[i]));
        const Span& s = mine ? spans[i++] : other.spans[j++];
        if (!out.empty() && out.back().y == s.y && s.x0 <= out.back().x1) {
            out.back().x1 = std::max(out.back().x1, s.x1);
        } else {
            out.push_back(s);
        }
    }
    spans.swap(out);
}

void SpanSet::subtract(const SpanSet& other) {
    if (spans.empty() || other.spans.empty()) return;
    std::vector<Span>& result = scratchSpans();
    result.reserve(spans.size() + other.spans.size());
    size_t j = 0;
    for (const Span& s : spans) {
        while (j < other.spans.size() &&
               (other.spans[j].y < s.y || (other.spans[j].y == s.y && other.spans[j].x1 <= s.x0))) {
            ++j;
        }
        int32_t x = s.x0;
        for (size_t k = j; k < other.spans.size() && other.spans[k].y == s.y && other.spans[k].x0 < s.x1; ++k) {
            const Span& o = other.spans[k];
            if (o.x0 > x) result.push_back(Span{s.y, x, o.x0});
            x = std::max(x, o.x1);
        }
        if (x < s.x1) result.push_back(Span{s.y, x, s.x1});
    }
    spans.swap(result);
}

// --- Rectangles -------------------------------------------------------------

void fillRect(const QRect& box, SpanSet& out) {
    const Box b = boxOf(box);
    if (!b.empty()) {
        const int64_t y0 = std::max(b.top, -kLimit), y1 = std::min(b.bottom, kLimit + 1);
        if (y1 > y0) out.spans.reserve(out.spans.size() + static_cast<size_t>(y1 - y0));
        for (int64_t y = y0; y < y1; ++y) appendSpan(out.spans, y, b.left, b.right);
    }
    out.normalise();
}

void frameRect(const QRect& box, int tw, int th, SpanSet& out, const Dash* dash) {
    if (styled(dash)) {
        dashRectFrame(box, tw, th, *dash, out);
        return;
    }
    const Box b = boxOf(box);
    if (b.empty()) {
        out.normalise();
        return;
    }
    if (b.width() <= 2 * static_cast<int64_t>(tw) || b.height() <= 2 * static_cast<int64_t>(th)) {
        fillRect(box, out);
        return;
    }
    const int64_t y0 = std::max(b.top, -kLimit), y1 = std::min(b.bottom, kLimit + 1);
    for (int64_t y = y0; y < y1; ++y) {
        if (y < b.top + th || y >= b.bottom - th) {
            appendSpan(out.spans, y, b.left, b.right);
        } else {
            appendSpan(out.spans, y, b.left, b.left + tw);
            appendSpan(out.spans, y, b.right - tw, b.right);
        }
    }
    out.normalise();
}

// --- Ellipses and rounded rectangles ----------------------------------------

namespace {

// The rows of the ellipse inscribed in a w x h box (w, h >= 1). A pixel is
// inside when its centre is: measured in half pixels from the centre,
// X = 2i + 1 - w and Y = 2j + 1 - h, inside means X^2 h^2 + Y^2 w^2 <= w^2 h^2.
// Exact in integers, and symmetric about both axes by construction.
class EllipseRows {
public:
    EllipseRows(int64_t w, int64_t h) : w_(w), h_(h), small_(w < (1 << 15) && h < (1 << 15)) {}

    // Row j covers [inset, w - inset) of the box; an inset of w / 2 on an
    // even width is an empty row.
    int64_t inset(int64_t j) {
        // The bottom half mirrors the top half: rows asked for from the top
        // are remembered and read back for their mirror rows.
        const int64_t mirror = h_ - 1 - j;
        if (mirror < j && mirror < known_) return insets_[static_cast<size_t>(mirror)];
        const int64_t y = 2 * j + 1 - h_;
        if (!started_) {
            const double f = static_cast<double>(y) / static_cast<double>(h_);
            t_ = std::clamp<int64_t>(
                static_cast<int64_t>(static_cast<double>(w_) * std::sqrt(std::max(0.0, 1.0 - f * f))), 0, w_);
            started_ = true;
        }
        // Small boxes keep every product within 64 bits.
        if (small_) {
            widest<uint64_t>(y);
        } else {
            widest<u128>(y);
        }
        int64_t t = t_;
        if (((t - w_ - 1) & 1) != 0) --t;  // X has the parity of w + 1
        const int64_t inset = (w_ - 1 - t) / 2;
        if (j == known_ && known_ < static_cast<int64_t>(insets_.size())) insets_[static_cast<size_t>(known_++)] = inset;
        return inset;
    }

private:
    // The largest half-width t (in half pixels) with t^2 h^2 <= w^2 (h^2 - Y^2).
    // Rows next to each other differ little, so a few steps from the last
    // row's answer find it.
    template <class U>
    void widest(int64_t y) {
        const U hh = static_cast<U>(h_) * static_cast<U>(h_);
        const U rhs = static_cast<U>(w_) * static_cast<U>(w_) * static_cast<U>(h_ - y) * static_cast<U>(h_ + y);
        while (t_ > 0 && static_cast<U>(t_) * static_cast<U>(t_) * hh > rhs) --t_;
        while (t_ < w_ && static_cast<U>(t_ + 1) * static_cast<U>(t_ + 1) * hh <= rhs) ++t_;
    }

    int64_t w_, h_;
    bool small_;
    bool started_ = false;
    int64_t t_ = 0;
    int64_t known_ = 0;  // rows 0 .. known_ - 1 are in insets_
    std::array<int64_t, 128> insets_;
};

// The rows of a rounded rectangle, asked for from top to bottom. The top
// oh / 2 rows take the top half of the oval, the bottom ones its bottom half,
// the rows between are the whole width (an odd oval's middle row is whole
// too). An oval as large as the box gives its inscribed ellipse; an empty
// oval the plain rectangle.
class RoundRectRows {
public:
    RoundRectRows(const Box& b, int64_t ow, int64_t oh)
        : b_(b),
          ow_(std::clamp<int64_t>(ow, 0, b.width())),
          oh_(std::clamp<int64_t>(oh, 0, b.height())),
          corner_(ow_ == 0 || oh_ == 0 ? 0 : oh_ / 2),
          oval_(std::max<int64_t>(ow_, 1), std::max<int64_t>(oh_, 1)) {}

    // The pixels [x0, x1) of row y, top <= y < bottom; possibly none.
    void row(int64_t y, int64_t& x0, int64_t& x1) {
        const int64_t j = y - b_.top;
        int64_t inset = 0;
        if (j < corner_) {
            inset = oval_.inset(j);
        } else if (j >= b_.height() - corner_) {
            inset = oval_.inset(oh_ - (b_.height() - j));
        }
        x0 = b_.left + inset;
        x1 = b_.right - inset;
    }

private:
    Box b_;
    int64_t ow_, oh_, corner_;
    EllipseRows oval_;
};

// The rows of a box within the limit.
inline std::pair<int64_t, int64_t> rowsOf(const Box& b) {
    return {std::max(b.top, -kLimit), std::min(b.bottom, kLimit + 1)};
}

void roundRectRows(const Box& b, int64_t ow, int64_t oh, std::vector<Span>& out) {
    if (b.empty()) return;
    const auto [y0, y1] = rowsOf(b);
    if (y1 <= y0) return;
    out.reserve(out.size() + static_cast<size_t>(y1 - y0));
    RoundRectRows shape(b, ow, oh);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t x0 = 0, x1 = 0;
        shape.row(y, x0, x1);
        appendSpan(out, y, x0, x1);
    }
}

// The pixels of one rounded rectangle less those of another (a frame, or an
// arc's ring), row by row: each has one run a row, so a row of the
// difference is at most two runs.
void ringRows(const Box& outer, int64_t ow, int64_t oh, const Box& inner, int64_t iw, int64_t ih,
              std::vector<Span>& out) {
    if (outer.empty()) return;
    if (inner.empty()) {
        roundRectRows(outer, ow, oh, out);
        return;
    }
    const auto [y0, y1] = rowsOf(outer);
    if (y1 <= y0) return;
    out.reserve(out.size() + 2 * static_cast<size_t>(y1 - y0));
    RoundRectRows shape(outer, ow, oh), hole(inner, iw, ih);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t a = 0, b = 0;
        shape.row(y, a, b);
        if (y >= inner.top && y < inner.bottom) {
            int64_t c = 0, d = 0;
            hole.row(y, c, d);
            if (c < d) {
                appendSpan(out, y, a, std::min(b, c));
                appendSpan(out, y, std::max(a, d), b);
                continue;
            }
        }
        appendSpan(out, y, a, b);
    }
}

// A shape's frame: its fill less the fill of the same shape inset by the
// pen, so the frame lies inside the fill and never sticks out of it. The
// inset shape's oval shrinks by the pen on each side, keeping the corners'
// thickness even.
void frameRoundRectRows(const Box& b, int64_t ow, int64_t oh, int tw, int th, SpanSet& out) {
    if (!b.empty()) {
        ow = std::clamp<int64_t>(ow, 0, b.width());
        oh = std::clamp<int64_t>(oh, 0, b.height());
        const Box inner{b.left + tw, b.top + th, b.right - tw, b.bottom - th};
        ringRows(b, ow, oh, inner, std::max<int64_t>(0, ow - 2 * static_cast<int64_t>(tw)),
                 std::max<int64_t>(0, oh - 2 * static_cast<int64_t>(th)), out.spans);
    }
    out.normalise();
}

}  // namespace

void fillEllipse(const QRect& box, SpanSet& out) {
    const Box b = boxOf(box);
    roundRectRows(b, b.width(), b.height(), out.spans);
    out.normalise();
}

void frameEllipse(const QRect& box, int tw, int th, SpanSet& out, const Dash* dash) {
    if (styled(dash)) {
        dashEllipseFrame(box, tw, th, *dash, out);
        return;
    }
    const Box b = boxOf(box);
    frameRoundRectRows(b, b.width(), b.height(), tw, th, out);
}

void fillRoundRect(const QRect& box, int ovalWidth, int ovalHeight, SpanSet& out) {
    roundRectRows(boxOf(box), ovalWidth, ovalHeight, out.spans);
    out.normalise();
}

void frameRoundRect(const QRect& box, int ovalWidth, int ovalHeight, int tw, int th, SpanSet& out,
                    const Dash* dash) {
    if (styled(dash)) {
        dashRoundRectFrame(box, ovalWidth, ovalHeight, tw, th, *dash, out);
        return;
    }
    frameRoundRectRows(boxOf(box), ovalWidth, ovalHeight, tw, th, out);
}

// --- Polygons -----------------------------------------------------------------

namespace {

// Vertices in 1/256 pixel: pixel (x, y) has its centre at (256x + 128,
// 256y + 128). Integer vertices are exact; the corners of wide lines are not.
constexpr int64_t kSub = 256;
constexpr int64_t kHalf = kSub / 2;
constexpr int64_t kFixLimit = int64_t(1) << 40;

struct FixPoint {
    int64_t x, y;
};

inline FixPoint fixOf(double x, double y) {
    auto c = [](double v) {
        const double f = std::clamp(v * kSub, -static_cast<double>(kFixLimit), static_cast<double>(kFixLimit));
        return static_cast<int64_t>(std::llround(f));
    };
    return FixPoint{c(x), c(y)};
}

// One edge walked row by row: q is the first pixel whose centre lies at or
// right of the edge's crossing with the row's centre line, r the remainder of
// that division (0 <= r < m), stepped exactly from row to row.
struct Edge {
    int64_t yStart, yEnd;  // rows crossed: [yStart, yEnd)
    int64_t q, r, m, qStep, rStep;
    int32_t dir;
};

// Scanline fill at pixel centres. A row's centre line crosses an edge when it
// lies in [top, bottom) of the edge, so a vertex on a centre line counts once
// and horizontal edges count never. A pixel is inside when its centre lies in
// [crossing, next crossing) of an inside stretch.
void fillFixed(const FixPoint* pts, size_t n, bool winding, std::vector<Span>& out) {
    if (n < 2) return;
    thread_local std::vector<Edge> edges;
    thread_local std::vector<size_t> active;
    edges.clear();
    for (size_t i = 0; i < n; ++i) {
        FixPoint a = pts[i], b = pts[i + 1 == n ? 0 : i + 1];
        if (a.y == b.y) continue;
        const int32_t dir = a.y < b.y ? 1 : -1;
        if (a.y > b.y) std::swap(a, b);
        int64_t y0 = ceilDiv(a.y - kHalf, kSub), y1 = ceilDiv(b.y - kHalf, kSub);
        y0 = std::max(y0, -kLimit);
        y1 = std::min(y1, kLimit + 1);
        if (y0 >= y1) continue;
        const int64_t dy = b.y - a.y, dx = b.x - a.x, m = kSub * dy;
        // First pixel x with 256x + 128 >= crossing: ceil(N / m).
        const i128 num = static_cast<i128>(a.x - kHalf) * dy + static_cast<i128>(kSub * y0 + kHalf - a.y) * dx + (m - 1);
        const i128 q = floorDiv(num, static_cast<i128>(m));
        const int64_t step = kSub * dx;
        const int64_t qStep = floorDiv(step, m);
        edges.push_back(Edge{y0, y1, static_cast<int64_t>(q), static_cast<int64_t>(num - q * m), m, qStep,
                             step - qStep * m, dir});
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yStart < b.yStart; });
    // The active edges are kept in order of their crossings: from one row to
    // the next that order changes only where edges cross, so a pass of
    // insertion sort restores it.
    active.clear();
    size_t next = 0;
    int64_t y = edges.front().yStart;
    auto before = [](size_t a, size_t b) { return edges[a].q < edges[b].q; };
    while (next < edges.size() || !active.empty()) {
        if (active.empty()) y = std::max(y, edges[next].yStart);
        active.erase(std::remove_if(active.begin(), active.end(), [y](size_t k) { return edges[k].yEnd <= y; }),
                     active.end());
        size_t added = 0;
        for (; next < edges.size() && edges[next].yStart <= y; ++added) active.push_back(next++);
        if (active.empty()) continue;
        if (added > 8) {
            std::sort(active.begin(), active.end(), before);
        } else {
            for (size_t i = 1; i < active.size(); ++i) {
                const size_t k = active[i];
                size_t j = i;
                for (; j > 0 && before(k, active[j - 1]); --j) active[j] = active[j - 1];
                active[j] = k;
            }
        }
        // Crossings at the same place bound empty runs, so their order among
        // themselves makes no difference.
        if (winding) {
            int32_t wind = 0;
            int64_t start = 0;
            for (size_t k : active) {
                const int32_t was = wind;
                wind += edges[k].dir;
                if (was == 0 && wind != 0) start = edges[k].q;
                if (was != 0 && wind == 0) appendSpan(out, y, start, edges[k].q);
            }
        } else {
            for (size_t i = 0; i + 1 < active.size(); i += 2) {
                appendSpan(out, y, edges[active[i]].q, edges[active[i + 1]].q);
            }
        }
        for (size_t k : active) {
            Edge& e = edges[k];
            e.q += e.qStep;
            e.r += e.rStep;
            if (e.r >= e.m) {
                e.r -= e.m;
                ++e.q;
            }
        }
        ++y;
    }
}

}  // namespace

void fillPolygon(const QPoint* points, int count, bool winding, SpanSet& out) {
    if (points && count >= 2) {
        thread_local std::vector<FixPoint> pts;
        pts.clear();
        for (int i = 0; i < count; ++i) {
            pts.push_back(FixPoint{static_cast<int64_t>(points[i].x()) * kSub, static_cast<int64_t>(points[i].y()) * kSub});
        }
        fillFixed(pts.data(), pts.size(), winding, out.spans);
    }
    out.normalise();
}

// --- Lines and arcs -------------------------------------------------------------

namespace {

// Where a path is in its dash pattern: pixels walked since the call began.
class DashWalk {
public:
    explicit DashWalk(const Dash* dash) {
        if (dash && dash->off > 0) {
            solid_ = false;
            on_ = std::max(0, dash->on);
            period_ = static_cast<int64_t>(on_) + dash->off;
        }
    }
    bool solid() const { return solid_; }
    bool onAt(int64_t k) const { return solid_ || k % period_ < on_; }
    // From step k: whether it is on, and how many steps stay so (at most left).
    int64_t runAt(int64_t k, int64_t left, bool* on) const {
        if (solid_) {
            *on = true;
            return left;
        }
        const int64_t phase = k % period_;
        *on = phase < on_;
        return std::min(left, *on ? on_ - phase : period_ - phase);
    }

private:
    bool solid_ = true;
    int32_t on_ = 0;
    int64_t period_ = 1;
};

// A one-pixel line from a towards b without its end pixel: the pixel of each
// step along the major axis is the one nearest the true line, a tie going to
// the larger coordinate, so a line and its reverse cover the same pixels but
// for their ends. pos counts the pixels walked for the dash.
void thinSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const DashWalk& dash, int64_t pos, RunWriter& run,
                 const QRect* keep) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t a = xMajor ? std::llabs(dx) : std::llabs(dy);  // steps
    if (a == 0) return;
    const int64_t b = xMajor ? dy : dx;                          // minor travel
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t s = (xMajor ? dx : dy) > 0 ? 1 : -1;
    // Only the steps whose major coordinate lies within the limit (and the
    // box kept): each step's pixel depends on the step alone, so the others
    // are the same whichever are left out.
    int64_t lo = -kLimit, hi = kLimit;
    if (keep) {
        lo = std::max<int64_t>(lo, xMajor ? keep->left() : keep->top());
        hi = std::min<int64_t>(hi, xMajor ? keep->right() : keep->bottom());
    }
    int64_t kBegin = 0, kEnd = a;
    if (s > 0) {
        kBegin = std::max<int64_t>(0, lo - major0);
        kEnd = std::min<int64_t>(a, hi - major0 + 1);
    } else {
        kBegin = std::max<int64_t>(0, major0 - hi);
        kEnd = std::min<int64_t>(a, major0 - lo + 1);
    }
    if (kBegin >= kEnd) return;
    // minor = minor0 + floor((2kb + a) / 2a), stepped exactly.
    const int64_t m = 2 * a;
    const i128 num = static_cast<i128>(2) * kBegin * b + a;
    int64_t q = static_cast<int64_t>(floorDiv(num, static_cast<i128>(m)));
    int64_t r = static_cast<int64_t>(num - static_cast<i128>(q) * m);
    const int64_t qStep = floorDiv(2 * b, m), rStep = 2 * b - qStep * m;
    for (int64_t k = kBegin; k < kEnd; ++k) {
        if (dash.onAt(pos + k)) {
            const int64_t major = major0 + s * k, minor = minor0 + q;
            if (xMajor) {
                run.pixel(major, minor);
            } else {
                run.pixel(minor, major);
            }
        }
        q += qStep;
        r += rStep;
        if (r >= m) {
            r -= m;
            ++q;
        }
    }
}

// A flat-ended band of the given width centred on the line between two
// pixel centres (in pixels), filled at pixel centres. The fill takes a pixel
// centre on a boundary for the side towards larger coordinates, so the band
// is filled as if drawn towards larger coordinates and mirrored back: like a
// one-pixel line it keeps the pixel at its start and leaves out the one at
// its end, whichever way it runs.
void band(double ax, double ay, double bx, double by, double width, std::vector<Span>& out) {
    const bool mirrorX = bx < ax, mirrorY = by < ay;
    if (mirrorX) {
        ax = -ax;
        bx = -bx;
    }
    if (mirrorY) {
        ay = -ay;
        by = -by;
    }
    const double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return;
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const FixPoint quad[4] = {fixOf(ax + nx, ay + ny), fixOf(bx + nx, by + ny), fixOf(bx - nx, by - ny),
                              fixOf(ax - nx, ay - ny)};
    if (!mirrorX && !mirrorY) {
        fillFixed(quad, 4, false, out);
        return;
    }
    // Pixel x mirrors to -1 - x: its centre x + 0.5 to -(x + 0.5).
    thread_local std::vector<Span> mirrored;
    mirrored.clear();
    fillFixed(quad, 4, false, mirrored);
    for (const Span& s : mirrored) {
        const int64_t y = mirrorY ? -1 - static_cast<int64_t>(s.y) : s.y;
        if (mirrorX) {
            appendSpan(out, y, -static_cast<int64_t>(s.x1), -static_cast<int64_t>(s.x0));
        } else {
            appendSpan(out, y, s.x0, s.x1);
        }
    }
}

void wideSegment(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, const DashWalk& dash, int64_t pos,
                 std::vector<Span>& out) {
    const double ax = static_cast<double>(x0) + 0.5, ay = static_cast<double>(y0) + 0.5;
    const double bx = static_cast<double>(x1) + 0.5, by = static_cast<double>(y1) + 0.5;
    if (dash.solid()) {
        band(ax, ay, bx, by, width, out);
        return;
    }
    // Dash pieces measured along the major axis, as the one-pixel line counts
    // its pixels.
    const int64_t length = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
    int64_t done = 0;
    while (done < length) {
        bool on = false;
        const int64_t piece = dash.runAt(pos + done, length - done, &on);
        if (on) {
            const double t0 = static_cast<double>(done) / static_cast<double>(length);
            const double t1 = static_cast<double>(done + piece) / static_cast<double>(length);
            band(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1, width, out);
        }
        done += piece;
    }
}

}  // namespace

void strokePolyline(const QPoint* points, int count, bool closed, int width, const Dash* dash, SpanSet& out,
                    const QRect* keep) {
    if (keep && keep->isEmpty()) {
        out.normalise();
        return;
    }
    if (points && count >= 2) {
        const DashWalk walk(dash);
        const int w = std::max(1, width);
        int64_t pos = 0;
        const int segments = closed ? count : count - 1;
        RunWriter run(out.spans);
        for (int i = 0; i < segments; ++i) {
            const QPoint& a = points[i];
            const QPoint& b = points[i + 1 == count ? 0 : i + 1];
            if (w == 1) {
                thinSegment(a.x(), a.y(), b.x(), b.y(), walk, pos, run, keep);
            } else if (!keep || (std::max(a.x(), b.x()) + w >= keep->left() && std::min(a.x(), b.x()) - w <= keep->right() &&
                                 std::max(a.y(), b.y()) + w >= keep->top() && std::min(a.y(), b.y()) - w <= keep->bottom())) {
                // A wide band lies within its width of its segment's box.
                wideSegment(a.x(), a.y(), b.x(), b.y(), w, walk, pos, out.spans);
            }
            pos += std::max(std::llabs(static_cast<int64_t>(b.x()) - a.x()), std::llabs(static_cast<int64_t>(b.y()) - a.y()));
        }
        run.flush();
    }
    out.normalise();
}

namespace {

struct Direction {
    double x, y;
};

// The unit direction of a parametric angle in degrees; the quarter turns are
// exact so that arcs ending on an axis split the pixels on it cleanly.
Direction directionOf(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0) return {1, 0};
    if (r == 90) return {0, 1};
    if (r == 180) return {-1, 0};
    if (r == 270) return {0, -1};
    const double rad = r * (3.14159265358979323846 / 180.0);
    return {std::cos(rad), std::sin(rad)};
}

// Lengths along the ellipse inscribed in a w x h box, from the start angle
// in the direction drawn (counter-clockwise for a positive sweep), in pixels
// along the major axis of each step as lines count them: from a table of
// points along the curve.
class ArcLength {
public:
    ArcLength(double w, double h, double startDeg, double sweepDeg, double sweep)
        : startDeg_(startDeg), sweepDeg_(sweepDeg), sweep_(sweep) {
        const double a = w / 2, bAxis = h / 2;
        samples_ = static_cast<int>(std::clamp(2.0 * (a + bAxis) * sweep / 360.0, 8.0, 16384.0));
        lengths_.resize(static_cast<size_t>(samples_) + 1);
        const double dir = sweepDeg >= 0 ? 1 : -1;
        const double rad = 3.14159265358979323846 / 180.0;
        double px = a * std::cos(startDeg * rad), py = bAxis * std::sin(startDeg * rad);
        lengths_[0] = 0;
        for (int i = 1; i <= samples_; ++i) {
            const double t = (startDeg + dir * sweep * i / samples_) * rad;
            const double x = a * std::cos(t), y = bAxis * std::sin(t);
            lengths_[static_cast<size_t>(i)] =
                lengths_[static_cast<size_t>(i) - 1] + std::max(std::fabs(x - px), std::fabs(y - py));
            px = x;
            py = y;
        }
    }

    // The length to the ray through (u, v), a point in the ellipse's own
    // frame scaled by w h (v upwards on screen).
    double at(double u, double v) const {
        double angle = std::atan2(v, u) * (180.0 / 3.14159265358979323846);
        double rel = sweepDeg_ >= 0 ? angle - startDeg_ : startDeg_ - angle;
        rel = std::fmod(rel, 360.0);
        if (rel < 0) rel += 360.0;
        const double at = std::clamp(rel / sweep_, 0.0, 1.0) * samples_;
        const int i = std::min(samples_ - 1, static_cast<int>(at));
        return lengths_[static_cast<size_t>(i)] +
               (at - i) * (lengths_[static_cast<size_t>(i) + 1] - lengths_[static_cast<size_t>(i)]);
    }
    double total() const { return lengths_.back(); }

private:
    double startDeg_, sweepDeg_, sweep_;
    int samples_ = 0;
    std::vector<double> lengths_;
};

}  // namespace

void strokeArc(const QRect& box, double startDeg, double sweepDeg, int width, const Dash* dash, SpanSet& out) {
    const Box b = boxOf(box);
    if (b.empty() || !std::isfinite(startDeg) || !std::isfinite(sweepDeg) || sweepDeg == 0) {
        out.normalise();
        return;
    }
    // The outline: a ring of the pen's width around the ellipse's edge, the
    // one-pixel ring being the ellipse's own frame.
    const int w = std::max(1, width);
    const int lo = (w - 1) / 2, hi = w - lo;
    SpanSet ring;
    const Box outer{b.left - lo, b.top - lo, b.right + lo, b.bottom + lo};
    const Box inner{b.left + hi, b.top + hi, b.right - hi, b.bottom - hi};
    ringRows(outer, outer.width(), outer.height(), inner, inner.width(), inner.height(), ring.spans);
    const DashWalk walk(dash);
    const bool whole = std::fabs(sweepDeg) >= 360;
    out.normalise();
    if (whole && walk.solid()) {
        ring.unite(out);
        out.spans.swap(ring.spans);
        return;
    }

    // Each pixel centre in the ellipse's own frame, scaled by w h to stay in
    // integers: U = u w h, V = v w h where (u, v) = (cos t, sin t) on the
    // ellipse, v upwards on screen.
    const double width64 = static_cast<double>(b.width()), height64 = static_cast<double>(b.height());
    const int64_t sumX = b.left + b.right, sumY = b.top + b.bottom;
    const double sweep = whole ? 360.0 : std::fabs(sweepDeg);
    const double from = sweepDeg >= 0 ? startDeg : startDeg + sweepDeg;  // counter-clockwise from here
    const Direction ds = directionOf(from), de = directionOf(from + sweep);
    auto inArc = [&](double u, double v) {
        if (whole || (u == 0 && v == 0)) return true;
        const double c1 = ds.x * v - ds.y * u;  // left of the start ray
        const double c2 = u * de.y - v * de.x;  // right of the end ray
        if (sweep < 180) return c1 >= 0 && c2 >= 0;
        if (sweep == 180) return c1 >= 0;
        return !(c1 < 0 && c2 < 0);
    };

    // Dashes follow the arc from its start in the direction drawn.
    std::optional<ArcLength> lengths;
    if (!walk.solid()) lengths.emplace(width64, height64, startDeg, sweepDeg, sweep);
    auto dashOn = [&](double u, double v) {
        if (walk.solid()) return true;
        return walk.onAt(static_cast<int64_t>(lengths->at(u, v)));
    };

    SpanSet arc;
    {
        RunWriter run(arc.spans);
        for (const Span& s : ring.spans) {
            const double v = static_cast<double>(sumY - (2 * static_cast<int64_t>(s.y) + 1)) * width64;
            for (int32_t x = s.x0; x < s.x1; ++x) {
                const double u = static_cast<double>(2 * static_cast<int64_t>(x) + 1 - sumX) * height64;
                if (inArc(u, v) && dashOn(u, v)) run.pixel(x, s.y);
            }
        }
    }
    arc.normalise();
    arc.unite(out);
    out.spans.swap(arc.spans);
}

// --- Dashed frames --------------------------------------------------------------

namespace {

// Adds to out the pixels of a solid frame whose place along the outline
// falls on the pattern.
template <class Place>
void keepDashes(const SpanSet& frame, const Dash& dash, Place place, SpanSet& out) {
    const DashWalk walk(&dash);
    SpanSet kept;
    {
        RunWriter run(kept.spans);
        for (const Span& s : frame.spans) {
            for (int64_t x = s.x0; x < s.x1; ++x) {
                if (walk.onAt(std::max<int64_t>(0, place(x, static_cast<int64_t>(s.y))))) run.pixel(x, s.y);
            }
        }
    }
    kept.normalise();
    out.normalise();
    kept.unite(out);
    out.spans.swap(kept.spans);
}

// A rectangle's frame as four bands, each running on from the last as the
// sides of a closed polyline through the corner pixels do: the top from the
// left, the right side down, the bottom from the right, the left side up.
int64_t rectPlace(const Box& b, int64_t tw, int64_t th, int64_t x, int64_t y) {
    const int64_t across = b.width() - tw, down = b.height() - th;
    if (y < b.top + th && x < b.right - tw) return x - b.left;
    if (x >= b.right - tw && y < b.bottom - th) return across + (y - b.top);
    if (y >= b.bottom - th && x >= b.left + tw) return across + down + (b.right - 1 - x);
    return 2 * across + down + (b.bottom - 1 - y);
}

void dashRectFrame(const QRect& box, int tw, int th, const Dash& dash, SpanSet& out) {
    SpanSet frame;
    frameRect(box, tw, th, frame);
    const Box b = boxOf(box);
    keepDashes(frame, dash, [&](int64_t x, int64_t y) { return rectPlace(b, tw, th, x, y); }, out);
}

void dashEllipseFrame(const QRect& box, int tw, int th, const Dash& dash, SpanSet& out) {
    SpanSet frame;
    frameEllipse(box, tw, th, frame);
    const Box b = boxOf(box);
    if (b.empty()) {
        out.normalise();
        return;
    }
    const double w = static_cast<double>(b.width()), h = static_cast<double>(b.height());
    const int64_t sumX = b.left + b.right, sumY = b.top + b.bottom;
    const ArcLength lengths(w, h, 0, 360, 360);
    keepDashes(frame, dash, [&](int64_t x, int64_t y) {
        const double u = static_cast<double>(2 * x + 1 - sumX) * h, v = static_cast<double>(sumY - (2 * y + 1)) * w;
        return static_cast<int64_t>(lengths.at(u, v));
    }, out);
}

void dashRoundRectFrame(const QRect& box, int ovalWidth, int ovalHeight, int tw, int th, const Dash& dash,
                        SpanSet& out) {
    const Box b = boxOf(box);
    if (b.empty()) {
        out.normalise();
        return;
    }
    const int64_t ow = std::clamp<int64_t>(ovalWidth, 0, b.width()), oh = std::clamp<int64_t>(ovalHeight, 0, b.height());
    if (ow == 0 || oh == 0) {
        dashRectFrame(box, tw, th, dash, out);
        return;
    }
    SpanSet frame;
    frameRoundRect(box, ovalWidth, ovalHeight, tw, th, frame);
    // In half pixels: pixel centres are odd, the corner ovals' centres lie
    // at left + ow / 2, right - ow / 2, top + oh / 2 and bottom - oh / 2.
    const int64_t cl = 2 * b.left + ow, cr = 2 * b.right - ow, ct = 2 * b.top + oh, cb = 2 * b.bottom - oh;
    const int64_t midY = b.top + b.bottom;
    const double sx = static_cast<double>(b.width() - ow), sy = static_cast<double>(b.height() - oh);
    const ArcLength oval(static_cast<double>(ow), static_cast<double>(oh), 0, 360, 360);
    const double q1 = oval.at(0, 1), q2 = oval.at(-1, 0), q3 = oval.at(0, -1), q4 = oval.total();
    const double h = sy / 2;
    auto arc = [&](int64_t X, int64_t Y, int64_t cx, int64_t cy) {
        return oval.at(static_cast<double>(X - cx) * static_cast<double>(oh), static_cast<double>(cy - Y) * static_cast<double>(ow));
    };
    keepDashes(frame, dash, [&](int64_t x, int64_t y) {
        const int64_t X = 2 * x + 1, Y = 2 * y + 1;
        int hz = X < cl ? -1 : X > cr ? 1 : 0;  // left, middle, right
        int vz = Y < ct ? -1 : Y > cb ? 1 : 0;  // top, middle, bottom
        if (hz == 0 && vz == 0) {
            // Inside the straight parts of a thick frame: the nearest side.
            const int64_t top = Y - 2 * b.top, bottom = 2 * b.bottom - Y, left = X - 2 * b.left, right = 2 * b.right - X;
            const int64_t nearest = std::min({top, bottom, left, right});
            if (nearest == top) vz = -1;
            else if (nearest == bottom) vz = 1;
            else if (nearest == left) hz = -1;
            else hz = 1;
        }
        double place = 0;
        if (hz == 1 && vz == 0) {
            place = Y <= midY ? static_cast<double>(midY - Y) / 2 : h + 2 * sx + sy + q4 + static_cast<double>(cb - Y) / 2;
        } else if (hz == 1 && vz == -1) {
            place = h + arc(X, Y, cr, ct);
        } else if (hz == 0 && vz == -1) {
            place = h + q1 + static_cast<double>(cr - X) / 2;
        } else if (hz == -1 && vz == -1) {
            place = h + sx + arc(X, Y, cl, ct);
        } else if (hz == -1 && vz == 0) {
            place = h + sx + q2 + static_cast<double>(Y - ct) / 2;
        } else if (hz == -1 && vz == 1) {
            place = h + sx + sy + arc(X, Y, cl, cb);
        } else if (hz == 0 && vz == 1) {
            place = h + sx + sy + q3 + static_cast<double>(X - cl) / 2;
        } else {
            place = h + 2 * sx + sy + arc(X, Y, cr, cb);
        }
        return static_cast<int64_t>(place);
    }, out);
}

}  // namespace

// --- Painting -----------------------------------------------------------------

bool MonoPattern::bit(int x, int y) const {
    if (width <= 0 || height <= 0) return true;
    int px = x % width, py = y % height;
    if (px < 0) px += width;
    if (py < 0) py += height;
    return (bits[static_cast<size_t>(py) * stride + (px >> 3)] >> (7 - (px & 7))) & 1;
}

QRgb applyMode(int32_t mode, QRgb ink, QRgb dst) {
    uint32_t s = ink & 0xFFFFFF, d = dst & 0xFFFFFF, r;
    switch (mode) {
    case 8: r = ~(s ^ d); break;           // NOT-XOR
    case 0x10: r = s & d; break;
    case 4: r = ~s | d; break;
    case 0x100: r = ~s; break;
    case 0x1000: r = ~s & d; break;
    case 0x4000: r = s ^ d; break;
    case 0x400: r = s | d; break;
    default: r = s; break;                 // copy, plain drawing, anything else
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}

namespace {

inline QRgb threshold(QRgb c) {
    // Luminance against the middle gray, as a mono device shows it.
    return isLight(c) ? 0xFFFFFFFFu : 0xFF000000u;
}

inline bool copies(int32_t mode) {
    switch (mode) {
    case 8: case 0x10: case 4: case 0x100: case 0x1000: case 0x4000: case 0x400: return false;
    default: return true;  // copy, plain drawing, anything else
    }
}

// A pattern's rows in two colours, each repeated to at least 64 pixels so
// that a run is painted by a few block copies. Kept for the last pattern and
// colours used: shapes are mostly drawn many in a row with one fill. The key
// is the pattern's content, not its address, which a new brush may reuse.
class PatternTiles {
public:
    static constexpr int64_t kMaxPixels = 64 * 64;

    static bool suits(const MonoPattern& p) { return static_cast<int64_t>(p.width) * p.height <= kMaxPixels; }

    void prepare(const MonoPattern& p, QRgb fore, QRgb back) {
        if (p.width == width_ && p.height == height_ && p.stride == stride_ && fore == fore_ && back == back_ &&
            p.bits == bits_) {
            return;
        }
        width_ = p.width;
        height_ = p.height;
        stride_ = p.stride;
        bits_ = p.bits;
        fore_ = fore;
        back_ = back;
        tileWidth_ = p.width * ((63 + p.width) / p.width);
        tiles_.resize(static_cast<size_t>(tileWidth_) * static_cast<size_t>(p.height));
        built_.assign(static_cast<size_t>(p.height), 0);
    }

    int tileWidth() const { return tileWidth_; }

    const QRgb* row(int py) {
        QRgb* tile = tiles_.data() + static_cast<size_t>(py) * static_cast<size_t>(tileWidth_);
        if (!built_[static_cast<size_t>(py)]) {
            const uint8_t* bits = bits_.data() + static_cast<size_t>(py) * static_cast<size_t>(stride_);
            for (int x = 0; x < tileWidth_; ++x) {
                const int px = x % width_;
                tile[x] = (bits[px >> 3] >> (7 - (px & 7))) & 1 ? fore_ : back_;
            }
            built_[static_cast<size_t>(py)] = 1;
        }
        return tile;
    }

private:
    int width_ = -1, height_ = -1, stride_ = -1;
    std::vector<uint8_t> bits_;
    QRgb fore_ = 0, back_ = 0;
    int tileWidth_ = 0;
    std::vector<QRgb> tiles_;
    std::vector<uint8_t> built_;
};

// Paints the runs of one ink.
class RunPainter {
public:
    RunPainter(const Ink& ink, bool mono) : ink_(ink), mono_(mono), copy_(copies(ink.mode)) {
        fore_ = 0xFF000000u | ink.fore;
        back_ = 0xFF000000u | ink.back;
        if (copy_ && mono_) {
            fore_ = threshold(fore_);
            back_ = threshold(back_);
        }
        if (copy_ && !ink.invert && ink.pattern && PatternTiles::suits(*ink.pattern)) {
            thread_local PatternTiles cache;
            cache.prepare(*ink.pattern, fore_, back_);
            tiles_ = &cache;
        }
    }

    void run(uint32_t* row, int y, int x0, int x1) {
        if (ink_.invert) {
            for (int x = x0; x < x1; ++x) {
                QRgb v = 0xFF000000u | (~row[x] & 0xFFFFFF);
                row[x] = mono_ ? threshold(v) : v;
            }
            return;
        }
        if (!ink_.pattern) {
            if (copy_) {
                std::fill(row + x0, row + x1, fore_);
            } else {
                for (int x = x0; x < x1; ++x) {
                    QRgb v = applyMode(ink_.mode, fore_, row[x]);
                    row[x] = mono_ ? threshold(v) : v;
                }
            }
            return;
        }
        const MonoPattern& p = *ink_.pattern;
        int py = y % p.height;
        if (py < 0) py += p.height;
        if (tiles_) {
            const int width = tiles_->tileWidth();
            const QRgb* tile = tiles_->row(py);
            int px = x0 % width;
            if (px < 0) px += width;
            for (int x = x0; x < x1;) {
                const int n = std::min(x1 - x, width - px);
                std::memcpy(row + x, tile + px, static_cast<size_t>(n) * sizeof(QRgb));
                x += n;
                px = 0;
            }
            return;
        }
        int px = x0 % p.width;
        if (px < 0) px += p.width;
        const uint8_t* bits = p.bits.data() + static_cast<size_t>(py) * static_cast<size_t>(p.stride);
        for (int x = x0; x < x1; ++x) {
            const QRgb src = (bits[px >> 3] >> (7 - (px & 7))) & 1 ? fore_ : back_;
            QRgb v = copy_ ? src : applyMode(ink_.mode, src, row[x]);
            row[x] = mono_ ? threshold(v) : v;
            if (++px == p.width) px = 0;
        }
    }

private:
    const Ink& ink_;
    bool mono_, copy_;
    QRgb fore_, back_;  // thresholded already when copying onto a mono surface
    PatternTiles* tiles_ = nullptr;
};

}  // namespace

void paint(QImage& image, bool mono, const SpanSet& shape, const QRegion& clip, const Ink& ink,
           QRect* touched) {
    if (shape.empty() || image.isNull() || clip.isEmpty()) return;
    if (ink.pattern && (ink.pattern->width <= 0 || ink.pattern->height <= 0)) return;
    const QRect bounds = image.rect();
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    const uint32_t bpl = static_cast<uint32_t>(image.bytesPerLine());
    uchar* base = image.bits();
    RunPainter painter(ink, mono);
    auto run = [&](int y, int x0, int x1) {
        if (x0 >= x1) return;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * bpl);
        painter.run(row, y, x0, x1);
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1 - 1);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    const QRect clipBox = clip.boundingRect() & bounds;
    if (clip.rectCount() == 1) {
        const int cl = clipBox.left(), cr = clipBox.right() + 1;
        for (const Span& s : shape.spans) {
            if (s.y < clipBox.top() || s.y > clipBox.bottom()) continue;
            run(s.y, std::max(s.x0, cl), std::min(s.x1, cr));
        }
    } else {
        // Clip rectangles are banded: for each span walk the rectangles of its row.
        // Spans come by row, so the first band still in reach only moves on.
        const QRegion inside = clip & QRegion(bounds);
        const QRect* first = inside.begin();
        const QRect* re = inside.end();
        int32_t lastY = INT32_MIN;
        for (const Span& s : shape.spans) {
            if (s.y < clipBox.top() || s.y > clipBox.bottom()) continue;
            if (s.y < lastY) first = inside.begin();
            lastY = s.y;
            while (first != re && first->bottom() < s.y) ++first;
            // Only one band holds the row, its rectangles sorted by x.
            for (const QRect* r = first; r != re && r->top() <= s.y && r->left() < s.x1; ++r) {
                if (r->right() >= s.x0) run(s.y, std::max(s.x0, r->left()), std::min(s.x1, r->right() + 1));
            }
        }
    }
    if (touched && minX <= maxX) *touched |= QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace toolkit::raster
