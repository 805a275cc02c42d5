// Grafs and their attribute records, the logical-to-device mapping, and the
// shapes. Every shape becomes a set of whole device pixels that is painted
// once, with an identity painter transform and no antialiasing, so that a
// shape drawn twice in an inverting mode restores every pixel.

#include "platform/toolkit/Graphics.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/windows/Gdi.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Graphics;

struct GrafState {
    std::unordered_map<UId, std::unique_ptr<Graf>> grafs;
    bool stopHookSet = false;
};

GrafState& gs() {
    static GrafState* s = new GrafState;
    return *s;
}

const UGrafColor kBlack{0, 0, 0, 0};
const UGrafColor kWhite{255, 255, 255, 0};

UGrafPen defaultPen() { return UGrafPen{1, 0, ugrafmode::Copy, kBlack, 0, 1}; }
UGrafFill defaultFill() { return UGrafFill{1, 0, ugrafmode::Copy, kBlack, 0}; }
UGrafBack defaultBack() { return UGrafBack{1, kWhite, 0, kBlack}; }

QPainter::CompositionMode qtMode(int32_t mode) {
    switch (mode) {
    case ugrafmode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case ugrafmode::And: return QPainter::RasterOp_SourceAndDestination;
    case ugrafmode::NotSourceOr: return QPainter::RasterOp_NotSourceOrDestination;
    case ugrafmode::NotCopy: return QPainter::RasterOp_NotSource;
    case ugrafmode::NotSourceAnd: return QPainter::RasterOp_NotSourceAndDestination;
    case ugrafmode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case ugrafmode::Or: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Paints the pixels of region (device) that lie inside the graf's clip.
void paintRegion(Graf& g, const QRegion& region, QRgb colour, QPainter::CompositionMode mode) {
    if (!g.image || g.image->isNull()) return;
    QRegion pixels = region & g.clip & QRegion(g.image->rect());
    if (pixels.isEmpty()) return;
    QPainter p(g.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(mode);
    const QColor ink = QColor::fromRgb(colour);
    for (const QRect& r : pixels) p.fillRect(r, ink);
    g.touched |= pixels.boundingRect();
}

// A pen width in device pixels along one axis: a width of 1 or less is one
// pixel at any scale.
int penPixels(int32_t width, UFixed scale) {
    if (width <= 1) return 1;
    long long px = std::llround(static_cast<double>(width) * scale / 65536.0);
    return px < 1 ? 1 : static_cast<int>(px);
}

// The frame of a device box: bands of the pen's width inside it.
QRegion frameRegion(const QRect& box, int tw, int th) {
    if (box.width() <= 2 * tw || box.height() <= 2 * th) return QRegion(box);
    QRegion frame(box);
    return frame - QRegion(box.adjusted(tw, th, -tw, -th));
}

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

void setCoords(Graf& g, const UGrafCoords& rec, uint32_t mask) {
    if (mask & 0x1) g.coordMode = rec.mode;
    if (mask & 0x2) g.hScale = rec.hScale ? rec.hScale : 0x10000;
    if (mask & 0x4) g.vScale = rec.vScale ? rec.vScale : 0x10000;
}

void getCoords(const Graf& g, UGrafCoords& rec, uint32_t mask) {
    if (mask & 0x1) rec.mode = g.coordMode;
    if (mask & 0x2) rec.hScale = g.hScale;
    if (mask & 0x4) rec.vScale = g.vScale;
}

bool begin(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return false;
    return !injectedFailure(c, call, kComp);
}

}  // namespace

Graf::Graf() : pen(defaultPen()), fill(defaultFill()), back(defaultBack()) {}

UFixed Graf::effectiveHScale() const { return coordMode == 0x40 ? 0x10000 : hScale; }
UFixed Graf::effectiveVScale() const { return coordMode == 0x40 ? 0x10000 : vScale; }

int32_t Graf::toDeviceX(int32_t x) const {
    return offsetX + scaleFloor(static_cast<int64_t>(x) - originX, effectiveHScale());
}
int32_t Graf::toDeviceY(int32_t y) const {
    return offsetY + scaleFloor(static_cast<int64_t>(y) - originY, effectiveVScale());
}

QRect Graf::toDevice(const URect& r) const {
    int32_t x0 = toDeviceX(r.left), x1 = toDeviceX(r.right);
    int32_t y0 = toDeviceY(r.top), y1 = toDeviceY(r.bottom);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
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
    GrafState& s = gs();
    if (!s.stopHookSet) {
        s.stopHookSet = true;
        onStop(kComp, [] {
            GrafState& s = gs();
            s.stopHookSet = false;
            for (auto& [id, g] : s.grafs) releaseId(id);
            s.grafs.clear();
        });
    }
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

void closeGraf(UId id) {
    if (gs().grafs.erase(id)) releaseId(id);
}

void closeGrafsOf(UId owner) {
    auto& grafs = gs().grafs;
    for (auto it = grafs.begin(); it != grafs.end();) {
        if (owner != 0 && it->second->owner == owner) {
            releaseId(it->first);
            it = grafs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace toolkit

using toolkit::Graf;

bool UGRAFSETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, const void* rec) {
    (void)reserved;
    if (!toolkit::begin(c, "UGRAFSETATTRS")) return false;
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
    case ugrafattr::Coords: toolkit::setCoords(*g, *static_cast<const UGrafCoords*>(rec), mask); return true;
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

bool UGRAFGETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, void* rec) {
    (void)reserved;
    if (!toolkit::begin(c, "UGRAFGETATTRS")) return false;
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
    case ugrafattr::Coords: toolkit::getCoords(*g, *static_cast<UGrafCoords*>(rec), mask); return true;
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

bool UGRAFRESETATTRS(Client& c, UId graf, int32_t kind, uint32_t mask) {
    if (!toolkit::begin(c, "UGRAFRESETATTRS")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    switch (kind) {
    case ugrafattr::Pen: toolkit::copyFields(g->pen, toolkit::defaultPen(), mask); return true;
    case ugrafattr::Fill: toolkit::copyFields(g->fill, toolkit::defaultFill(), mask); return true;
    case ugrafattr::Back: toolkit::copyFields(g->back, toolkit::defaultBack(), mask); return true;
    case ugrafattr::Coords: {
        Graf fresh;
        UGrafCoords defaults{};
        toolkit::getCoords(fresh, defaults, 0x7);
        toolkit::setCoords(*g, defaults, mask);
        return true;
    }
    default: toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp); return false;
    }
}

bool UGRAFDRAWRECT(Client& c, UId graf, const URect* rect, int32_t verb) {
    if (!toolkit::begin(c, "UGRAFDRAWRECT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) return true;
    const QRect box = g->toDevice(*rect);
    if (box.isEmpty()) return true;
    const QRegion whole(box);
    switch (verb) {
    case uverb::Fill:
    case uverb::Paint:
        toolkit::paintRegion(*g, whole, toolkit::colourValue(g->fill.colour), toolkit::qtMode(g->fill.mode));
        break;
    case uverb::Erase:
        toolkit::paintRegion(*g, whole, toolkit::colourValue(g->back.colour), QPainter::CompositionMode_SourceOver);
        break;
    case uverb::Invert:
        toolkit::paintRegion(*g, whole, qRgb(0, 0, 0), QPainter::RasterOp_NotDestination);
        break;
    default: break;
    }
    if (verb == uverb::Frame || verb == uverb::FillFrame || verb == uverb::PaintFrame) {
        if (verb != uverb::Frame) {
            toolkit::paintRegion(*g, whole, toolkit::colourValue(g->fill.colour), toolkit::qtMode(g->fill.mode));
        }
        const int tw = toolkit::penPixels(g->pen.width, g->effectiveHScale());
        const int th = toolkit::penPixels(g->pen.width, g->effectiveVScale());
        toolkit::paintRegion(*g, toolkit::frameRegion(box, tw, th), toolkit::colourValue(g->pen.colour),
                             toolkit::qtMode(g->pen.mode));
    }
    return true;
}

bool UGRAFGETORIGIN(Client& c, UId graf, UPoint* origin) {
    if (!toolkit::begin(c, "UGRAFGETORIGIN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g || !origin) return false;
    origin->x = static_cast<int16_t>(g->originX);
    origin->y = static_cast<int16_t>(g->originY);
    return true;
}

bool UGRAFSETORIGIN(Client& c, UId graf, int32_t x, int32_t y) {
    if (!toolkit::begin(c, "UGRAFSETORIGIN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    g->originX = x;
    g->originY = y;
    return true;
}

bool UGRAFGETINFO(Client& c, UId graf, UGrafInfo* info) {
    if (!toolkit::begin(c, "UGRAFGETINFO")) return false;
    toolkit::Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!info) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    const QImage* image = g->image;
    const int width = image ? image->width() : 0, height = image ? image->height() : 0;
    // The logical units that reach the surface's first and past its last pixel.
    auto logical = [](int32_t device, int32_t offset, int32_t origin, UFixed scale) {
        int64_t v = origin + static_cast<int64_t>(toolkit::unscaleCeil(static_cast<int64_t>(device) - offset, scale));
        return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
    };
    // Dots per inch from the surface's dots per metre, to the whole dot.
    auto dpi = [](int dotsPerMetre) {
        return static_cast<UFixed>(std::lround(dotsPerMetre * 0.0254) * 65536);
    };
    info->depth = image && image->depth() == 1 ? 1 : 24;
    info->kind = g->coordMode == 2 ? kUGrafKindPoints : 0;
    info->rect = URect{logical(0, g->offsetX, g->originX, g->effectiveHScale()),
                       logical(0, g->offsetY, g->originY, g->effectiveVScale()),
                       logical(width, g->offsetX, g->originX, g->effectiveHScale()),
                       logical(height, g->offsetY, g->originY, g->effectiveVScale())};
    info->hRes = image ? dpi(image->dotsPerMeterX()) : 96 * 65536;
    info->vRes = image ? dpi(image->dotsPerMeterY()) : 96 * 65536;
    return true;
}

HDC UGRAFGETNATIVE(Client& c, UId graf) {
    if (!toolkit::begin(c, "UGRAFGETNATIVE")) return 0;
    if (!toolkit::requireGraf(c, graf)) return 0;
    return windows::dcOfGraf(graf);
}
