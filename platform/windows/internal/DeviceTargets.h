// Where the drawing of a device context lands: the surface of the graf the
// context belongs to (its mapping, clip and surface), or the bitmap selected
// into a memory context (device units, the whole bitmap). Includes Qt: never
// included from a header the program sees.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include "platform/toolkit/internal/Raster.h"
#include "platform/windows/Windows.h"

namespace toolkit {
struct Graf;
}

namespace windows {

struct Target {
    toolkit::Graf* graf = nullptr;  // a graf's context
    QImage* image = nullptr;        // a memory context's bitmap (graf: its surface, may be null)
    bool mono = false;              // drawing is thresholded to black and white
};

// The target of a live context; false for a stale one or a context with
// nothing to draw on (the screen's).
bool targetOf(HDC dc, Target* target);
// A logical rectangle of the target in device pixels, normalised.
QRect toDevice(const Target& target, int left, int top, int right, int bottom);
QPoint toDevice(const Target& target, int x, int y);
// Horizontal and vertical scales of the target (16.16), 1.0 for a bitmap.
int32_t hScaleOf(const Target& target);
// The target's surface in device pixels, when it can be read back.
const QImage* surfaceOf(const Target& target);
// Paints a device pixel set within the target's clip (and within extraClip,
// when given).
void paintSpans(Target& target, const toolkit::raster::SpanSet& spans, const toolkit::raster::Ink& ink,
                const QRegion* extraClip = nullptr);
// Copies the from rectangle of an image into the device rectangle to, nearest
// neighbour, within the target's clip. A mono source paints its black pixels
// in zeroColour and its white ones in oneColour, and a shrunk mono source
// keeps a black pixel wherever its cell holds one.
void placeImage(Target& target, const QRect& to, const QImage& source, const QRect& from, bool mono,
                QRgb zeroColour, QRgb oneColour, const QRegion* extraClip = nullptr);

// Arcs, wedges and chords of the ellipse inscribed in a device box between
// the rays through two device points (counter-clockwise from the first;
// equal rays: the whole ellipse).
struct ArcGeometry {
    double startDeg = 0, sweepDeg = 360;  // parametric angles of the ellipse
    double startGeo = 0, sweepGeo = 0;    // angles of the rays (radians)
};
ArcGeometry arcGeometry(const QRect& box, QPoint from, QPoint to);
// The pixels of the wedge (pie) or of the chord's segment that lie within
// visible (the surface: only those are worked out).
void wedgeSpans(const QRect& box, const ArcGeometry& arc, bool chord, const QRect& visible,
                toolkit::raster::SpanSet& out);
// The target's whole surface in device pixels.
QRect surfaceRect(const Target& target);
// The outline: the arc, and for a pie its two radii, for a chord its chord.
void arcOutline(const QRect& box, const ArcGeometry& arc, int width, int closing, toolkit::raster::SpanSet& out);
constexpr int kArcOpen = 0, kArcPie = 1, kArcChord = 2;

// Memory contexts and drawing objects, for Gdi.cpp's DeleteDC and
// DeleteObject: true when the handle was one and is now gone.
bool deleteMemoryDc(HDC dc);
bool deleteDrawObject(HGDIOBJ object);
// True while the bitmap is selected into a memory context, or is the first
// bitmap every memory context starts with.
bool bitmapSelected(HBITMAP bitmap);

// The RGB value of a COLORREF.
inline QRgb rgbOf(COLORREF c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

}  // namespace windows
