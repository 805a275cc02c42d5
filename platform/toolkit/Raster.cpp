// The span rasteriser: pixel sets as sorted runs of rows, and the one painting
// loop through which every image graf's shapes, lines, text and regions reach
// their pixels.

#include "platform/toolkit/internal/Raster.h"

#include <algorithm>
#include <cstring>

namespace toolkit::raster {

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
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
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
    SpanSet set;
    for (const QRect& r : region) {
        for (int y = r.top(); y <= r.bottom(); ++y) set.add(y, r.left(), r.right() + 1);
    }
    set.normalise();
    return set;
}

void SpanSet::unite(const SpanSet& other) {
    spans.insert(spans.end(), other.spans.begin(), other.spans.end());
    // normalise() sorts only when needed; a plain append is rarely sorted.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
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
    if (!spans.empty()) spans.resize(out + 1);
}

void SpanSet::subtract(const SpanSet& other) {
    std::vector<Span> result;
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
    spans = std::move(result);
}

// --- Rectangles -------------------------------------------------------------

void fillRect(const QRect& box, SpanSet& out) {
    if (box.isEmpty()) return;
    for (int y = box.top(); y <= box.bottom(); ++y) out.add(y, box.left(), box.right() + 1);
    out.normalise();
}

void frameRect(const QRect& box, int tw, int th, SpanSet& out) {
    if (box.isEmpty()) return;
    if (box.width() <= 2 * tw || box.height() <= 2 * th) {
        fillRect(box, out);
        return;
    }
    const int left = box.left(), right = box.right() + 1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (y < box.top() + th || y > box.bottom() - th) {
            out.add(y, left, right);
        } else {
            out.add(y, left, left + tw);
            out.add(y, right - tw, right);
        }
    }
    out.normalise();
}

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
    const int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
    return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

void paintRun(uint32_t* row, int y, int x0, int x1, bool mono, const Ink& ink) {
    if (ink.invert) {
        for (int x = x0; x < x1; ++x) {
            QRgb v = 0xFF000000u | (~row[x] & 0xFFFFFF);
            row[x] = mono ? threshold(v) : v;
        }
        return;
    }
    const bool copy = ink.mode == 1 || ink.mode == 2 ||
                      (ink.mode != 8 && ink.mode != 0x10 && ink.mode != 4 && ink.mode != 0x100 &&
                       ink.mode != 0x1000 && ink.mode != 0x4000 && ink.mode != 0x400);
    if (!ink.pattern) {
        const QRgb fore = 0xFF000000u | ink.fore;
        if (copy) {
            const QRgb v = mono ? threshold(fore) : fore;
            std::fill(row + x0, row + x1, v);
        } else {
            for (int x = x0; x < x1; ++x) {
                QRgb v = applyMode(ink.mode, fore, row[x]);
                row[x] = mono ? threshold(v) : v;
            }
        }
        return;
    }
    const MonoPattern& p = *ink.pattern;
    const QRgb fore = 0xFF000000u | ink.fore, back = 0xFF000000u | ink.back;
    int py = y % p.height;
    if (py < 0) py += p.height;
    const uint8_t* bits = p.bits.data() + static_cast<size_t>(py) * p.stride;
    int px = x0 % p.width;
    if (px < 0) px += p.width;
    for (int x = x0; x < x1; ++x) {
        const QRgb src = (bits[px >> 3] >> (7 - (px & 7))) & 1 ? fore : back;
        QRgb v = copy ? src : applyMode(ink.mode, src, row[x]);
        row[x] = mono ? threshold(v) : v;
        if (++px == p.width) px = 0;
    }
}

}  // namespace

void paint(QImage& image, bool mono, const SpanSet& shape, const QRegion& clip, const Ink& ink,
           QRect* touched) {
    if (shape.empty() || image.isNull() || clip.isEmpty()) return;
    if (ink.pattern && (ink.pattern->width <= 0 || ink.pattern->height <= 0)) return;
    const QRect bounds = image.rect();
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    const uint32_t bpl = static_cast<uint32_t>(image.bytesPerLine());
    uchar* base = image.bits();
    auto run = [&](int y, int x0, int x1) {
        if (x0 >= x1) return;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * bpl);
        paintRun(row, y, x0, x1, mono, ink);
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
        const QRegion inside = clip & QRegion(bounds);
        const QRect* rb = inside.begin();
        const QRect* re = inside.end();
        for (const Span& s : shape.spans) {
            if (s.y < clipBox.top() || s.y > clipBox.bottom()) continue;
            for (const QRect* r = rb; r != re; ++r) {
                if (r->top() > s.y) break;
                if (r->bottom() < s.y) continue;
                run(s.y, std::max(s.x0, r->left()), std::min(s.x1, r->right() + 1));
            }
        }
    }
    if (touched && minX <= maxX) *touched |= QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace toolkit::raster
