// Scripts: recording grafs and the metafiles they leave.
//
// A script graf draws on a scratch image like any other graf, and each
// drawing call also tells the graf's recorder what it drew, which writes it
// as metafile records in the frame's coordinates: shapes, lines and text as
// records of their own with the pens, brushes, fonts and clips they need,
// regions as rectangles, copied pixels as bitmap records. A drawing the
// records cannot say as drawn (raster modes other than copy, dashed and
// pattern pens, fill patterns the player cannot tell apart, clips of more
// than one rectangle, text with extra spacing) is kept as the pixels it
// left, so the recording still plays back as it was drawn at the frame's
// size.

#include "platform/toolkit/Scripts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/RealFonts.h"
#include "platform/toolkit/internal/ScriptObjects.h"
#include "platform/windows/Metafile.h"
#include "platform/windows/internal/MetafileBytes.h"

namespace {

constexpr int16_t kComp = ucomp::Graphics;

struct ScriptObject : toolkit::GrafObject {
    URect frame{};
    UScriptNative native{};
    ~ScriptObject() override {
        if (native.hmf) DeleteMetaFile(native.hmf);
    }
};

// Metafile functions the recorder writes.
namespace mf {
enum : uint16_t {
    SetWindowOrg = 0x020B, SetWindowExt = 0x020C, SetMapMode = 0x0103, SaveDC = 0x001E, RestoreDC = 0x0127,
    SetTextColor = 0x0209, SetRop2 = 0x0104, SetPolyFillMode = 0x0106, SetTextAlign = 0x012E,
    CreatePen = 0x02FA, CreateBrush = 0x02FC, CreateFont = 0x02FB, SelectObject = 0x012D, DeleteObject = 0x01F0,
    MoveTo = 0x0214, LineTo = 0x0213, Rectangle = 0x041B, RoundRect = 0x061C, Ellipse = 0x0418, Polygon = 0x0324,
    Polyline = 0x0325, Arc = 0x0817, TextOut = 0x0521, IntersectClipRect = 0x0416, CreatePatternBrush = 0x0142,
};
}

// The pen, the brush and the font: at most two of each alive at once.
constexpr int kSlots = 6;

// One kind of object: the slot of the live one, what it was made with, and
// whether the player has it selected now.
struct Selection {
    int slot = -1;
    std::vector<uint16_t> made;
    bool selected = false;
};

struct Recorder {
    windows::MetafileWriter writer;
    int32_t fx = 0, fy = 0;  // the frame's top-left: device (0, 0)
    QRegion base;            // the whole frame, device
    QRegion clip;            // the clip the records have now
    bool clipExact = true;   // ... and whether they say it exactly
    std::array<bool, kSlots> used{};
    Selection pen, brush, font;
    bool textColourSet = false, alignSet = false;
    COLORREF textColour = 0;
};

std::unordered_map<UId, std::unique_ptr<Recorder>>& recorders() {
    static auto* r = new std::unordered_map<UId, std::unique_ptr<Recorder>>;
    return *r;
}

void forgetRecorder(UId graf) { recorders().erase(graf); }

Recorder* recorderOf(const toolkit::Graf& g) {
    if (g.kind != toolkit::GrafKind::Script) return nullptr;
    auto it = recorders().find(g.id);
    return it == recorders().end() ? nullptr : it->second.get();
}

uint16_t word(int64_t v) { return uint16_t(int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX))); }

COLORREF colourRef(QRgb v) { return COLORREF(qRed(v)) | COLORREF(qGreen(v)) << 8 | COLORREF(qBlue(v)) << 16; }

// Modes that paint the ink as it is.
bool isCopyMode(int32_t mode) {
    switch (mode) {
    case 8: case 0x10: case 4: case 0x100: case 0x1000: case 0x4000: case 0x400: return false;
    default: return true;
    }
}

// An ink the records can carry: a plain colour painted as copy.
bool plain(const toolkit::raster::Ink& ink) { return !ink.invert && !ink.pattern && isCopyMode(ink.mode); }

// The pen draws solid lines of one width.
bool plainPen(const toolkit::Graf& g) {
    const bool dashed = g.pen.style == ugrafstyle::Styled && (g.pen.lineStyle == 1 || g.pen.lineStyle == 2);
    return !dashed && plain(toolkit::penInk(g)) && toolkit::penPixelsX(g) == toolkit::penPixelsY(g);
}

