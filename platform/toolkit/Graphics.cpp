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
//   7. Conversions (the clip calls live with the regions)
//   8. Origin, information and native handles

#include "platform/toolkit/Graphics.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/toolkit/internal/RealFonts.h"
#include "platform/toolkit/internal/ScriptObjects.h"
#include "platform/windows/Gdi.h"

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 1. State, defaults, the object table

constexpr int16_t kComp = ucomp::Graphics;

struct GrafState {
    std::unordered_map<UId, std::unique_ptr<Graf>> grafs;
    // The two grafs found last: a drawing makes run after run of calls on
    // one, or on a graf and the one it measures text with.
    UId lastGraf[2] = {0, 0};
    Graf* lastGrafFound[2] = {nullptr, nullptr};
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
        s.lastGraf[0] = s.lastGraf[1] = 0;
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
    GrafObject* object = findGrafObject(id);
    if (!object) return false;
    // A graf still open on an image draws on the image's pixels: it goes first.
    if (dynamic_cast<ImageObject*>(object)) {
        std::vector<UId> drawing;
        for (auto& [gid, g] : gs().grafs) {
            if (g->imageObject == id) drawing.push_back(gid);
        }
        for (UId gid : drawing) closeGraf(gid);
    }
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

// Mapped rectangles may meet or overlap (two logical rows can fall on one
// device row), so they are gathered as runs and made one region at once.
namespace {
// a times the scale s (16.16), rounded down.
inline int32_t floorScaled(int64_t a, UFixed s) {
    int64_t p = a * static_cast<int64_t>(s);
    int64_t q = p / 65536;
    if (p % 65536 != 0 && p < 0) --q;
    return static_cast<int32_t>(q);
}

template <class MapX, class MapY>
QRegion mapRegion(const QRegion& from, MapX mapX, MapY mapY) {
    raster::SpanSet spans;
    // A region's rectangles come in bands that share their rows, and scaled
    // down most bands cover no device row at all: rows are mapped once a
    // band, and a band with none maps no columns.
    int bandTop = 0, bandBottom = 0, y0 = 0, y1 = 0;
    bool banded = false;
    for (const QRect& r : from) {
        if (!banded || r.top() != bandTop || r.bottom() != bandBottom) {
            banded = true;
            bandTop = r.top();
            bandBottom = r.bottom();
            y0 = mapY(bandTop);
            y1 = mapY(bandBottom + 1);
        }
        if (y0 >= y1) continue;
        const int x0 = mapX(r.left()), x1 = mapX(r.right() + 1);
        for (int y = y0; y < y1; ++y) spans.add(y, x0, x1);
    }
    spans.normalise();
    return spans.toRegion();
}
}  // namespace

bool Graf::isIdentity() const {
    return offsetX == 0 && offsetY == 0 && originX == 0 && originY == 0 && effectiveHScale() == 0x10000 &&
           effectiveVScale() == 0x10000;
}

QRegion Graf::toDevice(const QRegion& logical) const {
    if (isIdentity()) return logical;
    // toDeviceX and toDeviceY, with the scales read once for the region.
    const UFixed hs = effectiveHScale(), vs = effectiveVScale();
    return mapRegion(
        logical, [&](int x) { return offsetX + floorScaled(static_cast<int64_t>(x) - originX, hs); },
        [&](int y) { return offsetY + floorScaled(static_cast<int64_t>(y) - originY, vs); });
}

QRegion Graf::toLogical(const QRegion& device) const {
    if (isIdentity()) return device;
    return mapRegion(device, [this](int x) { return toLogicalX(x); }, [this](int y) { return toLogicalY(y); });
}

QRect Graf::deviceRect() const {
    if (image) return image->rect();
    return QRect(QPoint(0, 0), deviceSize);
}

double Graf::logicalPerInchY() const {
    if (coordMode == 2) return 72.0;
    switch (kind) {
    case GrafKind::PrinterMeasuring:
    case GrafKind::PrintDocument: {
        // A printer graf still in device units: its logical units are dots.
        const UFixed s = effectiveVScale();
        return dpiY * 65536.0 / (s > 0 ? s : 0x10000);
    }
    default:
        // Screen-like surfaces count 96 units to the inch whatever the zoom,
        // so text grows and shrinks with the canvas.
        return 96.0;
    }
}

int32_t scaleFloor(int64_t a, UFixed s) { return floorScaled(a, s); }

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
    // Every graf measures and draws with the font backend of the moment it
    // opened, so that the setting is read once a graf rather than for every
    // text it measures.
    if (graf->fakeFonts < 0) graf->fakeFonts = fakeFonts() ? 1 : 0;
    UId id = allocateId(IdKind::Graf);
    graf->id = id;
    gs().grafs.emplace(id, std::move(graf));
    return id;
}

