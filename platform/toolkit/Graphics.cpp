// Grafs and their attribute records, the logical-to-device mapping, the object
// table, and the shapes and lines. On an image every shape becomes a set of
// whole device pixels painted once (Raster.cpp); on a print document it is
// drawn as a vector shape through the printer's painter.
//
// Contents
//   1. State, defaults, the object table
//   2. Graf mapping
//   3. Attribute records
//   4. Inks and the two surfaces
//   5. Shapes: rectangles, rounded rectangles, ellipses, polygons
//   6. Lines and arcs
//   7. Clips, origin, conversions
//   8. Information and native handles

#include "platform/toolkit/Graphics.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/windows/Gdi.h"

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 1. State, defaults, the object table

constexpr int16_t kComp = ucomp::Graphics;

struct GrafState {
    std::unordered_map<UId, std::unique_ptr<Graf>> grafs;
    std::unordered_map<UId, std::unique_ptr<GrafObject>> objects;
    std::vector<void (*)(UId)> closeHooks;
    bool stopHookSet = false;
};

GrafState& gs() {
    static GrafState* s = new GrafState;
    return *s;
}

void ensureStopHook() {
    GrafState& s = gs();
    if (s.stopHookSet) return;
    s.stopHookSet = true;
    onStop(kComp, [] {
        GrafState& s = gs();
        s.stopHookSet = false;
        for (auto& [id, g] : s.grafs) {
            for (auto hook : s.closeHooks) hook(id);
            releaseId(id);
        }
        s.grafs.clear();
        for (auto& [id, o] : s.objects) releaseId(id);
        s.objects.clear();
    });
}

const UGrafColor kBlack{0, 0, 0, 0};
const UGrafColor kWhite{255, 255, 255, 0};

UGrafPen defaultPen() { return UGrafPen{ugrafstyle::Solid, 0, ugrafmode::Copy, kBlack, 0, 1}; }
UGrafFill defaultFill() { return UGrafFill{ugrafstyle::Solid, 0, ugrafmode::Copy, kBlack, 0}; }
UGrafBack defaultBack() { return UGrafBack{ugrafstyle::Solid, kWhite, 0, kBlack}; }
UGrafText defaultText() { return UGrafText{4, 2, kBlack, 0, 0, 0}; }
UGrafCopy defaultCopy() { return UGrafCopy{0, 0, kBlack}; }

}  // namespace

bool beginGrafCall(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return false;
    return !injectedFailure(c, call, kComp);
}

UId addGrafObject(std::unique_ptr<GrafObject> object) {
    ensureStopHook();
    UId id = allocateId(IdKind::GrafObject);
    gs().objects.emplace(id, std::move(object));
    return id;
}

GrafObject* findGrafObject(UId id) {
    if (idKind(id) != IdKind::GrafObject) return nullptr;
    auto& objects = gs().objects;
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second.get();
}

template <class T>
T* requireGrafObject(Client& c, UId id) {
    T* o = findGrafObject<T>(id);
    if (!o) setStatus(c, ustatus::kGrafBadObject, kComp);
    return o;
}
template BrushObject* requireGrafObject<BrushObject>(Client&, UId);
template PolygonObject* requireGrafObject<PolygonObject>(Client&, UId);
template RegionObject* requireGrafObject<RegionObject>(Client&, UId);
template ImageObject* requireGrafObject<ImageObject>(Client&, UId);
template GrafObject* requireGrafObject<GrafObject>(Client&, UId);

bool releaseGrafObject(UId id) {
    if (!findGrafObject(id)) return false;
    gs().objects.erase(id);
    releaseId(id);
    return true;
}

// ---------------------------------------------------------------------------
// 2. Graf mapping

Graf::Graf() : pen(defaultPen()), fill(defaultFill()), back(defaultBack()), text(defaultText()), copy(defaultCopy()) {}

UFixed Graf::effectiveHScale() const { return coordMode == 0x40 ? 0x10000 : hScale; }
UFixed Graf::effectiveVScale() const { return coordMode == 0x40 ? 0x10000 : vScale; }

