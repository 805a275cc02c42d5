// Regions: exact pixel sets in logical units, made by the same pixel rules
// as drawing (a region holds the pixels its shape's fill paints at scale 1),
// combined, grown and shrunk, tested point by point and drawn; and the clip
// and rectangle calls.

#include <QRegion>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/toolkit/internal/ScriptObjects.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Graphics;

// Logical coordinates are 16-bit: no region holds a pixel that no point can
// name, and every region's bounding box fits a URect.
const QRect kPlane(QPoint(INT16_MIN, INT16_MIN), QPoint(INT16_MAX - 1, INT16_MAX - 1));

// Polygon counts are 16-bit in the program; more points than that is a
// caller's fault, not a polygon.
constexpr int32_t kMaxPolyPoints = INT16_MAX;

// Growing by more than the plane's size covers it all, shrinking by more than
// half of it empties any region: larger insets mean the same as these.
constexpr int32_t kMaxInset = 65536;

void cannotMake(Client& c) { setStatus(c, ustatus::kGrafCannotMake, kComp); }
void badArgument(Client& c) { setStatus(c, ustatus::kGrafBadAttr, kComp); }

// The pixels [left, right) x [top, bottom) of a rectangle given either way
// round, as a shape call sees it at scale 1.
QRect boxOf(const URect& r) {
    const int32_t left = std::min<int32_t>(r.left, r.right), right = std::max<int32_t>(r.left, r.right);
    const int32_t top = std::min<int32_t>(r.top, r.bottom), bottom = std::max<int32_t>(r.top, r.bottom);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool emptyRect(const URect& r) { return r.left >= r.right || r.top >= r.bottom; }

// The graf argument of the region makers: 0, or an open graf.
bool grafAccepted(Client& c, UId graf) { return graf == 0 || requireGraf(c, graf) != nullptr; }

UId newRegion(QRegion region, QPoint offset = QPoint()) {
    auto object = std::make_unique<RegionObject>();
    object->region = std::move(region);
    object->offset = offset;
    return addGrafObject(std::move(object));
}

// --- Growing and shrinking ---------------------------------------------------

// The union of many regions, pairwise so that each rectangle takes part in
// only a logarithmic number of unions.
QRegion uniteAll(std::vector<QRegion>& parts) {
    if (parts.empty()) return QRegion();
    while (parts.size() > 1) {
        size_t out = 0;
        for (size_t i = 0; i < parts.size(); i += 2) {
            parts[out++] = i + 1 < parts.size() ? parts[i].united(parts[i + 1]) : std::move(parts[i]);
        }
        parts.resize(out);
    }
    return std::move(parts.front());
}

// Every pixel within dx across and dy down of a pixel of the region (square
// dilation; dx, dy >= 0). A sum of sets distributes over union, so each of
// the region's rectangles grows on its own.
QRegion dilate(const QRegion& region, int dx, int dy) {
    if (region.isEmpty() || (dx == 0 && dy == 0)) return region;
    std::vector<QRegion> parts;
    parts.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) parts.emplace_back(r.adjusted(-dx, -dy, dx, dy));
    return uniteAll(parts);
}

// The pixels whose whole neighbourhood of dx across and dy down lies in the
// region (erosion): those not reached by dilating what lies around it.
QRegion erode(const QRegion& region, int dx, int dy) {
    if (region.isEmpty() || (dx == 0 && dy == 0)) return region;
    const QRect around = region.boundingRect().adjusted(-dx - 1, -dy - 1, dx + 1, dy + 1);
    return region.subtracted(dilate(QRegion(around).subtracted(region), dx, dy));
}

// --- Unions put off ------------------------------------------------------------

}  // namespace

// A union noted but not merged: the pixels of part and of both sides, all
// within bounds. Shared between regions, never changed once made.
struct RegionUnion {
    QRect bounds;
    QRegion part;  // moved by offset
    QPoint offset;
    mutable std::shared_ptr<const RegionUnion> left, right;

