// Device contexts beyond a graf's own, and what is drawn through any context.
// Each context keeps its selections (pen, brush, bitmap, palette), its text
// and background colours and its mixing mode; a graf's context gets this state
// the first time it is asked for it.

#include "platform/windows/DeviceContexts.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/ScriptObjects.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/internal/DeviceTargets.h"
#include "platform/windows/internal/GdiBitmaps.h"

namespace raster = toolkit::raster;

namespace {

// Turns drawing calls on a context handle into pixels of a graf or of the bitmap selected into a
// memory context. A call finds the context's DcState through stateOf, resolves it to a Target with
// targetOf and maps its coordinates with toDevice. It then paints spans in the ink of the selected
// pen or brush, or places an image pixel by pixel. Pens, brushes, stock objects and context states
// share one table, and a context stores only handles, which are looked up again at drawing time.
struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

// The colour counts only for a solid brush and the pattern only for a pattern brush, whose two
// colours come from the context when it paints.
struct Brush {
    enum Kind { Solid, Hollow, Pattern } kind = Solid;
    COLORREF colour = 0;
    raster::MonoPattern pattern;  // set bits: the bitmap's 0 bits
};

// With neither memory nor screen set, the state belongs to a graf's context. A screen context
// holds selections but has no surface, so targetOf refuses it.
struct DcState {
    bool memory = false;
    bool screen = false;
    HPEN pen = 0;
    HBRUSH brush = 0;
    HBITMAP bitmap = 0;  // memory contexts
    HPALETTE palette = 0;
    COLORREF text = 0;
    COLORREF back = 0xFFFFFF;
    // A graf's context takes the graf's text and back colours until the
    // program sets its own.
    bool textSet = false;
    bool backSet = false;
    int rop2 = R2_COPYPEN;
};

// The two stock tables are inverses: stockOf finds the handle already made for an index, and stock
// lets deleteDrawObject recognise a handle that must survive.
struct Objects {
    std::unordered_map<HGDIOBJ, Pen> pens;
    std::unordered_map<HGDIOBJ, Brush> brushes;
    std::unordered_map<HGDIOBJ, int> stock;  // handle -> stock index
    HGDIOBJ stockOf[16] = {};
    HPALETTE palette = 0;
    HBITMAP defaultBitmap = 0;
    std::unordered_map<HDC, DcState> dcs;
};

// Never deleted, so a call made while other static objects are being destroyed still finds the
// table.
Objects& objects() {
    static auto* o = new Objects;
    return *o;
}

HGDIOBJ newHandle() { return toolkit::allocateId(toolkit::IdKind::Other); }

// Makes each stock object on first request and answers the same handle from then on. An index
// outside the array, or one without a case below, gives 0.
HGDIOBJ stockObject(int index) {
    Objects& o = objects();
    if (index < 0 || index > 15) return 0;
    if (o.stockOf[index]) return o.stockOf[index];
    HGDIOBJ h = 0;
    switch (index) {
    case WHITE_BRUSH: h = newHandle(); o.brushes[h] = Brush{Brush::Solid, 0xFFFFFF, {}}; break;
    case BLACK_BRUSH: h = newHandle(); o.brushes[h] = Brush{Brush::Solid, 0, {}}; break;
    case HOLLOW_BRUSH: h = newHandle(); o.brushes[h] = Brush{Brush::Hollow, 0, {}}; break;
    case WHITE_PEN: h = newHandle(); o.pens[h] = Pen{PS_SOLID, 1, 0xFFFFFF}; break;
    case BLACK_PEN: h = newHandle(); o.pens[h] = Pen{PS_SOLID, 1, 0}; break;
    case NULL_PEN: h = newHandle(); o.pens[h] = Pen{PS_NULL, 1, 0}; break;
    case DEFAULT_PALETTE: h = newHandle(); o.palette = h; break;
    default: return 0;
    }
    o.stockOf[index] = h;
    o.stock[h] = index;
    return h;
}

// The state of a live context; a graf's context gets its state here. Null for
// a stale context.
DcState* stateOf(HDC dc) {
    Objects& o = objects();
    auto it = o.dcs.find(dc);
    if (it != o.dcs.end()) {
        // Memory and screen contexts live until they are deleted or released, but a graf's context
        // is valid only while its graf exists, so that is checked on every lookup.
        if (it->second.memory || it->second.screen || windows::grafOfDc(dc)) return &it->second;
        o.dcs.erase(it);  // a graf's context that has gone with its graf
        return nullptr;
    }
    if (!windows::grafOfDc(dc)) return nullptr;
    DcState s;
    s.pen = stockObject(BLACK_PEN);
    s.brush = stockObject(WHITE_BRUSH);
    s.palette = stockObject(DEFAULT_PALETTE);
    // Elements of an unordered_map stay in place when others are added or erased. StretchBlt
    // relies on this: it keeps the destination's state while looking up the source.
    return &o.dcs.emplace(dc, s).first->second;
}

// Null when the selected pen has been deleted in the meantime; penInk then draws nothing.
const Pen* penOf(const DcState& s) {
    auto it = objects().pens.find(s.pen);
    return it == objects().pens.end() ? nullptr : &it->second;
}
const Brush* brushOf(const DcState& s) {
    auto it = objects().brushes.find(s.brush);
    return it == objects().brushes.end() ? nullptr : &it->second;
}

// The ink of the context's brush; false when it paints nothing.
bool brushInk(const DcState& s, raster::Ink& ink, raster::MonoPattern& scratch) {
    if (s.rop2 == R2_NOT) {
        ink.invert = true;
        return true;
    }
    const Brush* b = brushOf(s);
    if (!b || b->kind == Brush::Hollow) return false;
    ink.mode = 1;
    if (b->kind == Brush::Solid) {
        ink.fore = windows::rgbOf(b->colour);
        return true;
    }
    // Read at painting time, so a colour set after the brush was selected still applies.
    ink.fore = windows::rgbOf(s.text);
    ink.back = windows::rgbOf(s.back);
    // The ink keeps a pointer to scratch, so the caller must keep scratch alive for as long as it
    // uses the ink.
    scratch = b->pattern;
    ink.pattern = &scratch;
    return true;
}

// The ink of the context's pen; false when it draws nothing.
bool penInk(const DcState& s, raster::Ink& ink, int& width, const windows::Target& t) {
    const Pen* p = penOf(s);
    if (!p || p->style == PS_NULL) return false;
    if (s.rop2 == R2_NOT) {
        ink.invert = true;
    } else {
        ink.fore = windows::rgbOf(p->colour);
    }
    // The scale is a fixed-point number in which 65536 means 1, so a width of 3 at 131072 becomes
    // 6. Widths up to 1 stay one device pixel at any scale, and rounding never takes a wider pen
    // below that.
    width = p->width <= 1 ? 1 : std::max(1, int(std::lround(p->width * windows::hScaleOf(t) / 65536.0)));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Targets

namespace windows {

// A bitmap has no scale of its own and gets 0x10000, which is 1.
int32_t hScaleOf(const Target& t) { return t.graf ? t.graf->effectiveHScale() : 0x10000; }

// Fails for a stale or screen context, for a memory context whose bitmap has gone and for a graf
// that cannot be found. The target is written only on success and may be null when the caller just
// wants the test. It borrows its pointers, so it should not be kept beyond the call that asked for
// it.
bool targetOf(HDC dc, Target* target) {
    DcState* s = stateOf(dc);
    if (!s || s->screen) return false;
    Target t;
    if (s->memory) {
        t.image = bitmapPixels(s->bitmap);
        bool mono = false;
        if (!t.image || !bitmapImage(s->bitmap, nullptr, &mono)) return false;
        t.mono = mono;
    } else {
        t.graf = toolkit::findGraf(grafOfDc(dc));
        if (!t.graf) return false;
        // This is null for a print document: StretchBlt then refuses it as a source, and
        // placeImage draws through the graf's painter.
        t.image = t.graf->image;
        t.mono = t.graf->mono;
    }
    if (target) *target = t;
    return true;
}

namespace {
// Graf coordinates have 16 bits. A plain cast would wrap 40000 to -25536, on the opposite side;
// clamping gives 32767.
int16_t clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

QRect toDevice(const Target& t, int left, int top, int right, int bottom) {
    if (t.graf) return t.graf->toDevice(URect{clamp16(left), clamp16(top), clamp16(right), clamp16(bottom)});
    // The edges may come in either order, and the right and bottom ones are exclusive, while
    // QRect's corners are inclusive. Edges 10 and 4 cover pixels 4 to 9, and equal edges give an
    // empty rectangle.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

QPoint toDevice(const Target& t, int x, int y) {
    if (t.graf) return t.graf->toDevice(clamp16(x), clamp16(y));
    return QPoint(x, y);
}

const QImage* surfaceOf(const Target& t) { return t.image; }

void paintSpans(Target& t, const raster::SpanSet& spans, const raster::Ink& ink, const QRegion* extraClip) {
    if (extraClip) {
        // Intersects with the clip by subtracting twice: spans 0 to 10 with a clip of 4 to 20
        // leave 0 to 4 outside, and removing that leaves 4 to 10. The inner call passes no clip,
        // which ends the recursion.
        raster::SpanSet outside = spans;
        outside.subtract(raster::SpanSet::fromRegion(*extraClip));
        raster::SpanSet inside = spans;
        inside.subtract(outside);
        paintSpans(t, inside, ink, nullptr);
        return;
    }
    if (t.graf) {
        toolkit::paintSpans(*t.graf, spans, ink);
        toolkit::recordPixels(*t.graf, spans.bounds());
    } else if (t.image) {
        raster::paint(*t.image, t.mono, spans, QRegion(t.image->rect()), ink, nullptr);
    }
}

void placeImage(Target& t, const QRect& to, const QImage& source, const QRect& from, bool mono, QRgb zeroColour,
                QRgb oneColour, const QRegion* extraClip) {
    // Empty rectangles stop here, which also keeps the divisions by the destination size below
    // from dividing by zero.
    if (to.isEmpty() || from.isEmpty() || source.isNull()) return;
    QRegion area(to);
    if (extraClip) area &= *extraClip;
    if (t.graf) {
        area &= t.graf->clip & QRegion(t.graf->deviceRect());
    } else if (t.image) {
        area &= QRegion(t.image->rect());
    } else {
        return;
    }
    // The part of the requested rectangle that the source really has. Destination pixels that map
    // outside it are left untouched.
    const QRect readable = from & source.rect();
    if (area.isEmpty() || readable.isEmpty()) return;
    // Both accepted formats store one QRgb per pixel, which the direct scan line reads below
    // depend on.
    const QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    const QRect visible = area.boundingRect();
    // For each destination column and row, the source cell [begin, end) and
    // its nearest pixel (-1 outside the source).
    struct Cell {
        int first, begin, end;
    };
    // Maps destination positions to source cells. Shrinking 10 pixels to 4, position 1 gets 1 * 10
    // / 4 = 2 up to 2 * 10 / 4 = 5, so it covers 2, 3 and 4. Enlarging 2 to 4, position 1 would
    // get an empty cell if it were not for the minimum width of one. The visible area lies within
    // the destination, so i is never negative and the division rounds down.
    auto cells = [](int lo, int hi, int to0, int64_t toSize, int from0, int64_t fromSize, int snap0, int snap1) {
        std::vector<Cell> out(static_cast<size_t>(std::max(0, hi - lo)));
        for (int d = lo; d < hi; ++d) {
            const int64_t i = d - to0;
            const int64_t a = from0 + i * fromSize / toSize;
            const int64_t b = from0 + std::max(i * fromSize / toSize + 1, (i + 1) * fromSize / toSize);
            Cell& c = out[static_cast<size_t>(d - lo)];
            c.first = a >= snap0 && a < snap1 ? int(a) : -1;
            // Clamping both ends to the readable range makes a cell that lies wholly outside it
            // empty, which the monochrome branch tests for.
            c.begin = int(std::clamp<int64_t>(a, snap0, snap1));
            c.end = int(std::clamp<int64_t>(b, snap0, snap1));
        }
        return out;
    };
    const std::vector<Cell> cols = cells(visible.left(), visible.right() + 1, to.left(), to.width(), from.left(),
                                         from.width(), readable.left(), readable.right() + 1);
    const std::vector<Cell> rows = cells(visible.top(), visible.bottom() + 1, to.top(), to.height(), from.top(),
                                         from.height(), readable.top(), readable.bottom() + 1);
    auto sample = [&](int x, int y, QRgb& value) {
        const Cell& col = cols[static_cast<size_t>(x - visible.left())];
        const Cell& row = rows[static_cast<size_t>(y - visible.top())];
        // A colour source gives the single nearest pixel, with its alpha forced to opaque.
        if (!mono) {
            if (col.first < 0 || row.first < 0) return false;
            value = 0xFF000000u | reinterpret_cast<const QRgb*>(src.constScanLine(row.first))[col.first];
            return true;
        }
        if (col.begin >= col.end || row.begin >= row.end) return false;
        // One dark pixel anywhere in the cell makes the result dark, so a line one pixel wide
        // survives shrinking. Nearest-pixel sampling could step over it.
        bool black = false;
        for (int sy = row.begin; sy < row.end && !black; ++sy) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            for (int sx = col.begin; sx < col.end && !black; ++sx) black = !raster::isLight(line[sx]);
        }
        value = black ? zeroColour : oneColour;
        return true;
    };
    if (!t.image) {
        // A print document: the copy is placed as an image.
        if (!t.graf || !t.graf->painter) return;
        QImage placed(visible.size(), QImage::Format_ARGB32);
        if (placed.isNull()) return;
        // Pixels without a source stay transparent and let the page show through.
        placed.fill(Qt::transparent);
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(placed.scanLine(y - visible.top()));
            for (int x = visible.left(); x <= visible.right(); ++x) {
                QRgb v;
                if (sample(x, y, v)) line[x - visible.left()] = v;
            }
        }
        toolkit::flushPainterText(*t.graf);
        QPainter& p = *t.graf->painter;
        // Saving and restoring keeps the clip set here from affecting later drawing on the page.
        p.save();
        p.setClipRegion(area);
        p.drawImage(visible.topLeft(), placed);
        p.restore();
        t.graf->touched |= visible;
        return;
    }
    QImage& image = *t.image;
    QRect painted;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                QRgb v;
                if (!sample(x, y, v)) continue;
                // A monochrome surface may hold only black and white, so text and background
                // colours or a colour source are reduced by lightness.
                if (t.mono) v = raster::isLight(v) ? 0xFFFFFFFFu : 0xFF000000u;
                line[x] = v;
            }
            painted |= QRect(r.left(), y, r.width(), 1);
        }
    }
    if (t.graf) {
        t.graf->touched |= painted;
        toolkit::recordPixels(*t.graf, painted);
    }
}