int32_t Graf::toDeviceX(int32_t x) const {
    return offsetX + scaleFloor(static_cast<int64_t>(x) - originX, effectiveHScale());
}
int32_t Graf::toDeviceY(int32_t y) const {
    return offsetY + scaleFloor(static_cast<int64_t>(y) - originY, effectiveVScale());
}
int32_t Graf::toLogicalX(int32_t x) const {
    return originX + unscaleCeil(static_cast<int64_t>(x) - offsetX, effectiveHScale());
}
int32_t Graf::toLogicalY(int32_t y) const {
    return originY + unscaleCeil(static_cast<int64_t>(y) - offsetY, effectiveVScale());
}

QRect Graf::toDevice(const URect& r) const {
    int32_t x0 = toDeviceX(r.left), x1 = toDeviceX(r.right);
    int32_t y0 = toDeviceY(r.top), y1 = toDeviceY(r.bottom);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QPoint Graf::toDevice(int32_t x, int32_t y) const { return QPoint(toDeviceX(x), toDeviceY(y)); }

QRegion Graf::toDevice(const QRegion& logical) const {
    if (offsetX == 0 && offsetY == 0 && originX == 0 && originY == 0 && effectiveHScale() == 0x10000 &&
        effectiveVScale() == 0x10000) {
        return logical;
    }
    QList<QRect> rects;
    rects.reserve(logical.rectCount());
    for (const QRect& r : logical) {
        const int x0 = toDeviceX(r.left()), x1 = toDeviceX(r.right() + 1);
        const int y0 = toDeviceY(r.top()), y1 = toDeviceY(r.bottom() + 1);
        if (x0 < x1 && y0 < y1) rects.push_back(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)));
    }
    QRegion out;
    for (const QRect& r : rects) out |= r;
    return out;
}

QRegion Graf::toLogical(const QRegion& device) const {
    if (offsetX == 0 && offsetY == 0 && originX == 0 && originY == 0 && effectiveHScale() == 0x10000 &&
        effectiveVScale() == 0x10000) {
        return device;
    }
    QRegion out;
    for (const QRect& r : device) {
        const int x0 = toLogicalX(r.left()), x1 = toLogicalX(r.right() + 1);
        const int y0 = toLogicalY(r.top()), y1 = toLogicalY(r.bottom() + 1);
        if (x0 < x1 && y0 < y1) out |= QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    }
    return out;
}

QRect Graf::deviceRect() const {
    if (image) return image->rect();
    return QRect(QPoint(0, 0), deviceSize);
}

double Graf::logicalPerInchY() const {
    if (coordMode == 2) return 72.0;
    const UFixed s = effectiveVScale();
    return dpiY * 65536.0 / (s > 0 ? s : 0x10000);
}

int32_t scaleFloor(int64_t a, UFixed s) {
    int64_t p = a * static_cast<int64_t>(s);
    int64_t q = p / 65536;
    if (p % 65536 != 0 && p < 0) --q;
    return static_cast<int32_t>(q);
}

int32_t unscaleCeil(int64_t a, UFixed s) {
    if (s <= 0) return static_cast<int32_t>(a);
    int64_t p = a * 65536;
    int64_t q = p / s;
    if (p % s != 0 && p > 0) ++q;
    return static_cast<int32_t>(q);
}

QRgb colourValue(const UGrafColor& colour) {
    if (colour.kind == 1) {
        static const QRgb kVga[16] = {
            qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
        };
        return kVga[colour.r & 0xF];
    }
    return qRgb(colour.r, colour.g, colour.b);
}

UId openGraf(std::unique_ptr<Graf> graf) {
    ensureStopHook();
    UId id = allocateId(IdKind::Graf);
    graf->id = id;
    gs().grafs.emplace(id, std::move(graf));
    return id;
}

Graf* findGraf(UId id) {
    if (idKind(id) != IdKind::Graf) return nullptr;
    auto& grafs = gs().grafs;
    auto it = grafs.find(id);
    return it == grafs.end() ? nullptr : it->second.get();
}

Graf* requireGraf(Client& c, UId id) {
    Graf* g = findGraf(id);
    if (!g) setStatus(c, ustatus::kGrafBadId, kComp);
    return g;
}