// The frame's coordinates of a device rectangle, in the order the boxed
// records take them (bottom, right, top, left).
std::vector<uint16_t> boxWords(const Recorder& r, const QRect& box) {
    return {word(int64_t(box.bottom()) + 1 + r.fy), word(int64_t(box.right()) + 1 + r.fx),
            word(int64_t(box.top()) + r.fy), word(int64_t(box.left()) + r.fx)};
}

// Makes the records' clip the graf's: back to the saved state (no clip, no
// selections), then the clip rectangle. False when the clip is more than
// one rectangle, which the records can only bound.
bool syncClip(Recorder& r, const toolkit::Graf& g) {
    if (g.clip == r.clip) return r.clipExact;
    r.writer.record(mf::RestoreDC, {uint16_t(-1)});
    r.writer.record(mf::SaveDC, {});
    r.pen.selected = r.brush.selected = r.font.selected = false;
    r.textColourSet = r.alignSet = false;
    r.clip = g.clip;
    r.clipExact = g.clip.rectCount() <= 1;
    if (g.clip != r.base) r.writer.record(mf::IntersectClipRect, boxWords(r, g.clip.boundingRect()));
    return r.clipExact;
}

// Selects an object made with these parameters, making it (and letting the
// one it replaces go) when the live one was made otherwise.
void use(Recorder& r, Selection& s, uint16_t create, const std::vector<uint16_t>& params) {
    if (s.slot >= 0 && s.made == params) {
        if (!s.selected) r.writer.record(mf::SelectObject, {uint16_t(s.slot)});
        s.selected = true;
        return;
    }
    int slot = 0;
    while (slot < kSlots && r.used[size_t(slot)]) ++slot;  // the player takes the first free slot too
    r.writer.record(create, params);
    r.writer.record(mf::SelectObject, {uint16_t(slot)});
    r.used[size_t(slot)] = true;
    if (s.slot >= 0) {
        r.writer.record(mf::DeleteObject, {uint16_t(s.slot)});
        r.used[size_t(s.slot)] = false;
    }
    s.slot = slot, s.made = params, s.selected = true;
}

void usePen(Recorder& r, bool draws, QRgb colour, int width) {
    const COLORREF c = colourRef(colour);
    if (!draws) use(r, r.pen, mf::CreatePen, {uint16_t(PS_NULL), 0, 0, 0, 0});
    else use(r, r.pen, mf::CreatePen, {0, uint16_t(std::max(width, 1)), 0, uint16_t(c), uint16_t(c >> 16)});
}

void useBrush(Recorder& r, bool paints, QRgb colour) {
    const COLORREF c = colourRef(colour);
    if (!paints) use(r, r.brush, mf::CreateBrush, {1, 0, 0, 0});
    else use(r, r.brush, mf::CreateBrush, {0, uint16_t(c), uint16_t(c >> 16), 0});
}

// A fill ink the records can carry: a colour, or a pattern of at most 8 x 8
// whose set bits are dark and clear bits light (the player tells them
// apart by lightness), painted as copy.
bool brushable(const toolkit::raster::Ink& ink) {
    if (ink.invert || !isCopyMode(ink.mode)) return false;
    const toolkit::raster::MonoPattern* p = ink.pattern;
    return !p || (p->width > 0 && p->height > 0 && p->width <= 8 && p->height <= 8 &&
                  !toolkit::raster::isLight(ink.fore) && toolkit::raster::isLight(ink.back));
}

// A brush of the ink (brushable): solid, or the pattern as a 24-bit DIB.
void useInkBrush(Recorder& r, const toolkit::raster::Ink& ink) {
    const toolkit::raster::MonoPattern* p = ink.pattern;
    if (!p) {
        useBrush(r, true, ink.fore);
        return;
    }
    const int w = p->width, h = p->height, stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(size_t(40 + stride * h), 0);
    BITMAPINFOHEADER bi{};
    bi.biSize = 40, bi.biWidth = w, bi.biHeight = h, bi.biPlanes = 1, bi.biBitCount = 24;
    bi.biSizeImage = DWORD(stride * h);
    std::memcpy(dib.data(), &bi, 40);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib.data() + 40 + size_t(stride) * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb v = p->bit(x, y) ? ink.fore : ink.back;
            row[3 * x] = uint8_t(qBlue(v)), row[3 * x + 1] = uint8_t(qGreen(v)), row[3 * x + 2] = uint8_t(qRed(v));
        }
    }
    std::vector<uint16_t> params = {5, 0};  // a DIB pattern, RGB colours
    for (size_t i = 0; i < dib.size(); i += 2) params.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
    use(r, r.brush, mf::CreatePatternBrush, params);
}