// Removes only contexts made here; a graf's own context is refused because it goes with its graf.
// The selected bitmap is not deleted, and it becomes free for another context.
bool deleteMemoryDc(HDC dc) {
    auto& dcs = objects().dcs;
    auto it = dcs.find(dc);
    if (it == dcs.end() || !(it->second.memory || it->second.screen)) return false;
    dcs.erase(it);
    toolkit::releaseId(dc);
    return true;
}

// The default bitmap counts as selected even when no context holds it at the moment.
bool bitmapSelected(HBITMAP bitmap) {
    const Objects& o = objects();
    if (bitmap == o.defaultBitmap) return true;
    for (const auto& [dc, state] : o.dcs)
        if (state.memory && state.bitmap == bitmap) return true;
    return false;
}

// Answers true for a stock object without removing it, so a program may delete one and go on using
// it. False says that the handle is neither a pen nor a brush.
bool deleteDrawObject(HGDIOBJ object) {
    Objects& o = objects();
    if (o.stock.count(object)) return true;  // stock objects stay
    if (o.pens.erase(object) || o.brushes.erase(object)) {
        toolkit::releaseId(object);
        return true;
    }
    return false;
}

}  // namespace windows

// ---------------------------------------------------------------------------
// Contexts and selections

HDC GetDC(HWND window) {
    // Only the screen, window 0, can be asked for. The context accepts selections and colours, but
    // drawing through it or copying from it fails in targetOf.
    if (window != 0) return 0;
    DcState s;
    s.screen = true;
    s.pen = stockObject(BLACK_PEN);
    s.brush = stockObject(WHITE_BRUSH);
    s.palette = stockObject(DEFAULT_PALETTE);
    const HDC dc = newHandle();
    objects().dcs.emplace(dc, s);
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    auto& dcs = objects().dcs;
    auto it = dcs.find(dc);
    if (it == dcs.end() || !it->second.screen) return 0;
    dcs.erase(it);
    toolkit::releaseId(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC dc) {
    Objects& o = objects();
    // One shared 1 by 1 monochrome bitmap, made on the first call, fills every new memory context.
    // SelectObject hands it back when a program selects its own bitmap, so it can be put back
    // later.
    if (!o.defaultBitmap) o.defaultBitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    DcState s;
    s.memory = true;
    s.pen = stockObject(BLACK_PEN);
    s.brush = stockObject(WHITE_BRUSH);
    s.palette = stockObject(DEFAULT_PALETTE);
    s.bitmap = o.defaultBitmap;
    const HDC h = newHandle();
    o.dcs.emplace(h, s);
    return h;
}

// The table that knows the handle decides which selection changes, and the previous handle of that
// same kind is returned for restoring later. A stale context or an unknown object gives 0, as does
// a bitmap for anything but a memory context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DcState* s = stateOf(dc);
    if (!s || object == 0) return 0;
    Objects& o = objects();
    HGDIOBJ previous = 0;
    if (o.pens.count(object)) {
        previous = s->pen;
        s->pen = object;
    } else if (o.brushes.count(object)) {
        previous = s->brush;
        s->brush = object;
    } else if (windows::bitmapImage(object, nullptr, nullptr)) {
        if (!s->memory) return 0;
        // Must come before the test below, which would find the bitmap in this very context and
        // refuse it.
        if (object == s->bitmap) return object;
        // A bitmap is selected into one memory context at a time.
        if (object != o.defaultBitmap && windows::bitmapSelected(object)) return 0;
        previous = s->bitmap;
        s->bitmap = object;
    }
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DcState* s = stateOf(dc);
    // Colours are kept to 24 bits, so this failure value cannot be mistaken for an old colour.
    if (!s) return 0x80000000u;
    const COLORREF old = s->text;
    s->text = colour & 0xFFFFFF;
    // From now on StretchBlt uses this colour in place of the graf's text colour.
    s->textSet = true;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    DcState* s = stateOf(dc);
    if (!s) return 0x80000000u;
    const COLORREF old = s->back;
    s->back = colour & 0xFFFFFF;
    s->backSet = true;
    return old;
}

