// Text on grafs: measuring, drawing at the current point, and drawing laid
// out in a rectangle.
//
// A text is placed character by character at integer advances (kerning off)
// plus the text record's spacing, and both measuring and drawing use that one
// placement, so every character is drawn exactly where it was measured.
//
// On an image a run of text is the union of its glyphs' cached pixel spans,
// painted once with the text colour under the pen's mode. Each pixel is
// touched once, so feedback text drawn twice in the inverting mode 8 leaves
// every pixel as it was. On a print document the text is drawn as real text
// through the printer's painter at the same positions, so the page holds
// text, not an image of it.

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/toolkit/internal/RealFonts.h"
#include "platform/toolkit/internal/ScriptObjects.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Graphics;
// The longest text a call takes: a measured width is 16 bits, and a longer
// count is far more likely a fault than a text.
constexpr int32_t kMaxTextBytes = 32767;

namespace textflag {
enum : int32_t { Centre = 0x2, Right = 0x4, VCentre = 0x8, WordWrap = 0x10, OneLine = 0x1000, NoClip = 0x2000 };
}

// Bad text arguments leave 8195.
bool checkText(Client& c, const char* text, int32_t count) {
    if (count < 0 || count > kMaxTextBytes || (count > 0 && !text)) {
        setStatus(c, ustatus::kGrafBadAttr, kComp);
        return false;
    }
    return true;
}

// Spacing beyond a surface's size could only push characters off every
// surface; bounding it keeps the arithmetic within 64 bits.
int32_t spacingOf(const Graf& g) { return std::clamp<int32_t>(g.text.spacing, -32768, 32767); }

int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

struct Line {
    int32_t start, length;
    int64_t width;
};

// A glyph placed in a run: its ink's spans and rows, where its rows start
// and end on the surface, its pen position, and whether it lies wholly
// within the columns that may be drawn.
struct Placed {
    const raster::Span* spans;
    const uint32_t* rowStart;
    int64_t top, bottom;
    int64_t x;
    bool inside;
};

// Buffers kept from call to call, so a steady redraw allocates nothing.
struct Scratch {
    std::vector<Line> lines;
    raster::SpanSet ink;
    raster::SpanSet box;
    std::vector<Placed> placed;
    std::vector<int64_t> prefix;
};

Scratch& scratch() {
    static Scratch* s = new Scratch;
    return *s;
}

// One run of text to place: bytes, and the pen position of the first one.
struct Run {
    const uint8_t* bytes;
    int32_t count;
    int64_t x;
    int64_t baseline;
};

// Device width of n bytes: each character's advance and the spacing after it.
int64_t runWidth(const RealFont& f, const uint8_t* s, int32_t n, int32_t spacing) {
    int64_t w = 0;
    for (int32_t i = 0; i < n; ++i) w += f.advance(s[i]) + spacing;
    return w;
}

// The surface pixels a text may reach: the clip's bounds on the surface.
QRect limitOf(const Graf& g) { return g.clip.boundingRect() & g.deviceRect(); }

// A band of rows [top, top + height) across [x0, x1), within the limit.
void addBand(int64_t x0, int64_t x1, int64_t top, int64_t height, const QRect& limit, raster::SpanSet& out) {
    const int64_t a = std::max<int64_t>(x0, limit.left()), e = std::min<int64_t>(x1, limit.right() + 1);
    const int64_t y0 = std::max<int64_t>(top, limit.top()), y1 = std::min<int64_t>(top + height, limit.bottom() + 1);
    if (a >= e) return;
    for (int64_t y = y0; y < y1; ++y) {
        out.add(static_cast<int32_t>(y), static_cast<int32_t>(a), static_cast<int32_t>(e));
    }
}