    // A long chain of unions (a region grown one part at a time) is taken
    // apart in a loop rather than by nested destructors.
    ~RegionUnion() {
        static thread_local std::vector<std::shared_ptr<const RegionUnion>>* draining = nullptr;
        if (!left && !right) return;
        if (draining) {
            if (left) draining->push_back(std::move(left));
            if (right) draining->push_back(std::move(right));
            return;
        }
        std::vector<std::shared_ptr<const RegionUnion>> stack;
        draining = &stack;
        if (left) stack.push_back(std::move(left));
        if (right) stack.push_back(std::move(right));
        while (!stack.empty()) {
            std::shared_ptr<const RegionUnion> last = std::move(stack.back());
            stack.pop_back();
            last.reset();
        }
        draining = nullptr;
    }
};

namespace {

bool isEmpty(const RegionObject& r) { return r.region.isEmpty() && !r.pending; }

QRegion placed(const QRegion& region, QPoint offset) {
    return offset.isNull() || region.isEmpty() ? region : region.translated(offset);
}

QRect placedBounds(const QRegion& region, QPoint offset) {
    return region.isEmpty() ? QRect() : region.boundingRect().translated(offset);
}

QRect boundsOf(const RegionObject& r) {
    QRect box = placedBounds(r.region, r.offset);
    if (r.pending) box |= r.pending->bounds;
    return box;
}

// A part moved into place and cut to the rectangle (none: the whole part).
QRegion placedWithin(const QRegion& part, QPoint offset, const QRect* cut) {
    if (part.isEmpty()) return QRegion();
    if (!cut) return placed(part, offset);
    const QRect box = placedBounds(part, offset);
    if (!box.intersects(*cut)) return QRegion();
    return cut->contains(box) ? placed(part, offset) : placed(part.intersected(cut->translated(-offset)), offset);
}

// The parts under a union, appended to out: all of them without a cut, else
// those that meet it, each cut to it. Subtrees outside the cut are skipped.
void partsOf(const RegionUnion& top, const QRect* cut, std::vector<QRegion>& out) {
    std::vector<const RegionUnion*> stack{&top};
    while (!stack.empty()) {
        const RegionUnion* u = stack.back();
        stack.pop_back();
        if (cut && !u->bounds.intersects(*cut)) continue;
        if (QRegion p = placedWithin(u->part, u->offset, cut); !p.isEmpty()) out.push_back(std::move(p));
        if (u->right) stack.push_back(u->right.get());
        if (u->left) stack.push_back(u->left.get());
    }
}

// The region's pixels, moved into place and its pending parts merged in
// first.
const QRegion& settled(RegionObject& r) {
    if (!r.offset.isNull()) {
        r.region = placed(r.region, r.offset);
        r.offset = QPoint();
    }
    if (r.pending) {
        std::vector<QRegion> parts;
        if (!r.region.isEmpty()) parts.push_back(std::move(r.region));
        partsOf(*r.pending, nullptr, parts);
        r.pending.reset();
        r.region = uniteAll(parts);
    }
    return r.region;
}

// out = a united with b, noted rather than computed: a constant cost
// whatever the sizes, so a region grown one part at a time costs no more
// than uniting the parts two by two at the end.
void unite(RegionObject& out, const RegionObject& a, const RegionObject& b) {
    if (&a == &b || isEmpty(b)) {
        if (&out != &a) {
            out.region = a.region;
            out.offset = a.offset;
            out.pending = a.pending;
        }
        return;
    }
    if (isEmpty(a)) {
        if (&out != &b) {
            out.region = b.region;
            out.offset = b.offset;
            out.pending = b.pending;
        }
        return;
    }
    // a's own pixels stay where they are; the union notes b's beside a's
    // pending parts.
    auto both = std::make_shared<RegionUnion>();
    both->bounds = boundsOf(b);
    if (a.pending) both->bounds |= a.pending->bounds;
    both->part = b.region;
    both->offset = b.offset;
    both->left = a.pending;
    both->right = b.pending;
    out.region = a.region;
    out.offset = a.offset;
    out.pending = std::move(both);
}

// The region's pixels within a rectangle: each part cut to it before the
// union, so the cost follows what lies inside. When all of it lies inside,
// the parts are merged for good, so drawing it again costs no union.
QRegion settledWithin(RegionObject& r, const QRect& cut) {
    if (!r.pending) return placedWithin(r.region, r.offset, &cut);
    if (cut.contains(boundsOf(r))) return settled(r);
    std::vector<QRegion> parts;
    if (QRegion p = placedWithin(r.region, r.offset, &cut); !p.isEmpty()) parts.push_back(std::move(p));
    partsOf(*r.pending, &cut, parts);
    return uniteAll(parts);
}

// --- Shapes kept at the origin ---------------------------------------------------

// The rasterisers work in integers from the shape's own corner, so a shape
// covers the same pixels wherever it lies. The pixels of the shapes made
// most recently are kept with their corner at the origin and moved into
// place, since a drawing's symbols come in a few sizes.
struct ShapeKey {
    int32_t kind;  // 0 ellipse, 1 rounded rectangle, 2 alternate polygon, 3 winding polygon
    int32_t width, height, ovalWidth, ovalHeight;
    std::vector<QPoint> points;  // a polygon's corners, from its first
    bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
    size_t operator()(const ShapeKey& k) const {
        size_t h = std::hash<int64_t>()((int64_t(k.kind) << 48) ^ (int64_t(k.width) << 24) ^ k.height);
        auto mix = [&h](int64_t v) { h ^= std::hash<int64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix((int64_t(k.ovalWidth) << 32) ^ static_cast<uint32_t>(k.ovalHeight));
        for (const QPoint& p : k.points) mix((int64_t(p.x()) << 32) ^ static_cast<uint32_t>(p.y()));
        return h;
    }
};

// Enough for every size of symbol a drawing holds; when full it starts again.
constexpr size_t kMaxKeptShapes = 512;

// The shape's pixels with its corner at the origin.
QRegion keptShape(const ShapeKey& key, const std::function<void(raster::SpanSet&)>& fill) {
    static std::unordered_map<ShapeKey, QRegion, ShapeKeyHash> kept;
    auto found = kept.find(key);
    if (found == kept.end()) {
        raster::SpanSet pixels;
        fill(pixels);
        if (kept.size() >= kMaxKeptShapes) kept.clear();
        found = kept.emplace(key, pixels.toRegion()).first;
    }
    return found->second;
}

// --- Point tests ---------------------------------------------------------------

// A region's rows for point tests: its bands by top and each band's x ranges,
// both found by binary search.
struct RowIndex {
    UId id = 0;
    QRegion region;                  // what was indexed (shares the object's pixels while unchanged)
    std::vector<int32_t> tops;       // band i covers rows [tops[i], bottoms[i])
    std::vector<int32_t> bottoms;
    std::vector<uint32_t> firsts;    // band i's ranges are [firsts[i], firsts[i + 1])
    std::vector<int32_t> lefts;      // ranges [lefts[k], rights[k])
    std::vector<int32_t> rights;