// Keeps what the graf's pixels hold in the box now, within the clip.
void keepPixels(Recorder& r, const toolkit::Graf& g, const QRect& box) {
    if (!g.image) return;
    syncClip(r, g);
    const QRect kept = box & g.image->rect() & g.clip.boundingRect();
    if (kept.isEmpty()) return;
    r.writer.stretchDib(g.image->copy(kept), kept.translated(r.fx, r.fy));
}

QRect boundsOf(const std::vector<QPoint>& points, int width) {
    if (points.empty()) return QRect();
    int x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPoint& p : points) {
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1)).adjusted(-width - 1, -width - 1, width + 1, width + 1);
}

void pointWords(const Recorder& r, const std::vector<QPoint>& points, std::vector<uint16_t>& out) {
    for (const QPoint& p : points) {
        out.push_back(word(int64_t(p.x()) + r.fx));
        out.push_back(word(int64_t(p.y()) + r.fy));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// What the drawing calls report

void toolkit::recordShape(Graf& g, const RecordedShape& s, int32_t verb) {
    Recorder* r = recorderOf(g);
    if (!r) return;
    const bool fill = verb == uverb::Fill || verb == uverb::Paint || verb == uverb::FillFrame ||
                      verb == uverb::PaintFrame;
    const bool frame = verb == uverb::Frame || verb == uverb::FillFrame || verb == uverb::PaintFrame;
    const bool erase = verb == uverb::Erase, invert = verb == uverb::Invert;
    if (!fill && !frame && !erase && !invert) return;
    const bool polygon = s.kind == RecordedShape::Polygon;
    if (polygon && (!s.points || s.points->empty())) return;
    const QRect bounds = polygon ? boundsOf(*s.points, penPixelsX(g)) : s.box;
    const bool sayable = syncClip(*r, g) && (!polygon || s.points->size() <= 8000) &&
                         (!fill || brushable(fillInk(g))) && (!frame || plainPen(g)) && (!erase || plain(backInk(g)));
    if (!sayable) {
        keepPixels(*r, g, bounds);
        return;
    }
    if (invert) {
        r->writer.record(mf::SetRop2, {uint16_t(R2_NOT)});
        usePen(*r, false, 0, 1);
        useBrush(*r, true, 0xFF000000u);
    } else {
        usePen(*r, frame, penInk(g).fore, penPixelsX(g));
        if (fill) useInkBrush(*r, fillInk(g));
        else useBrush(*r, erase, backInk(g).fore);
    }
    switch (s.kind) {
    case RecordedShape::Rect: r->writer.record(mf::Rectangle, boxWords(*r, s.box)); break;
    case RecordedShape::Ellipse: r->writer.record(mf::Ellipse, boxWords(*r, s.box)); break;
    case RecordedShape::RoundRect: {
        std::vector<uint16_t> params = {word(s.ovalHeight), word(s.ovalWidth)};
        for (uint16_t w : boxWords(*r, s.box)) params.push_back(w);
        r->writer.record(mf::RoundRect, params);
        break;
    }
    case RecordedShape::Polygon: {
        r->writer.record(mf::SetPolyFillMode, {uint16_t(s.winding ? 2 : 1)});
        std::vector<uint16_t> params = {uint16_t(s.points->size())};
        pointWords(*r, *s.points, params);
        r->writer.record(mf::Polygon, params);
        break;
    }
    }
    if (invert) r->writer.record(mf::SetRop2, {uint16_t(R2_COPYPEN)});
}

void toolkit::recordLine(Graf& g, const std::vector<QPoint>& points) {
    Recorder* r = recorderOf(g);
    if (!r || points.size() < 2) return;
    if (points.size() > 8000 || !syncClip(*r, g) || !plainPen(g)) {
        keepPixels(*r, g, boundsOf(points, penPixelsX(g)));
        return;
    }
    usePen(*r, true, penInk(g).fore, penPixelsX(g));
    if (points.size() == 2) {
        r->writer.record(mf::MoveTo, {word(int64_t(points[0].y()) + r->fy), word(int64_t(points[0].x()) + r->fx)});
        r->writer.record(mf::LineTo, {word(int64_t(points[1].y()) + r->fy), word(int64_t(points[1].x()) + r->fx)});
        return;
    }
    std::vector<uint16_t> params = {uint16_t(points.size())};
    pointWords(*r, points, params);
    r->writer.record(mf::Polyline, params);
}

void toolkit::recordArc(Graf& g, const QRect& box, double start, double sweep) {
    Recorder* r = recorderOf(g);
    if (!r || box.isEmpty()) return;
    if (!syncClip(*r, g) || !plainPen(g)) {
        const int w = penPixelsX(g);
        keepPixels(*r, g, box.adjusted(-w, -w, w, w));
        return;
    }
    // The rays through points far out along the two parametric angles, so
    // that rounding them moves the angles by hundredths of a degree; equal
    // rays are the whole ellipse.
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double a = box.width() / 2.0, b = box.height() / 2.0, far = 1024.0 / std::max({a, b, 1.0});
    auto ray = [&](double degrees) {
        const double t = degrees * M_PI / 180.0;
        return QPoint(int(std::lround(cx + far * a * std::cos(t))), int(std::lround(cy - far * b * std::sin(t))));
    };
    const QPoint from = ray(start), to = sweep >= 360.0 ? from : ray(start + sweep);
    if (sweep < 360.0 && (sweep <= 0 || to == from)) {
        // Too short an arc for two rays: what it drew, if anything.
        const int w = penPixelsX(g);
        keepPixels(*r, g, box.adjusted(-w, -w, w, w));
        return;
    }
    usePen(*r, true, penInk(g).fore, penPixelsX(g));
    std::vector<uint16_t> params = {word(int64_t(to.y()) + r->fy), word(int64_t(to.x()) + r->fx),
                                    word(int64_t(from.y()) + r->fy), word(int64_t(from.x()) + r->fx)};
    for (uint16_t w : boxWords(*r, box)) params.push_back(w);
    r->writer.record(mf::Arc, params);
}

void toolkit::recordRegion(Graf& g, const QRegion& device, const QRegion& frame, int32_t verb) {
    Recorder* r = recorderOf(g);
    if (!r || device.isEmpty()) return;
    const bool fill = verb == uverb::Fill || verb == uverb::Paint || verb == uverb::FillFrame ||
                      verb == uverb::PaintFrame;
    const bool erase = verb == uverb::Erase, invert = verb == uverb::Invert;
    const bool framed = !frame.isEmpty();
    if (!fill && !erase && !invert && !framed) return;
    const bool sayable = syncClip(*r, g) && (!fill || brushable(fillInk(g))) && (!framed || plain(penInk(g))) &&
                         (!erase || plain(backInk(g))) && device.rectCount() + frame.rectCount() <= 4096;
    if (!sayable) {
        keepPixels(*r, g, device.boundingRect());
        return;
    }
    usePen(*r, false, 0, 1);
    auto rectangles = [&](const QRegion& pixels) {
        for (const QRect& box : pixels) r->writer.record(mf::Rectangle, boxWords(*r, box));
    };
    if (fill || erase || invert) {
        if (invert) r->writer.record(mf::SetRop2, {uint16_t(R2_NOT)});
        if (fill) useInkBrush(*r, fillInk(g));
        else useBrush(*r, true, invert ? 0xFF000000u : backInk(g).fore);
        rectangles(device);
        if (invert) r->writer.record(mf::SetRop2, {uint16_t(R2_COPYPEN)});
    }
    if (framed) {
        useBrush(*r, true, penInk(g).fore);
        rectangles(frame);
    }
}

void toolkit::recordText(Graf& g, const FontKey& font, const uint8_t* bytes, int32_t count, int32_t x,
                         int32_t baseline, const QRect& cell, bool opaque) {
    Recorder* r = recorderOf(g);
    if (!r || count <= 0) return;
    raster::Ink ink;
    ink.fore = colourValue(g.text.colour);
    ink.mode = g.pen.mode;
    const bool sayable = syncClip(*r, g) && g.text.spacing == 0 && plain(ink) && (!opaque || plain(backInk(g))) &&
                         count <= 4096 && font.pixels > 0 && font.pixels < 32768;
    if (!sayable) {
        keepPixels(*r, g, cell);
        return;
    }
    if (opaque && !cell.isEmpty()) {
        usePen(*r, false, 0, 1);
        useBrush(*r, true, backInk(g).fore);
        r->writer.record(mf::Rectangle, boxWords(*r, cell));
    }
    // The font at its realised size: its em height in the frame's units.
    std::vector<uint16_t> logfont = {uint16_t(-font.pixels), 0, 0, 0, uint16_t(font.weight),
                                     uint16_t((font.italic ? 1 : 0) | (font.underline ? 1 : 0) << 8),
                                     uint16_t(font.strikeout ? 1 : 0), 0, 0};
    const QByteArray face = font.family.toLatin1().left(31);
    for (qsizetype i = 0; i <= face.size(); i += 2) {
        const uint8_t lo = i < face.size() ? uint8_t(face[i]) : 0;
        const uint8_t hi = i + 1 < face.size() ? uint8_t(face[i + 1]) : 0;
        logfont.push_back(uint16_t(lo | hi << 8));
    }
    use(*r, r->font, mf::CreateFont, logfont);
    const COLORREF colour = colourRef(ink.fore);
    if (!r->textColourSet || r->textColour != colour)
        r->writer.record(mf::SetTextColor, {uint16_t(colour), uint16_t(colour >> 16)});
    r->textColourSet = true, r->textColour = colour;
    if (!r->alignSet) r->writer.record(mf::SetTextAlign, {0x18});  // on the baseline
    r->alignSet = true;
    std::vector<uint16_t> params = {uint16_t(count)};
    for (int32_t i = 0; i < count; i += 2)
        params.push_back(uint16_t(bytes[i] | (i + 1 < count ? bytes[i + 1] : 0) << 8));
    params.push_back(word(int64_t(baseline) + r->fy));
    params.push_back(word(int64_t(x) + r->fx));
    r->writer.record(mf::TextOut, params);
}

void toolkit::recordPixels(Graf& g, const QRect& box) {
    if (Recorder* r = recorderOf(g)) keepPixels(*r, g, box);
}

// ---------------------------------------------------------------------------
// The calls

bool toolkit::scriptInfo(UId script, UGrafInfo* info) {
    auto* s = toolkit::findGrafObject<ScriptObject>(script);
    if (!s) return false;
    info->depth = 24;
    info->kind = kUGrafKindScript;
    info->rect = s->frame;
    info->hRes = info->vRes = 96 * 65536;
    return true;
}

bool toolkit::scriptMetafile(UId script, std::vector<uint8_t>* bytes, URect* frame) {
    auto* s = toolkit::findGrafObject<ScriptObject>(script);
    const std::vector<uint8_t>* metafile = s ? windows::metafileBytes(s->native.hmf) : nullptr;
    if (!metafile) return false;
    if (bytes) *bytes = *metafile;
    if (frame) *frame = s->frame;
    return true;
}

UId toolkit::newScriptFromMetafile(std::vector<uint8_t> bytes) {
    constexpr size_t kHeader = 18;
    auto word = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    if (bytes.size() < kHeader || (word(0) != 1 && word(0) != 2) || word(2) != 9) return 0;
    bool haveOrigin = false, haveExtent = false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    for (size_t at = kHeader; at + 6 <= bytes.size();) {
        const uint64_t words = uint64_t(word(at)) | uint64_t(word(at + 2)) << 16;
        const uint16_t function = word(at + 4);
        if (function == 0 || words < 3 || words * 2 > bytes.size() - at) break;
        if (words >= 5 && (function == mf::SetWindowOrg || function == mf::SetWindowExt)) {
            const int16_t second = int16_t(word(at + 6)), first = int16_t(word(at + 8));
            if (function == mf::SetWindowOrg) x = first, y = second, haveOrigin = true;
            else w = first, h = second, haveExtent = true;
            if (haveOrigin && haveExtent) break;
        }
        at += size_t(words * 2);
    }
    if (!haveExtent || w <= 0 || h <= 0 || x + w > INT16_MAX || y + h > INT16_MAX) return 0;
    auto script = std::make_unique<ScriptObject>();
    script->frame = URect{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
    script->native.mapMode = 8;
    script->native.xExt = w * 2540 / 96;
    script->native.yExt = h * 2540 / 96;
    script->native.hmf = windows::makeMetafile(std::move(bytes));
    return toolkit::addGrafObject(std::move(script));
}

QImage toolkit::playMetafileImage(const std::vector<uint8_t>& bytes, int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage pixels(width, height, QImage::Format_RGB32);
    if (pixels.isNull()) return QImage();
    pixels.fill(0xFFFFFFFFu);
    auto g = std::make_unique<toolkit::Graf>();
    g->kind = toolkit::GrafKind::Bitmap;
    g->ownImage = std::make_unique<QImage>(std::move(pixels));
    g->image = g->ownImage.get();
    g->baseClip = g->clip = QRegion(g->image->rect());
    const UId graf = toolkit::openGraf(std::move(g));
    const HMETAFILE metafile = windows::makeMetafile(bytes);
    Client c;
    if (const HDC dc = UGRAFGETNATIVE(c, graf)) {
        PlayMetaFile(dc, metafile);
        UGRAFRELEASENATIVE(c, graf, dc);
    }
    DeleteMetaFile(metafile);
    QImage out;
    if (toolkit::Graf* played = toolkit::findGraf(graf)) out = played->image->copy();
    toolkit::closeGraf(graf);
    return out;
}

UId UGRAFOPENSCRIPT(Client& c, const URect* frame, int32_t reserved) {
    if (!toolkit::beginGrafCall(c, "UGRAFOPENSCRIPT")) return 0;
    if (!frame) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, kComp);
        return 0;
    }
    const int32_t w = int32_t(frame->right) - frame->left, h = int32_t(frame->bottom) - frame->top;
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(64) << 20)) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, kComp);
        return 0;
    }
    QImage pixels(w, h, QImage::Format_RGB32);
    if (pixels.isNull()) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, kComp);
        return 0;
    }
    pixels.fill(0xFFFFFFFFu);
    auto g = std::make_unique<toolkit::Graf>();
    g->kind = toolkit::GrafKind::Script;
    g->ownImage = std::make_unique<QImage>(std::move(pixels));
    g->image = g->ownImage.get();
    g->originX = frame->left;
    g->originY = frame->top;
    g->baseClip = g->clip = QRegion(g->image->rect());
    auto r = std::make_unique<Recorder>();
    r->fx = frame->left, r->fy = frame->top;
    r->base = r->clip = g->baseClip;
    r->writer.record(mf::SetMapMode, {8});  // anisotropic
    r->writer.record(mf::SetWindowOrg, {uint16_t(frame->top), uint16_t(frame->left)});
    r->writer.record(mf::SetWindowExt, {uint16_t(h), uint16_t(w)});
    // The state every clip goes back to.
    r->writer.record(mf::SaveDC, {});
    toolkit::onGrafClosed(forgetRecorder);
    const UId id = toolkit::openGraf(std::move(g));
    recorders()[id] = std::move(r);
    return id;
}