Graf* findGraf(UId id) {
    GrafState& s = gs();
    if (id != 0 && id == s.lastGraf[0]) return s.lastGrafFound[0];
    if (id != 0 && id == s.lastGraf[1]) {
        std::swap(s.lastGraf[0], s.lastGraf[1]);
        std::swap(s.lastGrafFound[0], s.lastGrafFound[1]);
        return s.lastGrafFound[0];
    }
    if (idKind(id) != IdKind::Graf) return nullptr;
    auto it = s.grafs.find(id);
    if (it == s.grafs.end()) return nullptr;
    s.lastGraf[1] = s.lastGraf[0];
    s.lastGrafFound[1] = s.lastGrafFound[0];
    s.lastGraf[0] = id;
    s.lastGrafFound[0] = it->second.get();
    return s.lastGrafFound[0];
}

void usePainterClip(Graf& g) {
    if (!g.painter || (g.painterClipSet && g.painterClip == g.clip)) return;
    flushPainterText(g);
    g.painter->setClipRegion(g.clip);
    g.painterClip = g.clip;
    g.painterClipSet = true;
}

void usePainterInk(QPainter& p, const QBrush& brush) {
    if (p.pen().style() != Qt::NoPen) p.setPen(Qt::NoPen);
    if (p.brushOrigin() != QPoint(0, 0)) p.setBrushOrigin(0, 0);
    if (p.brush() != brush) p.setBrush(brush);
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
    flushPainterText(*it->second);
    for (auto hook : s.closeHooks) hook(id);
    s.grafs.erase(it);
    for (int i = 0; i < 2; ++i)
        if (s.lastGraf[i] == id) {
            s.lastGraf[i] = 0;
            s.lastGrafFound[i] = nullptr;
        }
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
    flushPainterText(g);
    usePainterClip(g);
    QPainter& p = *g.painter;
    const QBrush brush = painterBrush(ink);
    usePainterInk(p, brush);
    for (const QRect& r : pixels) p.fillRect(r, brush);
    g.touched |= pixels.boundingRect();
}

namespace {

}  // namespace
}  // namespace toolkit

// ---------------------------------------------------------------------------
// 5. Shapes