int SetROP2(HDC dc, int mode) {
    DcState* s = stateOf(dc);
    if (!s) return 0;
    const int old = s->rop2;
    // Only inversion and plain copying are supported: any other mode is stored as R2_COPYPEN, and
    // the next call reports that as the old mode.
    s->rop2 = mode == R2_NOT ? R2_NOT : R2_COPYPEN;
    return old;
}

HGDIOBJ GetStockObject(int index) { return stockObject(index); }

HPEN CreatePen(int style, int width, COLORREF colour) {
    // Dashed and other styles are refused with 0 rather than drawn as solid lines.
    if (style != PS_SOLID && style != PS_NULL) return 0;
    const HPEN h = newHandle();
    objects().pens[h] = Pen{style, std::max(width, 1), colour & 0xFFFFFF};
    return h;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    const HBRUSH h = newHandle();
    objects().brushes[h] = Brush{Brush::Solid, colour & 0xFFFFFF, {}};
    return h;
}

// Takes at most the top left 8 by 8 pixels of the bitmap. The bits are copied into the brush, so
// the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    QImage image;
    bool mono = false;
    if (!windows::bitmapImage(bitmap, &image, &mono)) return 0;
    Brush b;
    b.kind = Brush::Pattern;
    raster::MonoPattern& p = b.pattern;
    p.width = std::min(image.width(), 8);
    p.height = std::min(image.height(), 8);
    p.stride = 2;
    p.bits.assign(static_cast<size_t>(p.stride) * p.height, 0);
    // A colour bitmap's pattern is taken as its dark pixels on its light
    // ones, in the context's colours as a monochrome one would be.
    for (int y = 0; y < p.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < p.width; ++x)
            if (!raster::isLight(line[x])) p.bits[static_cast<size_t>(y) * p.stride + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
    }
    (void)mono;
    const HBRUSH h = newHandle();
    objects().brushes[h] = std::move(b);
    return h;
}