    void build(UId regionId, const QRegion& r) {
        id = regionId;
        region = r;
        tops.clear();
        bottoms.clear();
        firsts.clear();
        lefts.clear();
        rights.clear();
        for (const QRect& rect : r) {
            if (tops.empty() || rect.top() != tops.back()) {
                tops.push_back(rect.top());
                bottoms.push_back(rect.bottom() + 1);
                firsts.push_back(static_cast<uint32_t>(lefts.size()));
            }
            lefts.push_back(rect.left());
            rights.push_back(rect.right() + 1);
        }
        firsts.push_back(static_cast<uint32_t>(lefts.size()));
    }

    bool contains(int32_t x, int32_t y) const {
        auto band = std::upper_bound(tops.begin(), tops.end(), y);
        if (band == tops.begin()) return false;
        const size_t b = static_cast<size_t>(band - tops.begin()) - 1;
        if (y >= bottoms[b]) return false;
        const auto first = lefts.begin() + firsts[b], last = lefts.begin() + firsts[b + 1];
        auto range = std::upper_bound(first, last, x);
        if (range == first) return false;
        return x < rights[static_cast<size_t>(range - lefts.begin()) - 1];
    }
};

// The last few regions tested: a loop over the pixels of a symbol asks about
// the same region again and again. An entry is used only while its copy of
// the region still equals the object's, so a changed region is indexed anew.
const RowIndex& rowIndexOf(UId id, const QRegion& region) {
    static std::array<RowIndex, 4> cache;
    static size_t next = 0;
    for (RowIndex& entry : cache) {
        if (entry.id != id) continue;
        if (!(entry.region == region)) entry.build(id, region);
        return entry;
    }
    RowIndex& entry = cache[next];
    next = (next + 1) % cache.size();
    entry.build(id, region);
    return entry;
}

}  // namespace
}  // namespace toolkit