// The pixels of a run's glyphs (and of its underline and strikeout) within
// the limit, as one normalised set. Glyphs come left to right, so the spans
// of a row usually arrive in order and merge as they come; an overhanging
// glyph that breaks the order is sorted in at the end.
void composeInk(RealFont& f, const Run& run, int32_t spacing, int64_t width, const QRect& limit,
                raster::SpanSet& out) {
    out.clear();
    if (limit.isEmpty()) return;
    Scratch& sc = scratch();
    sc.placed.clear();
    const int64_t lx0 = limit.left(), lx1 = limit.right() + 1;
    const int64_t ly0 = limit.top(), ly1 = limit.bottom() + 1;
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    int64_t pen = run.x;
    for (int32_t i = 0; i < run.count; ++i) {
        const uint8_t b = run.bytes[i];
        const GlyphInk& ink = f.ink(b);
        const int64_t gTop = run.baseline + ink.top, gBottom = gTop + ink.rows();
        if (ink.rows() > 0 && pen + ink.right > lx0 && pen + ink.left < lx1 && gBottom > ly0 && gTop < ly1) {
            const bool inside = pen + ink.left >= lx0 && pen + ink.right <= lx1;
            sc.placed.push_back(Placed{ink.spans.data(), ink.rowStart.data(), gTop, gBottom, pen, inside});
            top = std::min(top, gTop);
            bottom = std::max(bottom, gBottom);
        }
        pen += f.advance(b) + spacing;
    }
    bool sorted = true;
    const int64_t y0 = std::max(top, ly0), y1 = std::min(bottom, ly1);
    for (int64_t y = y0; y < y1; ++y) {
        const auto row32 = static_cast<int32_t>(y);
        int32_t lastX0 = INT32_MIN, lastX1 = INT32_MIN;  // the row's last span so far
        for (const Placed& p : sc.placed) {
            if (y < p.top || y >= p.bottom) continue;
            const auto row = static_cast<size_t>(y - p.top);
            const raster::Span* s = p.spans + p.rowStart[row];
            const raster::Span* e = p.spans + p.rowStart[row + 1];
            for (; s != e; ++s) {
                int64_t a = p.x + s->x0, z = p.x + s->x1;
                if (!p.inside) {
                    a = std::max(a, lx0);
                    z = std::min(z, lx1);
                    if (a >= z) continue;
                }
                const auto a32 = static_cast<int32_t>(a), z32 = static_cast<int32_t>(z);
                if (a32 >= lastX0 && a32 <= lastX1) {
                    if (z32 > lastX1) out.spans.back().x1 = lastX1 = z32;
                    continue;
                }
                if (a32 < lastX0) sorted = false;
                out.spans.push_back(raster::Span{row32, a32, z32});
                lastX0 = a32;
                lastX1 = z32;
            }
        }
    }
    if (width > 0 && (f.key().underline || f.key().strikeout)) {
        const int64_t end = run.x + width;
        if (f.key().underline) addBand(run.x, end, run.baseline + f.underlineTop(), f.lineWidth(), limit, out);
        if (f.key().strikeout) addBand(run.x, end, run.baseline + f.strikeoutTop(), f.lineWidth(), limit, out);
        sorted = false;
    }
    if (!sorted) out.normalise();
}

raster::Ink textInk(const Graf& g) {
    raster::Ink ink;
    ink.fore = ink.back = colourValue(g.text.colour);
    ink.mode = g.pen.mode;
    return ink;
}

// Real text through a print document's painter, at the placed positions.
// The glyphs join the text waiting for the painter when they share its font,
// colour and clip, so a symbol's lines reach the page as one text object;
// otherwise what waits goes first.
void paintRunAsText(Graf& g, RealFont& f, const Run& run, int32_t spacing, int64_t width, const QRect& limit) {
    Graf::PendingText& pending = g.pendingText;
    const QRgb colour = colourValue(g.text.colour);
    if (!pending.glyphs.isEmpty() && (pending.colour != colour || pending.font != f.rawFont())) flushPainterText(g);
    usePainterClip(g);
    int64_t pen = 0;
    for (int32_t i = 0; i < run.count; ++i) {
        const uint8_t b = run.bytes[i];
        const int64_t at = run.x + pen;
        if (const uint32_t glyph = f.glyphIndex(b); glyph != 0 && at + f.em() * 2 >= limit.left() &&
                                                    at - f.em() * 2 <= limit.right()) {
            if (pending.glyphs.isEmpty()) {
                pending.font = f.rawFont();
                pending.colour = colour;
            }
            pending.glyphs.push_back(glyph);
            pending.positions.push_back(QPointF(static_cast<double>(at), static_cast<double>(run.baseline)));
        }
        pen += f.advance(b) + spacing;
    }
    if (width > 0 && (f.key().underline || f.key().strikeout)) {
        flushPainterText(g);
        QPainter& p = *g.painter;
        const int64_t x0 = std::max<int64_t>(run.x, limit.left());
        const int64_t x1 = std::min<int64_t>(run.x + width, limit.right() + 1);
        auto band = [&](int64_t top) {
            if (x0 < x1) {
                p.fillRect(QRect(static_cast<int>(x0), static_cast<int>(run.baseline + top), static_cast<int>(x1 - x0),
                                 f.lineWidth()),
                           QColor::fromRgb(colour));
            }
        };
        if (f.key().underline) band(f.underlineTop());
        if (f.key().strikeout) band(f.strikeoutTop());
    }
}

