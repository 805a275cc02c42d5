// Grafs as the stand-in's components make them. Includes Qt: never included
// from a header the program sees.
//
// A graf draws either on an RGB32 image (windows, voids, screen and measuring
// scratch images, bitmaps, images) through the span rasteriser, pixel for
// pixel, or, for print documents, through a painter on the printer, where
// shapes stay vector and text stays text.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/internal/Raster.h"

class QBrush;
class QPainter;

namespace toolkit {

enum class GrafKind { Window, Screen, PrinterMeasuring, PrintDocument, Bitmap, Image, Script };

struct Graf {
    UId id = 0;
    GrafKind kind = GrafKind::Window;
    UId owner = 0;                 // the window or void whose image it draws on, 0 none
    QImage* image = nullptr;       // the surface, in device pixels (null for print documents)
    std::unique_ptr<QImage> ownImage;  // the surface when the graf owns it
    UId imageObject = 0;           // the image object drawn on (UGRAFOPENIMAGE), 0 none
    bool mono = false;             // drawing is thresholded to black and white
    QPainter* painter = nullptr;   // print documents: the printer's painter
    // Print documents: the clip last given to the painter. The painter keeps
    // it from one drawing call to the next, so that a page does not repeat
    // its clip (and the state it drags along) before every shape.
    QRegion painterClip;
    bool painterClipSet = false;
    // Print documents: text placed on the page but not yet given to the
    // painter. Lines in one font and colour drawn one after another under one
    // clip go to the page as one text object rather than one each; whatever
    // else is drawn on the page, and the end of the page, sends them first.
    struct PendingText {
        QRawFont font;
        QRgb colour = 0;
        QList<quint32> glyphs;
        QList<QPointF> positions;  // device pixels
    } pendingText;
    QSize deviceSize;              // print documents: the page in device pixels
    // A graf keeps the font backend chosen when it was opened (openGraf sets
    // it), so a print job or a window's drawing measures and draws with one
    // set of fonts from start to end without looking the setting up for
    // every text. -1: the setting as it stands; 0 real fonts; 1 the fake
    // backend.
    int fakeFonts = -1;
    int dpiX = 96, dpiY = 96;      // device resolution
    bool drawMessage = false;      // made for a draw message: only its dispatch ends it

    // Mapping.
    int32_t offsetX = 0, offsetY = 0;
    int32_t originX = 0, originY = 0;
    int32_t coordMode = 0;
    UFixed hScale = 0x10000, vScale = 0x10000;

    QRegion baseClip;              // device; the graf never draws outside it
    QRegion clip;                  // device; within the base clip

    UGrafPen pen{};
    UGrafFill fill{};
    UGrafBack back{};
    UGrafText text{};
    UGrafCopy copy{};
    QPoint current;                // logical

    QRect touched;                 // device pixels drawn since the graf was opened

    Graf();
    int32_t toDeviceX(int32_t x) const;
    int32_t toDeviceY(int32_t y) const;
    // The logical coordinate of a device one (the inverse mapping, rounding up).
    int32_t toLogicalX(int32_t x) const;
    int32_t toLogicalY(int32_t y) const;
    // The device rectangle of a logical one: both corners mapped, normalised.
    QRect toDevice(const URect& r) const;
    QPoint toDevice(int32_t x, int32_t y) const;
    // A logical pixel set (regions) in device pixels, and back.
    QRegion toDevice(const QRegion& logical) const;
    QRegion toLogical(const QRegion& device) const;
    UFixed effectiveHScale() const;
    UFixed effectiveVScale() const;
    // Logical and device units are the same.
    bool isIdentity() const;
    // The surface's whole device rectangle.
    QRect deviceRect() const;
    // Logical units per inch, for fonts: 72 in coordinate mode 2, else the
    // device resolution divided by the scale.
    double logicalPerInchY() const;
};

// Takes the graf over and gives it its id.
UId openGraf(std::unique_ptr<Graf> graf);
// The open graf of id, or null.
Graf* findGraf(UId id);
// A print document's painter clipped to the graf's clip, given to it again
// only when it has changed or a new page has begun. Text still waiting for
// the painter goes first, under the clip it was drawn in.
void usePainterClip(Graf& g);
// Gives a print document's painter the text waiting for it. Everything that
// draws on a page other than text calls this first, so the page keeps the
// order things were drawn in.
void flushPainterText(Graf& g);
// The painter's state for filling with the brush (no pen, the brush origin at
// the page's), changed only where it differs: each change is written to the
// page again.
void usePainterInk(QPainter& p, const QBrush& brush);
// As findGraf; sets 8193 when there is none.
Graf* requireGraf(Client& c, UId id);
// The id becomes stale; whatever was kept for the graf elsewhere (its device
// context) is forgotten.
void closeGraf(UId id);
// Closes every graf drawing on the owner's image (the owner is going away).
void closeGrafsOf(UId owner);
// Called with the id of every graf as it closes, however it closes.
void onGrafClosed(void (*hook)(UId graf));

// floor(a * s / 65536) and ceil(a * 65536 / s), computed wide.
int32_t scaleFloor(int64_t a, UFixed s);
int32_t unscaleCeil(int64_t a, UFixed s);

// The RGB value of a toolkit colour (palette kind: the 16 VGA colours).
QRgb colourValue(const UGrafColor& colour);

// The inks of a graf's records: the pen, the fill, an erase with the back
// record, and the inverting verb.
raster::Ink penInk(const Graf& g);
raster::Ink fillInk(const Graf& g);
raster::Ink backInk(const Graf& g);
raster::Ink invertInk();
// The pen's width in device pixels along each axis.
int penPixelsX(const Graf& g);
int penPixelsY(const Graf& g);

// Paints a device pixel set on the graf within its clip: pixel for pixel on
// an image; on a print document as filled rectangles through the painter,
// every mode as copy and the inverting ink as nothing.
void paintSpans(Graf& g, const raster::SpanSet& spans, const raster::Ink& ink);

// Common start of every graphics call: clears the status, checks that the
// component is started and honours an injected failure.
inline bool beginGrafCall(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, ucomp::Graphics)) return false;
    return !injectedFailure(c, call, ucomp::Graphics);
}

}  // namespace toolkit