using toolkit::Graf;
using toolkit::RegionObject;
namespace raster = toolkit::raster;

// --- Making regions ---------------------------------------------------------------

UId UGRAFCREATERECTRGN(Client& c, UId graf, const URect* rect) {
    if (!toolkit::beginGrafCall(c, "UGRAFCREATERECTRGN")) return 0;
    if (!toolkit::grafAccepted(c, graf)) return 0;
    if (!rect) {
        toolkit::cannotMake(c);
        return 0;
    }
    return toolkit::newRegion(QRegion(toolkit::boxOf(*rect)));
}

UId UGRAFCREATEROUNDRECTRGN(Client& c, UId graf, const URect* rect, int32_t ovalWidth, int32_t ovalHeight) {
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEROUNDRECTRGN")) return 0;
    if (!toolkit::grafAccepted(c, graf)) return 0;
    if (!rect) {
        toolkit::cannotMake(c);
        return 0;
    }
    const QRect box = toolkit::boxOf(*rect);
    const toolkit::ShapeKey key{1, box.width(), box.height(), ovalWidth, ovalHeight, {}};
    return toolkit::newRegion(toolkit::keptShape(key, [&](raster::SpanSet& pixels) {
        raster::fillRoundRect(QRect(0, 0, box.width(), box.height()), ovalWidth, ovalHeight, pixels);
    }), box.topLeft());
}

UId UGRAFCREATEELLIPSERGN(Client& c, UId graf, const URect* rect) {
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEELLIPSERGN")) return 0;
    if (!toolkit::grafAccepted(c, graf)) return 0;
    if (!rect) {
        toolkit::cannotMake(c);
        return 0;
    }
    const QRect box = toolkit::boxOf(*rect);
    const toolkit::ShapeKey key{0, box.width(), box.height(), 0, 0, {}};
    return toolkit::newRegion(toolkit::keptShape(key, [&](raster::SpanSet& pixels) {
        raster::fillEllipse(QRect(0, 0, box.width(), box.height()), pixels);
    }), box.topLeft());
}

UId UGRAFCREATEPOLYRGN(Client& c, UId graf, const UPoint* points, int32_t count, int32_t fillMode,
                       int32_t reserved) {
    (void)reserved;
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEPOLYRGN")) return 0;
    if (!toolkit::grafAccepted(c, graf)) return 0;
    // 0 alternate (1, the Windows value, too), 2 winding.
    const bool knownMode = fillMode == 0 || fillMode == 1 || fillMode == 2;
    if (count < 0 || count > toolkit::kMaxPolyPoints || (count > 0 && !points) || !knownMode) {
        toolkit::cannotMake(c);
        return 0;
    }
    // Corners from the first, which is moved to the origin.
    const QPoint at = count > 0 ? QPoint(points[0].x, points[0].y) : QPoint();
    toolkit::ShapeKey key{fillMode == 2 ? 3 : 2, 0, 0, 0, 0, {}};
    key.points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) key.points.emplace_back(points[i].x - at.x(), points[i].y - at.y());
    return toolkit::newRegion(toolkit::keptShape(key, [&](raster::SpanSet& pixels) {
        raster::fillPolygon(key.points.data(), count, fillMode == 2, pixels);
    }), at);
}

UId UGRAFCREATEEMPTYRGN(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEEMPTYRGN")) return 0;
    if (!toolkit::grafAccepted(c, graf)) return 0;
    return toolkit::newRegion(QRegion());
}

// --- Working on regions -------------------------------------------------------------

bool UGRAFCOMBINERGN(Client& c, UId destination, UId a, UId b, int32_t mode) {
    if (!toolkit::beginGrafCall(c, "UGRAFCOMBINERGN")) return false;
    RegionObject* out = toolkit::requireGrafObject<RegionObject>(c, destination);
    if (!out) return false;
    // Each id looked up once: the destination is often one of the two.
    RegionObject* first = a == destination ? out : toolkit::requireGrafObject<RegionObject>(c, a);
    if (!first) return false;
    // A copy needs no second region.
    RegionObject* second = mode == 5          ? nullptr
                           : b == destination ? out
                           : b == a           ? first
                                              : toolkit::requireGrafObject<RegionObject>(c, b);
    if (mode != 5 && !second) return false;
    if (mode < 1 || mode > 5) {
        toolkit::badArgument(c);
        return false;
    }
    if (mode == 2) {
        toolkit::unite(*out, *first, *second);
        return true;
    }
    if (mode == 5) {
        if (out != first) {
            out->region = first->region;
            out->offset = first->offset;
            out->pending = first->pending;
        }
        return true;
    }
    const QRegion& one = toolkit::settled(*first);
    const QRegion& other = toolkit::settled(*second);
    QRegion result;
    switch (mode) {
    case 1: result = one.intersected(other); break;
    case 3: result = one.xored(other); break;
    default: result = one.subtracted(other); break;
    }
    out->pending.reset();
    out->offset = QPoint();
    out->region = std::move(result);
    return true;
}