namespace toolkit {
namespace {

// A shape in device pixels, as every shape call hands it to a surface.
struct DeviceShape {
    enum Kind { Rect, RoundRect, Ellipse, Polygon } kind = Rect;
    QRect box;
    int ovalWidth = 0, ovalHeight = 0;   // device pixels
    std::vector<QPoint> points;          // polygons
    bool winding = false;
};

// The pixels a fill of the shape covers.
void fillPixels(const DeviceShape& s, raster::SpanSet& out) {
    switch (s.kind) {
    case DeviceShape::Rect: raster::fillRect(s.box, out); break;
    case DeviceShape::RoundRect: raster::fillRoundRect(s.box, s.ovalWidth, s.ovalHeight, out); break;
    case DeviceShape::Ellipse: raster::fillEllipse(s.box, out); break;
    case DeviceShape::Polygon:
        raster::fillPolygon(s.points.data(), static_cast<int>(s.points.size()), s.winding, out);
        break;
    }
}

// The dashes of the pen record: 4 on 2 off, or 1 on 1 off.
const raster::Dash* penDash(const Graf& g) {
    static const raster::Dash kDashed{4, 2}, kDotted{1, 1};
    if (g.pen.style != ugrafstyle::Styled) return nullptr;
    if (g.pen.lineStyle == 1) return &kDashed;
    if (g.pen.lineStyle == 2) return &kDotted;
    return nullptr;
}

// The pixels of the shape's frame: inside the box for boxed shapes, centred
// on the outline for polygons; a styled pen dashes them as it dashes lines.
void framePixels(const Graf& g, const DeviceShape& s, raster::SpanSet& out) {
    const int tw = penPixelsX(g), th = penPixelsY(g);
    const raster::Dash* dash = penDash(g);
    switch (s.kind) {
    case DeviceShape::Rect: raster::frameRect(s.box, tw, th, out, dash); break;
    case DeviceShape::RoundRect:
        raster::frameRoundRect(s.box, s.ovalWidth, s.ovalHeight, tw, th, out, dash);
        break;
    case DeviceShape::Ellipse: raster::frameEllipse(s.box, tw, th, out, dash); break;
    case DeviceShape::Polygon:
        raster::strokePolyline(s.points.data(), static_cast<int>(s.points.size()), true, tw, dash, out);
        break;
    }
}

// A path stroked with the pen's width, dashed as the pen is, for the page.
QPainterPath penStroke(const Graf& g, int width, const QPainterPath& path, Qt::PenJoinStyle join) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(join);
    if (const raster::Dash* d = penDash(g)) {
        stroker.setDashPattern(QList<qreal>{static_cast<qreal>(d->on) / width, static_cast<qreal>(d->off) / width});
    }
    return stroker.createStroke(path);
}

// --- The print document's painter ------------------------------------------


QPainterPath shapePath(const DeviceShape& s) {
    QPainterPath path;
    const QRectF box(s.box.left(), s.box.top(), s.box.width(), s.box.height());
    switch (s.kind) {
    case DeviceShape::Rect: path.addRect(box); break;
    case DeviceShape::RoundRect:
        path.addRoundedRect(box, std::min<qreal>(s.ovalWidth, box.width()) / 2.0,
                            std::min<qreal>(s.ovalHeight, box.height()) / 2.0);
        break;
    case DeviceShape::Ellipse: path.addEllipse(box); break;
    case DeviceShape::Polygon: {
        QPolygonF poly;
        for (const QPoint& p : s.points) poly << QPointF(p.x() + 0.5, p.y() + 0.5);
        path.addPolygon(poly);
        path.closeSubpath();
        path.setFillRule(s.winding ? Qt::WindingFill : Qt::OddEvenFill);
        break;
    }
    }
    return path;
}

QBrush inkBrush(const raster::Ink& ink);

void paintPath(Graf& g, const QPainterPath& path, const raster::Ink& ink) {
    if (!g.painter || ink.invert) return;  // a page has no raster operations
    flushPainterText(g);
    usePainterClip(g);
    QPainter& p = *g.painter;
    usePainterInk(p, inkBrush(ink));
    p.drawPath(path);
    g.touched |= path.boundingRect().toAlignedRect();
}

void paintRect(Graf& g, const QRectF& box, const raster::Ink& ink) {
    if (!g.painter || ink.invert) return;
    flushPainterText(g);
    usePainterClip(g);
    QPainter& p = *g.painter;
    usePainterInk(p, inkBrush(ink));
    p.drawRect(box);
    g.touched |= box.toAlignedRect();
}

// The outline penStroke gives a closed polygon has every corner mitred out
// to at most twice the pen's width from its point, which is a mitre limit of
// 4 as a page counts it. Where every corner stays within that limit, no
// point repeats and the pen is a plain solid colour, the page strokes the
// polygon itself to the same outline: a few points instead of the outline's
// many. A polygon of level and upright sides only keeps its outline: filled,
// such an outline takes the pixels on its far edges too, and the page would
// print it thinner than it always has.
constexpr double kPageMitreLimit = 4;

bool pageStrokesAsOutlined(const Graf& g, const std::vector<QPoint>& points) {
    if (penDash(g) || penInk(g).pattern || points.size() < 3) return false;
    const size_t n = points.size();
    bool slanted = false;
    for (size_t i = 0; i < n; ++i) {
        const QPoint side = points[(i + 1) % n] - points[i];
        slanted = slanted || (side.x() != 0 && side.y() != 0);
    }
    if (!slanted) return false;
    for (size_t i = 0; i < n; ++i) {
        const QPointF at(points[i]), before(points[(i + n - 1) % n]), after(points[(i + 1) % n]);
        const QPointF in = at - before, out = after - at;
        const double inLength = std::hypot(in.x(), in.y()), outLength = std::hypot(out.x(), out.y());
        if (inLength == 0 || outLength == 0) return false;
        // The corner's angle t between the two sides; its mitre reaches
        // 1 / sin(t / 2) pen widths, within the limit while cos t <= 7/8.
        const double cosine = -(in.x() * out.x() + in.y() * out.y()) / (inLength * outLength);
        const double limit = 1 - 2 / (kPageMitreLimit * kPageMitreLimit);
        if (cosine > limit - 1e-9) return false;
    }
    return true;
}

void strokeOnPage(Graf& g, const QPainterPath& path, int width, const raster::Ink& ink) {
    if (!g.painter || ink.invert) return;
    flushPainterText(g);
    usePainterClip(g);
    QPainter& p = *g.painter;
    QPen pen(QBrush(QColor::fromRgb(ink.fore)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kPageMitreLimit);
    if (p.pen() != pen) p.setPen(pen);
    if (p.brush().style() != Qt::NoBrush) p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    g.touched |= path.boundingRect().toAlignedRect().adjusted(-2 * width, -2 * width, 2 * width, 2 * width);
}

void painterShape(Graf& g, const DeviceShape& s, bool fill, const raster::Ink& fillWith, bool frame) {
    const QPainterPath outline = shapePath(s);
    if (fill) paintPath(g, outline, fillWith);
    if (!frame) return;
    const int tw = penPixelsX(g), th = penPixelsY(g);
    if (s.kind == DeviceShape::Polygon) {
        // A polygon closed by repeating its first point is the same outline
        // without the repeat.
        DeviceShape corners = s;
        while (corners.points.size() > 1 && corners.points.back() == corners.points.front()) corners.points.pop_back();
        if (pageStrokesAsOutlined(g, corners.points)) {
            strokeOnPage(g, shapePath(corners), tw, penInk(g));
        } else {
            paintPath(g, penStroke(g, tw, outline, Qt::MiterJoin), penInk(g));
        }
        return;
    }
    if (penDash(g)) {
        // A dashed frame on the page takes the pixels it takes on screen.
        raster::SpanSet pixels;
        framePixels(g, s, pixels);
        paintSpans(g, pixels, penInk(g));
        return;
    }
    // A boxed frame lies inside the box: the outline less the shape inset by the pen.
    DeviceShape inner = s;
    inner.box = s.box.adjusted(tw, th, -tw, -th);
    inner.ovalWidth = std::max(0, s.ovalWidth - 2 * tw);
    inner.ovalHeight = std::max(0, s.ovalHeight - 2 * th);
    // The inner shape lies wholly inside the outline, so the two outlines
    // filled even-odd are the ring, and curves stay curves in the page.
    QPainterPath ring = outline;
    if (inner.box.width() > 0 && inner.box.height() > 0) {
        ring.addPath(shapePath(inner));
        ring.setFillRule(Qt::OddEvenFill);
    }
    paintPath(g, ring, penInk(g));
}

QBrush inkBrush(const raster::Ink& ink) { return painterBrush(ink); }

// Draws a shape with a verb: 16 frame, 1 and 32 fill, 17 and 48 fill then
// frame, 2 erase, 4 invert.
void drawShape(Graf& g, const DeviceShape& s, int32_t verb) {
    const bool fill = verb == uverb::Fill || verb == uverb::Paint || verb == uverb::FillFrame ||
                      verb == uverb::PaintFrame;
    const bool frame = verb == uverb::Frame || verb == uverb::FillFrame || verb == uverb::PaintFrame;
    const bool erase = verb == uverb::Erase, invert = verb == uverb::Invert;
    if (!fill && !frame && !erase && !invert) return;
    if (!g.image) {
        if (erase) painterShape(g, s, true, backInk(g), false);
        else if (!invert) painterShape(g, s, fill, fillInk(g), frame);
        return;
    }
    if (fill || erase || invert) {
        raster::SpanSet pixels;
        fillPixels(s, pixels);
        paintSpans(g, pixels, fill ? fillInk(g) : erase ? backInk(g) : invertInk());
    }
    if (frame) {
        raster::SpanSet pixels;
        framePixels(g, s, pixels);
        paintSpans(g, pixels, penInk(g));
    }
    recordShape(g, RecordedShape{RecordedShape::Kind(s.kind), s.box, s.ovalWidth, s.ovalHeight, &s.points, s.winding},
                verb);
}

// An open polyline in device pixels with the graf's pen.
void strokeDevice(Graf& g, const std::vector<QPoint>& points) {
    if (points.size() < 2) return;
    const int width = penPixelsX(g);
    if (g.image) {
        raster::SpanSet pixels;
        // Only what can show is rasterised: a line across the whole drawing
        // costs what its part in the clip costs.
        const QRect keep = g.clip.boundingRect() & g.deviceRect();
        raster::strokePolyline(points.data(), static_cast<int>(points.size()), false, width, penDash(g), pixels, &keep);
        paintSpans(g, pixels, penInk(g));
        recordLine(g, points);
        return;
    }
    if (!g.painter) return;
    if (const QPointF a(points[0]), b(points[1]);
        points.size() == 2 && !penDash(g) && a != b && (a.x() == b.x() || a.y() == b.y())) {
        // A level or upright line stroked is a rectangle, the one the path
        // below gives: the page takes it as one.
        const double half = width / 2.0;
        const QRectF box = a.y() == b.y()
                               ? QRectF(QPointF(std::min(a.x(), b.x()) + 0.5, a.y() + 0.5 - half),
                                        QPointF(std::max(a.x(), b.x()) + 0.5, a.y() + 0.5 + half))
                               : QRectF(QPointF(a.x() + 0.5 - half, std::min(a.y(), b.y()) + 0.5),
                                        QPointF(a.x() + 0.5 + half, std::max(a.y(), b.y()) + 0.5));
        paintRect(g, box, penInk(g));
        return;
    }
    QPainterPath path(QPointF(points[0].x() + 0.5, points[0].y() + 0.5));
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x() + 0.5, points[i].y() + 0.5);
    paintPath(g, penStroke(g, width, path, Qt::MiterJoin), penInk(g));
}

void strokeArcDevice(Graf& g, const QRect& box, double start, double sweep) {
    if (box.isEmpty()) return;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    const int width = penPixelsX(g);
    if (g.image) {
        raster::SpanSet pixels;
        raster::strokeArc(box, start, sweep, width, penDash(g), pixels);
        paintSpans(g, pixels, penInk(g));
        recordArc(g, box, start, sweep);
        return;
    }
    if (!g.painter) return;
    const QRectF r(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() - 1);
    QPainterPath path;
    path.arcMoveTo(r, start);
    path.arcTo(r, start, std::min(sweep, 360.0));
    paintPath(g, penStroke(g, width, path, Qt::BevelJoin), penInk(g));
}

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A logical oval size in device pixels.
int ovalPixels(int32_t size, UFixed scale) {
    if (size <= 0) return 0;
    return std::max(0, scaleFloor(size, scale));
}

// The parametric angle (degrees, counter-clockwise on screen) of the ray from
// the box's centre through a device point.
double rayAngle(const QRect& box, QPoint p) {
    const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    const double a = std::max(1.0, box.width() / 2.0), b = std::max(1.0, box.height() / 2.0);
    const double dx = p.x() - cx, dy = cy - p.y();
    if (dx == 0 && dy == 0) return 0;
    double t = std::atan2(a * dy, b * dx) * 180.0 / M_PI;
    return t < 0 ? t + 360.0 : t;
}

}  // namespace
}  // namespace toolkit