// The selection is kept just to be handed back later; pens, brushes and pixels carry their colours
// directly.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    DcState* s = stateOf(dc);
    if (!s || palette == 0) return 0;
    const HPALETTE old = s->palette;
    s->palette = palette;
    return old;
}

UINT RealizePalette(HDC dc) { return 0; }

// ---------------------------------------------------------------------------
// Copies

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop) {
    // Only plain copies with positive sizes are done. A negative size, which would ask for a
    // mirrored copy, is refused before anything is looked up.
    if (rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    DcState* ds = stateOf(dc);
    windows::Target to, from;
    if (!ds || !windows::targetOf(dc, &to) || !windows::targetOf(source, &from)) return FALSE;
    const QImage* surface = windows::surfaceOf(from);
    if (!surface) return FALSE;
    // QImage shares its pixels until one side is written, so the first write to the destination
    // separates the two and reading continues from the old pixels.
    const QImage snapshot = *surface;  // the source may be the destination
    const QRect fromRect = windows::toDevice(from, sx, sy, sx + sourceWidth, sy + sourceHeight);
    const QRect toRect = windows::toDevice(to, x, y, x + width, y + height);
    // Used only for a monochrome source: its dark pixels take the text colour and its light ones
    // the background colour.
    QRgb zero = windows::rgbOf(ds->text), one = windows::rgbOf(ds->back);
    if (to.graf && !ds->memory) {
        // Each colour falls back to the graf's on its own, so a program that has set only the text
        // colour still gets the graf's background.
        if (!ds->textSet) zero = 0xFF000000u | toolkit::colourValue(to.graf->text.colour);
        if (!ds->backSet) one = 0xFF000000u | toolkit::colourValue(to.graf->back.colour);
    }
    windows::placeImage(to, toRect, snapshot, fromRect, from.mono, zero, one);
    return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    // The sizes are equal in the program's coordinates, yet the copy still scales when the two
    // contexts map them to different device sizes.
    return StretchBlt(dc, x, y, width, height, source, sx, sy, width, height, rop);
}

// ---------------------------------------------------------------------------
// Arcs and wedges

namespace {

// Runs counter-clockwise from the direction of the first point to that of the second, as seen from
// the centre of the box. The points need not lie on the ellipse. An empty box or a pen that draws
// nothing still counts as success.
BOOL drawArc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, bool pie) {
    DcState* s = stateOf(dc);
    windows::Target t;
    if (!s || !windows::targetOf(dc, &t)) return FALSE;
    const QRect box = windows::toDevice(t, left, top, right, bottom);
    if (box.isEmpty()) return TRUE;
    const windows::ArcGeometry arc =
        windows::arcGeometry(box, windows::toDevice(t, x1, y1), windows::toDevice(t, x2, y2));
    // The wedge is filled before the outline is drawn, so the pen covers the edge of the fill.
    if (pie) {
        raster::Ink ink;
        raster::MonoPattern pattern;
        if (brushInk(*s, ink, pattern)) {
            raster::SpanSet wedge;
            windows::wedgeSpans(box, arc, false, windows::surfaceRect(t), wedge);
            windows::paintSpans(t, wedge, ink);
        }
    }
    raster::Ink ink;
    int width = 1;
    if (!penInk(*s, ink, width, t)) return TRUE;
    raster::SpanSet outline;
    windows::arcOutline(box, arc, width, pie ? windows::kArcPie : windows::kArcOpen, outline);
    windows::paintSpans(t, outline, ink);
    return TRUE;
}

}  // namespace