// A run's cell box, [x, x + width) from its ascent above the baseline to its
// descent below, within the limit.
QRect cellBox(const RealFont& f, const Run& run, int64_t width, const QRect& limit) {
    const int64_t x0 = std::max<int64_t>(run.x, limit.left());
    const int64_t x1 = std::min<int64_t>(run.x + width, limit.right() + 1);
    const int64_t y0 = std::max<int64_t>(run.baseline - f.ascent(), limit.top());
    const int64_t y1 = std::min<int64_t>(run.baseline + f.descent(), limit.bottom() + 1);
    if (x0 >= x1 || y0 >= y1) return QRect();
    return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
}

// Draws one run: the cell box in the back colour first unless the text mode
// leaves the background alone (bit 4), then the glyphs.
void drawRun(Graf& g, RealFont& f, const Run& run) {
    const int32_t spacing = spacingOf(g);
    const int64_t width = std::max<int64_t>(0, runWidth(f, run.bytes, run.count, spacing));
    const QRect limit = limitOf(g);
    if (limit.isEmpty()) return;
    Scratch& sc = scratch();
    if (!(g.text.mode & 4)) {
        if (const QRect cell = cellBox(f, run, width, limit); !cell.isEmpty()) {
            sc.box.clear();
            raster::fillRect(cell, sc.box);
            paintSpans(g, sc.box, backInk(g));
        }
    }
    if (!g.image && g.painter && !f.key().fake) {
        paintRunAsText(g, f, run, spacing, width, limit);
        g.touched |= cellBox(f, run, width, limit) & g.clip.boundingRect();
        return;
    }
    composeInk(f, run, spacing, width, limit, sc.ink);
    paintSpans(g, sc.ink, textInk(g));
    recordText(g, f.key(), run.bytes, run.count, static_cast<int32_t>(run.x), static_cast<int32_t>(run.baseline),
               cellBox(f, run, width, limit), !(g.text.mode & 4));
}

// Replaces a graf's clip for the length of a call.
class ClipScope {
public:
    ClipScope(Graf& g, const QRegion& clip) : g_(g), saved_(g.clip) { g_.clip = clip; }
    ~ClipScope() { g_.clip = saved_; }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Graf& g_;
    QRegion saved_;
};

// The lines of a text laid out in a box width: one line, or lines broken at
// "\r", "\n" and "\r\n", each wrapped at blanks when asked. A break at the
// very end starts no further line. Blanks where a line wraps are dropped.
void layoutLines(const uint8_t* s, int32_t n, int32_t flags, int64_t boxWidth, const std::vector<int64_t>& prefix,
                 std::vector<Line>& lines) {
    auto widthOf = [&](int32_t a, int32_t b) { return prefix[b] - prefix[a]; };
    auto addParagraph = [&](int32_t p0, int32_t p1) {
        if (!(flags & textflag::WordWrap)) {
            lines.push_back(Line{p0, p1 - p0, widthOf(p0, p1)});
            return;
        }
        int32_t i = p0;
        while (true) {
            const int32_t lineStart = i;
            int32_t end = lineStart;
            bool any = false;
            for (int32_t j = lineStart; j < p1;) {
                int32_t k = j;
                while (k < p1 && s[k] == ' ') ++k;
                if (k == p1) break;  // trailing blanks
                while (k < p1 && s[k] != ' ') ++k;
                if (any && widthOf(lineStart, k) > boxWidth) break;
                end = k;
                any = true;
                j = k;
            }
            if (!any) end = p1;  // an empty line, or one of blanks only
            lines.push_back(Line{lineStart, end - lineStart, widthOf(lineStart, end)});
            i = end;
            while (i < p1 && s[i] == ' ') ++i;
            if (i >= p1) break;
        }
    };
    if (flags & textflag::OneLine) {
        addParagraph(0, n);
        return;
    }
    int32_t p = 0;
    for (int32_t i = 0; i < n;) {
        if (s[i] == '\r' || s[i] == '\n') {
            addParagraph(p, i);
            i += (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            p = i;
        } else {
            ++i;
        }
    }
    if (p < n) addParagraph(p, n);
}

}  // namespace