bool UGRAFINSETRGN(Client& c, UId region, int32_t dx, int32_t dy) {
    if (!toolkit::beginGrafCall(c, "UGRAFINSETRGN")) return false;
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    dx = std::clamp(dx, -toolkit::kMaxInset, toolkit::kMaxInset);
    dy = std::clamp(dy, -toolkit::kMaxInset, toolkit::kMaxInset);
    const QRegion& pixels = toolkit::settled(*r);
    QRegion out;
    if (dx <= 0 && dy <= 0) {
        out = toolkit::dilate(pixels, -dx, -dy);
    } else if (dx >= 0 && dy >= 0) {
        out = toolkit::erode(pixels, dx, dy);
    } else {
        // One grows, the other shrinks: across first, then down.
        out = dx < 0 ? toolkit::dilate(pixels, -dx, 0) : toolkit::erode(pixels, dx, 0);
        out = dy < 0 ? toolkit::dilate(out, 0, -dy) : toolkit::erode(out, 0, dy);
    }
    r->region = out.intersected(toolkit::kPlane);
    return true;
}

bool UGRAFGETRECT(Client& c, UId region, URect* rect) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETRECT")) return false;
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    if (!rect) {
        toolkit::badArgument(c);
        return false;
    }
    // The parts' bounds: no need to unite them.
    const QRect box = toolkit::boundsOf(*r);
    if (box.isEmpty()) {
        *rect = URect{0, 0, 0, 0};
        return true;
    }
    // Regions stay inside the 16-bit plane, so every edge fits.
    *rect = URect{static_cast<int16_t>(box.left()), static_cast<int16_t>(box.top()),
                  static_cast<int16_t>(box.right() + 1), static_cast<int16_t>(box.bottom() + 1)};
    return true;
}

bool UGRAFEMPTYRGN(Client& c, UId region) {
    if (!toolkit::beginGrafCall(c, "UGRAFEMPTYRGN")) return false;
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    return toolkit::isEmpty(*r);
}

bool UGRAFPTINRGN(Client& c, UId region, UPoint point) {
    if (!toolkit::beginGrafCall(c, "UGRAFPTINRGN")) return false;
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    // A shape's pixels are tested where they are kept, the point moved back.
    if (r->pending) toolkit::settled(*r);
    const QPoint at = QPoint(point.x, point.y) - r->offset;
    if (r->region.rectCount() <= 1) return r->region.contains(at);
    return toolkit::rowIndexOf(region, r->region).contains(at.x(), at.y());
}

namespace {

// The part of a logical region that can reach the device rectangle, mapped:
// cut to the logical rectangle over the reach (a unit wider on each side for
// the rounding) before mapping, so a large region costs what its visible
// part costs at any scale.
QRegion mapWithin(const toolkit::Graf& g, RegionObject& logical, const QRect& reach) {
    if (reach.isEmpty()) return QRegion();
    int32_t x0 = g.toLogicalX(reach.left()), x1 = g.toLogicalX(reach.right() + 1);
    int32_t y0 = g.toLogicalY(reach.top()), y1 = g.toLogicalY(reach.bottom() + 1);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const QRect cut(QPoint(x0 - 1, y0 - 1), QPoint(x1 + 1, y1 + 1));
    return g.toDevice(toolkit::settledWithin(logical, cut)).intersected(reach);
}

}  // namespace