bool UGRAFDRAWRECT(Client& c, UId graf, const URect* rect, int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWRECT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) return true;
    toolkit::DeviceShape s;
    s.box = g->toDevice(*rect);
    if (s.box.isEmpty()) return true;
    toolkit::drawShape(*g, s, verb);
    return true;
}

bool UGRAFDRAWROUNDRECT(Client& c, UId graf, const URect* rect, int32_t ovalWidth, int32_t ovalHeight,
                        int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWROUNDRECT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) return true;
    toolkit::DeviceShape s;
    s.kind = toolkit::DeviceShape::RoundRect;
    s.box = g->toDevice(*rect);
    if (s.box.isEmpty()) return true;
    s.ovalWidth = toolkit::ovalPixels(ovalWidth, g->effectiveHScale());
    s.ovalHeight = toolkit::ovalPixels(ovalHeight, g->effectiveVScale());
    toolkit::drawShape(*g, s, verb);
    return true;
}

bool UGRAFDRAWELLIPSE(Client& c, UId graf, const URect* rect, int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWELLIPSE")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) return true;
    toolkit::DeviceShape s;
    s.kind = toolkit::DeviceShape::Ellipse;
    s.box = g->toDevice(*rect);
    if (s.box.isEmpty()) return true;
    toolkit::drawShape(*g, s, verb);
    return true;
}

