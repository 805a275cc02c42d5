// The rasteriser behind every graf that draws on an image: shapes become sets
// of whole device pixels (spans), and a span set is painted once with an ink
// through a clip. One pixel rule serves drawing, regions and hit tests, so a
// region holds exactly the pixels its shape fills, and a shape drawn twice in
// an inverting mode restores every pixel.
//
// All coordinates are device pixels. A box is [left, right) x [top, bottom):
// QRect is used with QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
// so box.right() + 1 is the exclusive right. A pixel belongs to a filled
// shape when its centre does. Shapes hold no pixel more than 2^17 from the
// origin (beyond every surface), so no mapping can ask for more rows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace toolkit::raster {

// Pixels x0 .. x1 - 1 of row y.
struct Span {
    int32_t y, x0, x1;
};

// A pixel set. After normalise() the spans are sorted by row, then by x, and
// neither overlap nor touch, so each pixel is in the set once.
class SpanSet {
public:
    std::vector<Span> spans;

    void add(int32_t y, int32_t x0, int32_t x1);  // ignores empty spans
    void normalise();
    bool empty() const { return spans.empty(); }
    void clear() { spans.clear(); }
    void offset(int32_t dx, int32_t dy);
    QRect bounds() const;
    QRegion toRegion() const;
    static SpanSet fromRegion(const QRegion& region);
    // Pixels in this set or in other (both normalised; the result too).
    void unite(const SpanSet& other);
    // Pixels of this set not in other.
    void subtract(const SpanSet& other);
};

// Dashes along a stroked path, in device pixels: on, off, restarting at each
// call and running on round the corners of a polyline. Lengths are counted
// along the major axis of each step, as a one-pixel line counts its pixels.
// A null pattern, or one with no off pixels, draws a solid line; one with no
// on pixels draws nothing.
struct Dash {
    int on, off;
};

// --- Shapes ---------------------------------------------------------------
// Each appends its pixels to out and leaves it normalised. Frames lie inside
// the box, tw and th pixels thick (the whole box when it is too small).
//
// A dashed frame keeps the pixels of the solid frame whose place along the
// outline falls on the pattern, so its one-pixel frame is dashed exactly as
// the lines or the arc that trace the same outline: a rectangle clockwise
// from its top-left pixel, as a closed polyline through its corner pixels; an
// ellipse counter-clockwise from 3 o'clock, as its whole arc from angle 0; a
// rounded rectangle counter-clockwise from the middle of its right side,
// its corners measured as the oval's arc and its sides as lines (an oval as
// large as the box gives the ellipse's dashes, an empty one the
// rectangle's). A wider frame takes the place of the outline it lies
// against.

void fillRect(const QRect& box, SpanSet& out);
void frameRect(const QRect& box, int tw, int th, SpanSet& out, const Dash* dash = nullptr);
// The ellipse inscribed in the box.
void fillEllipse(const QRect& box, SpanSet& out);
void frameEllipse(const QRect& box, int tw, int th, SpanSet& out, const Dash* dash = nullptr);
// Corners are quarter ellipses of the oval size (device pixels, clamped to
// the box).
void fillRoundRect(const QRect& box, int ovalWidth, int ovalHeight, SpanSet& out);
void frameRoundRect(const QRect& box, int ovalWidth, int ovalHeight, int tw, int th, SpanSet& out,
                    const Dash* dash = nullptr);
// Scanline fill at pixel centres; alternate (even-odd) or winding.
void fillPolygon(const QPoint* points, int count, bool winding, SpanSet& out);

// A polyline of width w device pixels. Width 1: each segment as a Bresenham
// line leaving out its end pixel (so consecutive segments share no pixel and
// a closed outline has no doubled corner); ties go to the larger coordinate,
// so a line and its reverse differ only in their ends. Wider: each segment a
// flat-ended band of that width centred on the line through the end pixels'
// centres, keeping its start pixel and leaving out its end pixel. The union
// is taken, so every pixel is in the set once. closed joins the last point
// back to the first. With keep, pixels outside that box may be left out (the
// caller paints only inside it); those inside are the same as without it.
void strokePolyline(const QPoint* points, int count, bool closed, int width, const Dash* dash,
                    SpanSet& out, const QRect* keep = nullptr);
// The arc of the ellipse inscribed in the box, counter-clockwise (on screen)
// from startDeg through sweepDeg (parametric angles from 3 o'clock; a
// negative sweep runs clockwise); a sweep of 360 or more the whole outline,
// 0 nothing. Width 1 takes the pixels of frameEllipse(box, 1, 1) whose
// centres lie within the sweep; a wider ring is centred on that outline.
void strokeArc(const QRect& box, double startDeg, double sweepDeg, int width, const Dash* dash,
               SpanSet& out);

// --- Painting ---------------------------------------------------------------

// An 8 x 8 (or any size) mono pattern, rows padded to 2 bytes, MSB leftmost.
struct MonoPattern {
    int width = 0, height = 0;
    int stride = 0;                 // bytes per row
    std::vector<uint8_t> bits;
    bool bit(int x, int y) const;   // x, y taken modulo the size (device tiling from 0, 0)
};

// What a span set is painted with. A pattern paints its set bits in fore and
// its clear bits in back; without one every pixel takes fore. The mode is the
// toolkit's pen or fill mode (ugrafmode), applied to each pixel's ink.
// invert makes every pixel the inverse of itself whatever the colours.
struct Ink {
    QRgb fore = 0xFF000000;
    QRgb back = 0xFFFFFFFF;
    const MonoPattern* pattern = nullptr;
    int32_t mode = 1;
    bool invert = false;
};

// Paints the pixels of shape that lie inside clip onto an RGB32 image. On a
// mono surface each result is thresholded to black or white. Alpha stays
// 0xFF. touched, when given, grows by the bounding box of what was painted.
void paint(QImage& image, bool mono, const SpanSet& shape, const QRegion& clip, const Ink& ink,
           QRect* touched);

// Whether a colour shows white on a mono surface: its luminance against the
// middle grey.
inline bool isLight(QRgb c) { return (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100 >= 128; }

// The result of one raster operation of the toolkit's modes on RGB values.
QRgb applyMode(int32_t mode, QRgb ink, QRgb destination);

}  // namespace toolkit::raster