UId UGRAFCLOSESCRIPT(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFCLOSESCRIPT")) return 0;
    toolkit::Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return 0;
    Recorder* r = recorderOf(*g);
    if (!r || !g->ownImage) {
        toolkit::setStatus(c, ustatus::kGrafBadId, kComp);
        return 0;
    }
    const QImage& image = *g->ownImage;
    r->writer.setObjectCount(kSlots);
    auto script = std::make_unique<ScriptObject>();
    script->frame =
        URect{int16_t(r->fx), int16_t(r->fy), int16_t(r->fx + image.width()), int16_t(r->fy + image.height())};
    script->native.mapMode = 8;
    script->native.xExt = image.width() * 2540 / 96;
    script->native.yExt = image.height() * 2540 / 96;
    script->native.hmf = windows::makeMetafile(r->writer.finish());
    toolkit::closeGraf(graf);
    return toolkit::addGrafObject(std::move(script));
}

UScriptNative* UGRAFGETNATIVESCRIPT(Client& c, UId script) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETNATIVESCRIPT")) return nullptr;
    auto* s = toolkit::findGrafObject<ScriptObject>(script);
    if (!s) {
        toolkit::setStatus(c, ustatus::kGrafBadObject, kComp);
        return nullptr;
    }
    return &s->native;
}