UId UGRAFCREATEPOLY(Client& c, const UPoint* points, int32_t count, int32_t fillRule, int32_t closed) {
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEPOLY")) return 0;
    // A polygon of more points than a 16-bit count can name is not one the
    // program makes: refuse it rather than hold an unbounded copy.
    if (!points || count <= 0 || count > 32767) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, toolkit::kComp);
        return 0;
    }
    auto poly = std::make_unique<toolkit::PolygonObject>();
    poly->points.assign(points, points + count);
    poly->fillRule = fillRule;
    poly->closed = closed != 0;
    return toolkit::addGrafObject(std::move(poly));
}

bool UGRAFDRAWPOLY(Client& c, UId graf, UId polygon, int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWPOLY")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    auto* poly = toolkit::requireGrafObject<toolkit::PolygonObject>(c, polygon);
    if (!poly) return false;
    toolkit::DeviceShape s;
    s.kind = toolkit::DeviceShape::Polygon;
    s.winding = poly->fillRule == 2;
    s.points.reserve(poly->points.size());
    for (const UPoint& p : poly->points) s.points.push_back(g->toDevice(p.x, p.y));
    if (s.points.empty()) return true;
    toolkit::drawShape(*g, s, verb);
    return true;
}

bool UGRAFOFFSETPOLY(Client& c, UId polygon, int32_t dx, int32_t dy) {
    if (!toolkit::beginGrafCall(c, "UGRAFOFFSETPOLY")) return false;
    auto* poly = toolkit::requireGrafObject<toolkit::PolygonObject>(c, polygon);
    if (!poly) return false;
    // Computed wide: a point pushed past the 16-bit range stops at its end
    // instead of wrapping round to the other side.
    for (UPoint& p : poly->points) {
        p.x = toolkit::clamp16(static_cast<int64_t>(p.x) + dx);
        p.y = toolkit::clamp16(static_cast<int64_t>(p.y) + dy);
    }
    return true;
}