bool UGRAFDRAWRGN(Client& c, UId graf, UId region, int32_t verb) {
    if (!toolkit::beginGrafCall(c, "UGRAFDRAWRGN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    if (g->clip.isEmpty()) return true;
    const int tw = toolkit::penPixelsX(*g), th = toolkit::penPixelsY(*g);
    // Only the pixels that can reach the clip matter, the frame's erosion
    // looking at most a pen width further.
    const QRect reach = g->clip.boundingRect().adjusted(-tw - 1, -th - 1, tw + 1, th + 1);
    const QRegion device = mapWithin(*g, *r, reach);
    if (device.isEmpty()) return true;
    switch (verb) {
    case uverb::Fill:
    case uverb::Paint:
    case uverb::FillFrame:
    case uverb::PaintFrame:
        toolkit::paintSpans(*g, raster::SpanSet::fromRegion(device), toolkit::fillInk(*g));
        break;
    case uverb::Erase: toolkit::paintSpans(*g, raster::SpanSet::fromRegion(device), toolkit::backInk(*g)); break;
    case uverb::Invert: toolkit::paintSpans(*g, raster::SpanSet::fromRegion(device), toolkit::invertInk()); break;
    default: break;
    }
    QRegion frame;
    if (verb == uverb::Frame || verb == uverb::FillFrame || verb == uverb::PaintFrame) {
        // The frame lies inside the region: what shrinking it by the pen takes off.
        frame = device.subtracted(toolkit::erode(device, tw, th));
        toolkit::paintSpans(*g, raster::SpanSet::fromRegion(frame), toolkit::penInk(*g));
    }
    toolkit::recordRegion(*g, device, frame, verb);
    return true;
}

// --- Clips ------------------------------------------------------------------------------

bool UGRAFSETCLIPRECT(Client& c, UId graf, const URect* rect) {
    if (!toolkit::beginGrafCall(c, "UGRAFSETCLIPRECT")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (!rect) {
        toolkit::badArgument(c);
        return false;
    }
    g->clip = QRegion(g->toDevice(*rect)).intersected(g->baseClip);
    return true;
}

UId UGRAFGETCLIPRGN(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETCLIPRGN")) return 0;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return 0;
    return toolkit::newRegion(g->toLogical(g->clip).intersected(toolkit::kPlane));
}

bool UGRAFSETCLIPRGN(Client& c, UId graf, UId region) {
    if (!toolkit::beginGrafCall(c, "UGRAFSETCLIPRGN")) return false;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return false;
    if (region == 0) {
        g->clip = g->baseClip;
        return true;
    }
    RegionObject* r = toolkit::requireGrafObject<RegionObject>(c, region);
    if (!r) return false;
    g->clip = mapWithin(*g, *r, g->baseClip.boundingRect()).intersected(g->baseClip);
    return true;
}

// --- Rectangles --------------------------------------------------------------------------

void UGRAFINSETRECT(Client& c, URect* rect, int32_t dx, int32_t dy) {
    if (!toolkit::beginGrafCall(c, "UGRAFINSETRECT")) return;
    if (!rect) {
        toolkit::badArgument(c);
        return;
    }
    // Computed wide: a side pushed past the 16-bit range stops at its end
    // instead of wrapping round to the other side.
    auto side = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    const URect out{side(static_cast<int64_t>(rect->left) + dx), side(static_cast<int64_t>(rect->top) + dy),
                    side(static_cast<int64_t>(rect->right) - dx), side(static_cast<int64_t>(rect->bottom) - dy)};
    *rect = toolkit::emptyRect(out) ? URect{0, 0, 0, 0} : out;
}

bool UGRAFCOMBINERECT(Client& c, URect* out, const URect* a, const URect* b, int32_t mode) {
    if (!toolkit::beginGrafCall(c, "UGRAFCOMBINERECT")) return false;
    if (!out || !a || !b || (mode != 1 && mode != 2)) {
        toolkit::badArgument(c);
        return false;
    }
    const URect ra = *a, rb = *b;  // out may be a or b
    URect result{0, 0, 0, 0};
    if (mode == 1) {
        result = URect{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                       std::min(ra.bottom, rb.bottom)};
    } else if (toolkit::emptyRect(ra)) {
        result = rb;
    } else if (toolkit::emptyRect(rb)) {
        result = ra;
    } else {
        result = URect{std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                       std::max(ra.bottom, rb.bottom)};
    }
    if (toolkit::emptyRect(result)) result = URect{0, 0, 0, 0};
    *out = result;
    return !toolkit::emptyRect(result);
}