void onGrafClosed(void (*hook)(UId graf)) {
    auto& hooks = gs().closeHooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void closeGraf(UId id) {
    auto& s = gs();
    auto it = s.grafs.find(id);
    if (it == s.grafs.end()) return;
    for (auto hook : s.closeHooks) hook(id);
    s.grafs.erase(it);
    releaseId(id);
}

void closeGrafsOf(UId owner) {
    if (owner == 0) return;
    std::vector<UId> ids;
    for (auto& [id, g] : gs().grafs) {
        if (g->owner == owner) ids.push_back(id);
    }
    for (UId id : ids) closeGraf(id);
}

namespace {

// ---------------------------------------------------------------------------
// 3. Attribute records

template <class Rec>
void copyFields(Rec& to, const Rec& from, uint32_t mask);

template <>
void copyFields(UGrafPen& to, const UGrafPen& from, uint32_t mask) {
    if (mask & 0x1) to.style = from.style;
    if (mask & 0x2) to.lineStyle = from.lineStyle;
    if (mask & 0x4) to.mode = from.mode;
    if (mask & 0x8) to.colour = from.colour;
    if (mask & 0x10) to.brush = from.brush;
    if (mask & 0x20) to.width = from.width;
}

template <>
void copyFields(UGrafFill& to, const UGrafFill& from, uint32_t mask) {
    if (mask & 0x1) to.style = from.style;
    if (mask & 0x2) to.hatch = from.hatch;
    if (mask & 0x4) to.mode = from.mode;
    if (mask & 0x8) to.colour = from.colour;
    if (mask & 0x10) to.brush = from.brush;
}

template <>
void copyFields(UGrafBack& to, const UGrafBack& from, uint32_t mask) {
    if (mask & 0x1) to.style = from.style;
    if (mask & 0x2) to.colour = from.colour;
    if (mask & 0x4) to.brush = from.brush;
    if (mask & 0x8) to.highlight = from.highlight;
}

template <>
void copyFields(UGrafText& to, const UGrafText& from, uint32_t mask) {
    if (mask & 0x1) to.mode = from.mode;
    if (mask & 0x2) to.second = from.second;
    if (mask & 0x4) to.colour = from.colour;
    if (mask & 0x8) to.font = from.font;
    if (mask & 0x10) to.spacing = from.spacing;
    if (mask & 0x20) to.extra = from.extra;
}

template <>
void copyFields(UGrafCopy& to, const UGrafCopy& from, uint32_t mask) {
    if (mask & 0x1) to.mode = from.mode;
    if (mask & 0x2) to.stretch = from.stretch;
    if (mask & 0x4) to.fore = from.fore;
}

void setCoords(Graf& g, const UGrafCoords& rec, uint32_t mask) {
    if (mask & 0x1) g.coordMode = rec.mode;
    if (mask & 0x2) g.hScale = rec.hScale > 0 ? rec.hScale : 0x10000;
    if (mask & 0x4) g.vScale = rec.vScale > 0 ? rec.vScale : 0x10000;
}

void getCoords(const Graf& g, UGrafCoords& rec, uint32_t mask) {
    if (mask & 0x1) rec.mode = g.coordMode;
    if (mask & 0x2) rec.hScale = g.hScale;
    if (mask & 0x4) rec.vScale = g.vScale;
}

}  // namespace
}  // namespace toolkit

using toolkit::Graf;

bool UGRAFSETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, const void* rec) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFSETATTRS")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rec) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    switch (kind) {
    case ugrafattr::Pen: toolkit::copyFields(g->pen, *static_cast<const UGrafPen*>(rec), mask); return true;
    case ugrafattr::Fill: toolkit::copyFields(g->fill, *static_cast<const UGrafFill*>(rec), mask); return true;
    case ugrafattr::Back: toolkit::copyFields(g->back, *static_cast<const UGrafBack*>(rec), mask); return true;
    case ugrafattr::Text: toolkit::copyFields(g->text, *static_cast<const UGrafText*>(rec), mask); return true;
    case ugrafattr::Copy: toolkit::copyFields(g->copy, *static_cast<const UGrafCopy*>(rec), mask); return true;
    case ugrafattr::Coords: toolkit::setCoords(*g, *static_cast<const UGrafCoords*>(rec), mask); return true;
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