// ---------------------------------------------------------------------------
// 6. Lines and arcs

void UGRAFMOVETO(Client& c, UId graf, int32_t x, int32_t y) {
    if (!toolkit::beginGrafCall(c, "UGRAFMOVETO")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return;
    g->current = QPoint(x, y);
}

void UGRAFDRAWLINETO(Client& c, UId graf, int32_t x, int32_t y, int32_t reserved) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWLINETO")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return;
    toolkit::strokeDevice(*g, {g->toDevice(g->current.x(), g->current.y()), g->toDevice(x, y)});
    g->current = QPoint(x, y);
}

void UGRAFDRAWLINE(Client& c, UId graf, int32_t dx, int32_t dy, int32_t reserved) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWLINE")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return;
    const QPoint to(toolkit::clamp16(static_cast<int64_t>(g->current.x()) + dx),
                    toolkit::clamp16(static_cast<int64_t>(g->current.y()) + dy));
    toolkit::strokeDevice(*g, {g->toDevice(g->current.x(), g->current.y()), g->toDevice(to.x(), to.y())});
    g->current = to;
}

void UGRAFDRAWMULTILINE(Client& c, UId graf, const UPoint* points, int32_t count) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWMULTILINE")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return;
    if (!points || count <= 0) return;
    if (count > 32767) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return;
    }
    std::vector<QPoint> device;
    device.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) device.push_back(g->toDevice(points[i].x, points[i].y));
    toolkit::strokeDevice(*g, device);
    g->current = QPoint(points[count - 1].x, points[count - 1].y);
}