namespace windows {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Measures both end points in two ways. The geo angles are true screen directions in radians, for
// testing pixels in wedgeSpans; the degree angles are the ellipse's parameter, for finding points
// on the curve. In a box of 200 by 100, a point 100 right of and 50 above the centre lies at about
// 26.6 degrees by direction but at 45 by parameter.
ArcGeometry arcGeometry(const QRect& box, QPoint a, QPoint b) {
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double rx = std::max(box.width() / 2.0, 0.5), ry = std::max(box.height() / 2.0, 0.5);
    // Uses the pixel's centre and flips y, so angles grow counter-clockwise on the screen.
    auto geo = [&](QPoint p) { return std::atan2(cy - (p.y() + 0.5), (p.x() + 0.5) - cx); };
    auto param = [&](QPoint p) {
        return std::atan2((cy - (p.y() + 0.5)) * rx, ((p.x() + 0.5) - cx) * ry) * 180 / kPi;
    };
    ArcGeometry s;
    s.startGeo = geo(a);
    // The loop brings the sweep above 0 and up to a full turn: from 350 to 10 degrees the
    // difference is -340, which becomes 20.
    double g = geo(b) - s.startGeo;
    while (g <= 0) g += 2 * kPi;
    s.sweepGeo = g;
    s.startDeg = param(a);
    double d = param(b) - s.startDeg;
    while (d <= 0) d += 360;
    s.sweepDeg = d;
    // Coinciding points mean the whole ellipse. The exact full values satisfy the full-turn tests
    // in wedgeSpans and arcOutline.
    if (a == b) {
        s.sweepGeo = 2 * kPi;
        s.sweepDeg = 360;
    }
    return s;
}

namespace {
// Takes the parameter angle, not the screen direction. In a box of 200 by 100 at the origin, 90
// degrees gives (100, 0), the middle of the top edge.
QPointF ellipsePoint(const QRect& box, double deg) {
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double r = deg * kPi / 180;
    return QPointF(cx + box.width() / 2.0 * std::cos(r), cy - box.height() / 2.0 * std::sin(r));
}
}  // namespace

QRect surfaceRect(const Target& t) {
    if (t.image) return t.image->rect();
    if (t.graf) return t.graf->deviceRect();
    return {};
}

// Fills the whole ellipse first and then walks each row, keeping the pixels whose centres lie in
// the wedge or on the arc's side of the chord. Rows and columns outside visible are skipped, so a
// huge box costs no more than the surface.
void wedgeSpans(const QRect& box, const ArcGeometry& arc, bool chord, const QRect& visible, raster::SpanSet& out) {
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    raster::SpanSet ellipse;
    raster::fillEllipse(box, ellipse);
    const QPointF p1 = ellipsePoint(box, arc.startDeg), p2 = ellipsePoint(box, arc.startDeg + arc.sweepDeg);
    const int left = visible.left(), right = visible.right() + 1;
    for (const raster::Span& whole : ellipse.spans) {
        if (whole.y < visible.top() || whole.y > visible.bottom()) continue;
        const raster::Span span{whole.y, std::max(whole.x0, left), std::min(whole.x1, right)};
        if (span.x0 >= span.x1) continue;
        // INT32_MIN means that no run is open.
        int run = INT32_MIN;
        // Goes one step past the end of the span, where inside stays false, so a run that reaches
        // the end is closed as well.
        for (int x = span.x0; x <= span.x1; ++x) {
            bool inside = false;
            if (x < span.x1) {
                const double px = x + 0.5, py = span.y + 0.5;
                if (arc.sweepGeo >= 2 * kPi) {
                    inside = true;
                } else if (chord) {
                    // The side of the chord the arc runs on (counter-clockwise
                    // from p1 to p2 on screen: the left of p1 -> p2 with y up).
                    const double cross = (p2.x() - p1.x()) * (-(py - p1.y())) - (-(p2.y() - p1.y())) * (px - p1.x());
                    // Zero or less is the arc's side. With y up, from (1, 0) to (0, 1), the point
                    // (0.7, 0.7) near the middle of the arc gives -0.7 + 0.3 = -0.4.
                    inside = cross <= 0;
                } else {
                    // The angle is taken relative to the start and brought into one turn. With a
                    // start of 350 degrees, a pixel at 5 degrees gives -345, then 15, which is
                    // inside a sweep of 20.
                    double a = std::atan2(cy - py, px - cx) - arc.startGeo;
                    while (a < 0) a += 2 * kPi;
                    while (a >= 2 * kPi) a -= 2 * kPi;
                    inside = a <= arc.sweepGeo;
                }
            }
            if (inside && run == INT32_MIN) run = x;
            if (!inside && run != INT32_MIN) {
                out.add(span.y, run, x);
                run = INT32_MIN;
            }
        }
    }
    out.normalise();
}

void arcOutline(const QRect& box, const ArcGeometry& arc, int width, int closing, raster::SpanSet& out) {
    raster::strokeArc(box, arc.startDeg, arc.sweepDeg, width, nullptr, out);
    // A full ellipse has no open ends, so it gets neither radii nor a chord.
    if (closing == kArcOpen || arc.sweepDeg >= 360) return;
    const QPointF a = ellipsePoint(box, arc.startDeg), b = ellipsePoint(box, arc.startDeg + arc.sweepDeg);
    // Floor rather than a cast, so that coordinates left of or above the origin round the same way
    // as the others: -0.5 becomes -1, not 0.
    const QPoint pa(int(std::floor(a.x())), int(std::floor(a.y()))), pb(int(std::floor(b.x())), int(std::floor(b.y())));
    const QPoint centre(int(std::floor(box.left() + box.width() / 2.0)), int(std::floor(box.top() + box.height() / 2.0)));
    raster::SpanSet lines;
    if (closing == kArcPie) {
        // One line from the start over the centre to the end, so both radii are stroked together
        // and meet at the centre.
        const QPoint radii[3] = {pa, centre, pb};
        raster::strokePolyline(radii, 3, false, width, nullptr, lines);
    } else {
        const QPoint chord[2] = {pa, pb};
        raster::strokePolyline(chord, 2, false, width, nullptr, lines);
    }
    // Merged with the curve instead of painted separately: under R2_NOT, a pixel painted twice
    // would be inverted back.
    out.unite(lines);
}

}  // namespace windows

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    return drawArc(dc, left, top, right, bottom, x1, y1, x2, y2, false);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    return drawArc(dc, left, top, right, bottom, x1, y1, x2, y2, true);
}