bool UGRAFGETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, void* rec) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFGETATTRS")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rec) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    switch (kind) {
    case ugrafattr::Pen: toolkit::copyFields(*static_cast<UGrafPen*>(rec), g->pen, mask); return true;
    case ugrafattr::Fill: toolkit::copyFields(*static_cast<UGrafFill*>(rec), g->fill, mask); return true;
    case ugrafattr::Back: toolkit::copyFields(*static_cast<UGrafBack*>(rec), g->back, mask); return true;
    case ugrafattr::Text: toolkit::copyFields(*static_cast<UGrafText*>(rec), g->text, mask); return true;
    case ugrafattr::Copy: toolkit::copyFields(*static_cast<UGrafCopy*>(rec), g->copy, mask); return true;
    case ugrafattr::Coords: toolkit::getCoords(*g, *static_cast<UGrafCoords*>(rec), mask); return true;
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

bool UGRAFRESETATTRS(Client& c, UId graf, int32_t kind, uint32_t mask) {
    if (!toolkit::beginGrafCall(c, "UGRAFRESETATTRS")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    switch (kind) {
    case ugrafattr::Pen: toolkit::copyFields(g->pen, toolkit::defaultPen(), mask); return true;
    case ugrafattr::Fill: toolkit::copyFields(g->fill, toolkit::defaultFill(), mask); return true;
    case ugrafattr::Back: toolkit::copyFields(g->back, toolkit::defaultBack(), mask); return true;
    case ugrafattr::Text: toolkit::copyFields(g->text, toolkit::defaultText(), mask); return true;
    case ugrafattr::Copy: toolkit::copyFields(g->copy, toolkit::defaultCopy(), mask); return true;
    case ugrafattr::Coords: {
        UGrafCoords defaults{0, 0x10000, 0x10000};
        toolkit::setCoords(*g, defaults, mask);
        return true;
    }
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 4. Inks and the two surfaces

// A pattern brush of the record, when its style asks for one and it exists.
const raster::MonoPattern* patternOf(int32_t style, UId brush) {
    if (style != ugrafstyle::Pattern || brush == 0) return nullptr;
    auto* b = findGrafObject<BrushObject>(brush);
    return b ? &b->pattern : nullptr;
}

// Pen widths in device pixels: a width of 1 or less is one pixel at any
// scale; a wider pen follows the scale, never below one pixel.
int penPixels(int32_t width, UFixed scale) {
    if (width <= 1) return 1;
    long long px = std::llround(static_cast<double>(width) * scale / 65536.0);
    return px < 1 ? 1 : static_cast<int>(std::min<long long>(px, 4096));
}

// The painter's brush of an ink: its colour, or its pattern as an image whose
// tiles start at the page's device (0, 0).
QBrush painterBrush(const raster::Ink& ink) {
    if (!ink.pattern) return QBrush(QColor::fromRgb(ink.fore));
    const raster::MonoPattern& p = *ink.pattern;
    QImage tile(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < p.width; ++x) row[x] = 0xFF000000u | (p.bit(x, y) ? ink.fore : ink.back);
    }
    return QBrush(tile);
}

}  // namespace

raster::Ink penInk(const Graf& g) {
    raster::Ink ink;
    ink.fore = colourValue(g.pen.colour);
    ink.back = colourValue(g.back.colour);
    ink.pattern = patternOf(g.pen.style, g.pen.brush);
    ink.mode = g.pen.mode;
    return ink;
}

raster::Ink fillInk(const Graf& g) {
    raster::Ink ink;
    ink.fore = colourValue(g.fill.colour);
    ink.back = colourValue(g.back.colour);
    ink.pattern = patternOf(g.fill.style, g.fill.brush);
    ink.mode = g.fill.mode;
    return ink;
}

raster::Ink backInk(const Graf& g) {
    raster::Ink ink;
    ink.fore = colourValue(g.back.colour);
    ink.back = colourValue(g.back.colour);
    ink.mode = ugrafmode::Copy;
    return ink;
}

raster::Ink invertInk() {
    raster::Ink ink;
    ink.invert = true;
    return ink;
}

int penPixelsX(const Graf& g) { return penPixels(g.pen.width, g.effectiveHScale()); }
int penPixelsY(const Graf& g) { return penPixels(g.pen.width, g.effectiveVScale()); }

void paintSpans(Graf& g, const raster::SpanSet& spans, const raster::Ink& ink) {
    if (spans.empty()) return;
    if (g.image) {
        raster::paint(*g.image, g.mono, spans, g.clip, ink, &g.touched);
        return;
    }
    if (!g.painter || ink.invert) return;
    const QRegion pixels = spans.toRegion() & g.clip;
    if (pixels.isEmpty()) return;
    QPainter& p = *g.painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrushOrigin(0, 0);
    const QBrush brush = painterBrush(ink);
    for (const QRect& r : pixels) p.fillRect(r, brush);
    p.restore();
    g.touched |= pixels.boundingRect();
}

namespace {

}  // namespace
}  // namespace toolkit