void UGRAFDRAWANGLEARC(Client& c, UId graf, const URect* rect, UFixed start, UFixed sweep) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWANGLEARC")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !rect) return;
    toolkit::strokeArcDevice(*g, g->toDevice(*rect), start / 65536.0, sweep / 65536.0);
}

void UGRAFDRAWPTARC(Client& c, UId graf, const URect* rect, UPoint from, UPoint to) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWPTARC")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !rect) return;
    const QRect box = g->toDevice(*rect);
    const double a = toolkit::rayAngle(box, g->toDevice(from.x, from.y));
    const double b = toolkit::rayAngle(box, g->toDevice(to.x, to.y));
    double sweep = b - a;
    if (sweep <= 0) sweep += 360.0;  // equal rays: the whole ellipse
    toolkit::strokeArcDevice(*g, box, a, sweep);
}

void UGRAFRELEASE(Client& c, UId object) {
    if (!toolkit::beginGrafCall(c, "UGRAFRELEASE")) return;
    if (!toolkit::releaseGrafObject(object)) toolkit::setStatus(c, ustatus::kGrafBadObject, toolkit::kComp);
}

// ---------------------------------------------------------------------------
// 7. Clips, origin, conversions (the clip calls live with the regions)

bool UGRAFCONVERTRECTCOORD(Client& c, UId graf, URect* rect, int32_t from, int32_t to) {
    (void)from;
    if (!toolkit::beginGrafCall(c, "UGRAFCONVERTRECTCOORD")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect || (to != 1 && to != 2)) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    int64_t l, t, r, b;
    if (to == 2) {
        l = g->toDeviceX(rect->left), r = g->toDeviceX(rect->right);
        t = g->toDeviceY(rect->top), b = g->toDeviceY(rect->bottom);
    } else {
        l = g->toLogicalX(rect->left), r = g->toLogicalX(rect->right);
        t = g->toLogicalY(rect->top), b = g->toLogicalY(rect->bottom);
    }
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    *rect = URect{toolkit::clamp16(l), toolkit::clamp16(t), toolkit::clamp16(r), toolkit::clamp16(b)};
    return true;
}

bool UGRAFCONVERTPTCOORD(Client& c, UId graf, UPoint* point, int32_t from, int32_t to) {
    (void)from;
    if (!toolkit::beginGrafCall(c, "UGRAFCONVERTPTCOORD")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!point || (to != 1 && to != 2)) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    if (to == 2) {
        *point = UPoint{toolkit::clamp16(g->toDeviceX(point->x)), toolkit::clamp16(g->toDeviceY(point->y))};
    } else {
        *point = UPoint{toolkit::clamp16(g->toLogicalX(point->x)), toolkit::clamp16(g->toLogicalY(point->y))};
    }
    return true;
}

// ---------------------------------------------------------------------------
// 8. Origin, information and native handles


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
    if (toolkit::scriptInfo(graf, info)) return true;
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
    info->kind = (g->coordMode == 2 ? kUGrafKindPoints : 0) | (g->kind == toolkit::GrafKind::Script ? kUGrafKindScript : 0) |
                 (g->fakeFonts == 1 ? kUGrafKindFakeFonts : 0);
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

bool toolkit::testing::grafPixels(uint32_t graf, int* width, int* height, std::vector<uint32_t>* pixels) {
    const toolkit::Graf* g = toolkit::findGraf(graf);
    if (!g || !g->image) return false;
    const QImage& image = *g->image;
    if (width) *width = image.width();
    if (height) *height = image.height();
    if (pixels) {
        pixels->clear();
        pixels->reserve(static_cast<size_t>(image.width()) * image.height());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            pixels->insert(pixels->end(), row, row + image.width());
        }
    }
    return true;
}