void flushPainterText(Graf& g) {
    Graf::PendingText& pending = g.pendingText;
    if (pending.glyphs.isEmpty()) return;
    if (g.painter && g.painter->isActive()) {
        QGlyphRun glyphs;
        glyphs.setRawFont(pending.font);
        glyphs.setGlyphIndexes(pending.glyphs);
        glyphs.setPositions(pending.positions);
        QPainter& p = *g.painter;
        const QColor colour = QColor::fromRgb(pending.colour);
        if (p.pen() != QPen(colour)) p.setPen(colour);
        p.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    pending.glyphs.clear();
    pending.positions.clear();
}

}  // namespace toolkit

using toolkit::Graf;
using toolkit::RealFont;

bool UGRAFDRAWTEXT(Client& c, UId graf, const char* text, int32_t count, int32_t reserved) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWTEXT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !toolkit::checkText(c, text, count)) return false;
    RealFont* f = toolkit::realiseFont(c, g->text.font, *g, toolkit::kComp);
    if (!f) return false;
    if (count == 0) return true;
    const toolkit::Run run{reinterpret_cast<const uint8_t*>(text), count, g->toDeviceX(g->current.x()),
                           g->toDeviceY(g->current.y())};
    toolkit::drawRun(*g, *f, run);
    return true;
}

int32_t UGRAFDRAWTEXTRECT(Client& c, UId graf, const char* text, int32_t count, const URect* rect, int32_t flags,
                          int32_t reserved) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWTEXTRECT")) return 0;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !toolkit::checkText(c, text, count)) return 0;
    if (!rect) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return 0;
    }
    RealFont* f = toolkit::realiseFont(c, g->text.font, *g, toolkit::kComp);
    if (!f || count == 0) return 0;

    const auto* s = reinterpret_cast<const uint8_t*>(text);
    const QRect box = g->toDevice(*rect);
    const int32_t spacing = toolkit::spacingOf(*g);
    auto& prefix = toolkit::scratch().prefix;
    prefix.resize(static_cast<size_t>(count) + 1);
    prefix[0] = 0;
    for (int32_t i = 0; i < count; ++i) prefix[i + 1] = prefix[i] + f->advance(s[i]) + spacing;
    auto& lines = toolkit::scratch().lines;
    lines.clear();
    toolkit::layoutLines(s, count, flags, box.width(), prefix, lines);

    const int64_t lineHeight = f->ascent() + f->descent();
    const int64_t total = lineHeight * static_cast<int64_t>(lines.size());
    int64_t top = box.top();
    if (flags & (toolkit::textflag::VCentre | toolkit::textflag::OneLine)) {
        top += toolkit::floorHalf(box.height() - total);
    }

    const QRegion clip = (flags & toolkit::textflag::NoClip) ? g->clip : g->clip & QRegion(box);
    {
        toolkit::ClipScope scope(*g, clip);
        for (size_t i = 0; i < lines.size(); ++i) {
            const toolkit::Line& line = lines[i];
            int64_t x = box.left();
            if (flags & toolkit::textflag::Centre) {
                x += toolkit::floorHalf(box.width() - line.width);
            } else if (flags & toolkit::textflag::Right) {
                x += box.width() - line.width;
            }
            const int64_t baseline = top + lineHeight * static_cast<int64_t>(i) + f->ascent();
            if (line.length > 0) toolkit::drawRun(*g, *f, toolkit::Run{s + line.start, line.length, x, baseline});
        }
    }
    return toolkit::pixelsToLogicalYCeil(*g, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
}

bool UGRAFMEASURETEXT(Client& c, UId graf, const char* text, int32_t count, int16_t* width, int16_t* height,
                      int32_t reserved1, int32_t reserved2) {
    (void)reserved1;
    (void)reserved2;
    if (width) *width = 0;
    if (height) *height = 0;
    if (!toolkit::beginGrafCall(c, "UGRAFMEASURETEXT")) return false;
    const Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !toolkit::checkText(c, text, count)) return false;
    RealFont* f = toolkit::realiseFont(c, g->text.font, *g, toolkit::kComp);
    if (!f) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const int64_t px = std::max<int64_t>(0, toolkit::runWidth(*f, bytes, count, toolkit::spacingOf(*g)));
    // Rounded up, so a box of the measured size holds every pixel drawn.
    const int64_t w = toolkit::unscaleCeil(px, g->effectiveHScale());
    const int64_t h = toolkit::pixelsToLogicalYCeil(*g, f->ascent() + f->descent());
    if (w > INT16_MAX || h > INT16_MAX) {  // not to be told in 16 bits
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    if (width) *width = static_cast<int16_t>(w);
    if (height) *height = static_cast<int16_t>(h);
    return true;
}