// ---------------------------------------------------------------------------
// 5. Shapes

bool UGRAFDRAWRECT(Client& c, UId graf, const URect* rect, int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWRECT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) return true;
    const QRect box = g->toDevice(*rect);
    if (box.isEmpty()) return true;
    toolkit::raster::SpanSet whole;
    toolkit::raster::fillRect(box, whole);
    switch (verb) {
    case uverb::Fill:
    case uverb::Paint:
    case uverb::FillFrame:
    case uverb::PaintFrame: toolkit::paintSpans(*g, whole, toolkit::fillInk(*g)); break;
    case uverb::Erase: toolkit::paintSpans(*g, whole, toolkit::backInk(*g)); break;
    case uverb::Invert: toolkit::paintSpans(*g, whole, toolkit::invertInk()); break;
    default: break;
    }
    if (verb == uverb::Frame || verb == uverb::FillFrame || verb == uverb::PaintFrame) {
        toolkit::raster::SpanSet frame;
        toolkit::raster::frameRect(box, toolkit::penPixelsX(*g), toolkit::penPixelsY(*g), frame);
        toolkit::paintSpans(*g, frame, toolkit::penInk(*g));
    }
    return true;
}

// SHAPES-END

bool UGRAFGETORIGIN(Client& c, UId graf, UPoint* origin) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETORIGIN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!origin) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    // A canvas origin beyond 16 bits cannot be told in a point: refuse rather
    // than answer a wrapped one.
    if (g->originX < INT16_MIN || g->originX > INT16_MAX || g->originY < INT16_MIN || g->originY > INT16_MAX) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    origin->x = static_cast<int16_t>(g->originX);
    origin->y = static_cast<int16_t>(g->originY);
    return true;
}

bool UGRAFSETORIGIN(Client& c, UId graf, int32_t x, int32_t y) {
    if (!toolkit::beginGrafCall(c, "UGRAFSETORIGIN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    g->originX = x;
    g->originY = y;
    return true;
}

bool UGRAFGETINFO(Client& c, UId graf, UGrafInfo* info) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETINFO")) return false;
    if (!info) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    // An image object answers for itself: its pixels at 96 dots per inch.
    if (auto* image = toolkit::findGrafObject<toolkit::ImageObject>(graf)) {
        info->depth = image->mono ? 1 : 24;
        info->kind = 0;
        info->rect = URect{0, 0, static_cast<int16_t>(std::min(image->image.width(), 32767)),
                           static_cast<int16_t>(std::min(image->image.height(), 32767))};
        info->hRes = info->vRes = 96 * 65536;
        return true;
    }
    toolkit::Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    const QRect surface = g->deviceRect();
    // The logical units that reach the surface's first and past its last pixel.
    auto clamp16 = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    info->depth = g->mono ? 1 : 24;
    info->kind = (g->coordMode == 2 ? kUGrafKindPoints : 0) | (g->kind == toolkit::GrafKind::Script ? kUGrafKindScript : 0);
    info->rect = URect{clamp16(g->toLogicalX(surface.left())), clamp16(g->toLogicalY(surface.top())),
                       clamp16(g->toLogicalX(surface.right() + 1)), clamp16(g->toLogicalY(surface.bottom() + 1))};
    info->hRes = static_cast<UFixed>(g->dpiX * 65536);
    info->vRes = static_cast<UFixed>(g->dpiY * 65536);
    return true;
}

HDC UGRAFGETNATIVE(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETNATIVE")) return 0;
    if (!toolkit::requireGraf(c, graf)) return 0;
    return windows::dcOfGraf(graf);
}
