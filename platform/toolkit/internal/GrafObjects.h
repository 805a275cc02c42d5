// The graphics component's object table: pattern brushes, polygons, regions
// and images, each under an id of its own. A stale or wrong-kind id finds
// nothing (the calls answer 8194).
#pragma once

#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/internal/Raster.h"

namespace toolkit {

struct GrafObject {
    virtual ~GrafObject() = default;
};

// A mono pattern brush: set bits paint the pen or fill colour, clear bits the
// back colour, tiled from device (0, 0) and never scaled.
struct BrushObject : GrafObject {
    raster::MonoPattern pattern;
};

struct PolygonObject : GrafObject {
    std::vector<UPoint> points;
    int32_t fillRule = 0;  // 0 alternate, 2 winding
    bool closed = true;
};

// The parts of a union not yet merged (Regions.cpp).
struct RegionUnion;

// A pixel set in logical units: region moved by offset, united with the
// parts in pending. A shape's region shares the pixels of every shape of its
// size, moved into place. A union only notes its two sides; they are merged
// when the pixels are needed, and drawing or clipping with the region
// unites only the parts it can reach. pending, when set, holds at least one
// pixel.
struct RegionObject : GrafObject {
    QRegion region;
    QPoint offset;
    std::shared_ptr<const RegionUnion> pending;
};

// An image: always held as RGB32; a mono image holds only black and white
// pixels (drawing on it is thresholded) and reports depth 1.
struct ImageObject : GrafObject {
    QImage image;
    bool mono = false;
};

UId addGrafObject(std::unique_ptr<GrafObject> object);
GrafObject* findGrafObject(UId id);
template <class T>
T* findGrafObject(UId id) {
    return dynamic_cast<T*>(findGrafObject(id));
}
// As findGrafObject; sets 8194 when there is none of that kind.
template <class T>
T* requireGrafObject(Client& c, UId id);
// Frees the object; false for a stale id.
bool releaseGrafObject(UId id);

}  // namespace toolkit
