// Graphics: grafs (drawing surfaces with their own pen, fill, back, text, copy
// and coordinate records), the shapes, lines and text drawn on them, clips and
// regions, pattern brushes, images and bitmaps, and the object table that
// brushes, polygons, regions and images live in.
//
// Mapping: device = offset + floor((logical - origin) * scale), the offset
// being the canvas margins for canvas grafs and 0 otherwise. Drawing is never
// antialiased and every call touches a set of whole device pixels once, so a
// shape, a line or a text drawn twice in an inverting mode restores every
// pixel.
//
// Every call may leave 8193 (bad graf), 8194 (bad object id), 8195 (unknown
// attribute kind or field) or 8196 (object cannot be made).
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

// Attribute record kinds of UGRAFSETATTRS and UGRAFGETATTRS.
namespace ugrafattr {
enum : int32_t { Pen = 1, Fill = 2, Back = 4, Text = 8, Copy = 16, Coords = 32 };
}

// Pen and fill modes.
namespace ugrafmode {
enum : int32_t {
    Copy = 1,
    Plain = 2,         // drawn as copy
    NotSourceOr = 4,   // inverse ink ORs
    NotXor = 8,        // black ink inverts, white ink leaves pixels alone
    And = 0x10,
    NotCopy = 0x100,
    Or = 0x400,
    NotSourceAnd = 0x1000,
    Xor = 0x4000,
};
}

// Verbs of the shape calls.
namespace uverb {
enum : int32_t { None = 0, Fill = 1, Erase = 2, Invert = 4, Frame = 16, FillFrame = 17, Paint = 32, PaintFrame = 48 };
}

// Pen and fill styles.
namespace ugrafstyle {
enum : int32_t { Solid = 1, Styled = 4, Pattern = 8 };
}

// Record fields are in mask-bit order: bit 0x1 is the first field, and so on.
struct UGrafPen {
    int32_t style;      // 1 solid, 4 styled, 8 pattern
    int32_t lineStyle;  // with style 4: 1 dashed, 2 dotted
    int32_t mode;
    UGrafColor colour;
    UId brush;
    int32_t width;
};

struct UGrafFill {
    int32_t style;  // 1 solid, 8 pattern
    int32_t hatch;
    int32_t mode;
    UGrafColor colour;
    UId brush;
};

struct UGrafBack {
    int32_t style;
    UGrafColor colour;
    UId brush;
    UGrafColor highlight;
};

struct UGrafText {
    int32_t mode;       // bit 4: background left alone; else the cell box is filled first
    int32_t second;     // no effect
    UGrafColor colour;
    UId font;           // 0 the system font
    int32_t spacing;    // extra device pixels after each character
    int32_t extra;      // unused
};

struct UGrafCopy {
    int32_t mode;
    int32_t stretch;
    UGrafColor fore;    // colour of set bits when a mono image is copied
};

struct UGrafCoords {
    int32_t mode;   // 0 the scales, 2 points with factors, 0x40 device units
    UFixed hScale;
    UFixed vScale;
};

// Only the fields whose mask bit is set are written or read. 8193 bad graf,
// 8195 unknown kind.
bool UGRAFSETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, const void* rec);
bool UGRAFGETATTRS(Client& c, UId graf, int32_t reserved, int32_t kind, uint32_t mask, void* rec);
// Restores the defaults of the fields chosen.
bool UGRAFRESETATTRS(Client& c, UId graf, int32_t kind, uint32_t mask);

// --- Shapes and lines ------------------------------------------------------

// The rectangle [left, right) x [top, bottom) after mapping both corners: a
// fill covers the whole box, a frame lies inside it.
bool UGRAFDRAWRECT(Client& c, UId graf, const URect* rect, int32_t verb);
// Corners are quarter ellipses of the oval size.
bool UGRAFDRAWROUNDRECT(Client& c, UId graf, const URect* rect, int32_t ovalWidth, int32_t ovalHeight,
                        int32_t verb);
// The ellipse inscribed in the box.
bool UGRAFDRAWELLIPSE(Client& c, UId graf, const URect* rect, int32_t verb);

// A polygon object: the points are copied. Fill rule 0 alternate, 2 winding;
// closed 1.
UId UGRAFCREATEPOLY(Client& c, const UPoint* points, int32_t count, int32_t fillRule, int32_t closed);
bool UGRAFDRAWPOLY(Client& c, UId graf, UId polygon, int32_t verb);
bool UGRAFOFFSETPOLY(Client& c, UId polygon, int32_t dx, int32_t dy);

// Lines leave out their end pixel; the current point moves to the end.
void UGRAFMOVETO(Client& c, UId graf, int32_t x, int32_t y);
void UGRAFDRAWLINETO(Client& c, UId graf, int32_t x, int32_t y, int32_t reserved);
void UGRAFDRAWLINE(Client& c, UId graf, int32_t dx, int32_t dy, int32_t reserved);
// One open polyline drawn in one pass: each pixel once.
void UGRAFDRAWMULTILINE(Client& c, UId graf, const UPoint* points, int32_t count);
// Arc of the inscribed ellipse, counter-clockwise from 3 o'clock, angles in
// 16.16 degrees; a sweep of 360 or more draws the whole ellipse.
void UGRAFDRAWANGLEARC(Client& c, UId graf, const URect* rect, UFixed start, UFixed sweep);
// Counter-clockwise from the ray through from to the ray through to; equal
// rays draw the whole ellipse.
void UGRAFDRAWPTARC(Client& c, UId graf, const URect* rect, UPoint from, UPoint to);

// Any graphics object (polygon, brush, image, region); the id becomes stale.
void UGRAFRELEASE(Client& c, UId object);

// --- Clips, origin, coordinates, rectangles --------------------------------

// The clip becomes the rectangle (logical) within the base clip.
bool UGRAFSETCLIPRECT(Client& c, UId graf, const URect* rect);
// A copy of the clip as a region in logical units.
UId UGRAFGETCLIPRGN(Client& c, UId graf);
// Clip := region within the base clip; 0 restores the base clip.
bool UGRAFSETCLIPRGN(Client& c, UId graf, UId region);

// The logical point shown at the device offset.
bool UGRAFGETORIGIN(Client& c, UId graf, UPoint* origin);
bool UGRAFSETORIGIN(Client& c, UId graf, int32_t x, int32_t y);

// to 2: logical to device; to 1: device to logical. Rectangles are normalised.
bool UGRAFCONVERTRECTCOORD(Client& c, UId graf, URect* rect, int32_t from, int32_t to);
bool UGRAFCONVERTPTCOORD(Client& c, UId graf, UPoint* point, int32_t from, int32_t to);

// Each side moves inward by dx, dy (negative grows); an empty result is all 0.
void UGRAFINSETRECT(Client& c, URect* rect, int32_t dx, int32_t dy);
// Mode 1 intersection, 2 union; answers whether the result is not empty.
bool UGRAFCOMBINERECT(Client& c, URect* out, const URect* a, const URect* b, int32_t mode);

// --- Regions (exact pixel sets in the logical units of their graf) ---------

UId UGRAFCREATERECTRGN(Client& c, UId graf, const URect* rect);
UId UGRAFCREATEROUNDRECTRGN(Client& c, UId graf, const URect* rect, int32_t ovalWidth, int32_t ovalHeight);
UId UGRAFCREATEELLIPSERGN(Client& c, UId graf, const URect* rect);
// Fill mode 0 alternate, 2 winding.
UId UGRAFCREATEPOLYRGN(Client& c, UId graf, const UPoint* points, int32_t count, int32_t fillMode,
                       int32_t reserved);
UId UGRAFCREATEEMPTYRGN(Client& c, UId graf);
// 1 intersection, 2 union, 3 exclusive or, 4 difference a - b, 5 copy of a.
// The destination may be a or b.
bool UGRAFCOMBINERGN(Client& c, UId destination, UId a, UId b, int32_t mode);
// Negative values grow the region by -d pixels, positive ones shrink it.
bool UGRAFINSETRGN(Client& c, UId region, int32_t dx, int32_t dy);
// Bounding box; all zero for an empty region.
bool UGRAFGETRECT(Client& c, UId region, URect* rect);
bool UGRAFEMPTYRGN(Client& c, UId region);
bool UGRAFPTINRGN(Client& c, UId region, UPoint point);
// Verbs as for shapes; the frame is the region less its erosion by the pen width.
bool UGRAFDRAWRGN(Client& c, UId graf, UId region, int32_t verb);

// --- Text ------------------------------------------------------------------

// count cp1252 bytes with the baseline at the current point's y and the first
// character's left at its x; the current point does not move.
bool UGRAFDRAWTEXT(Client& c, UId graf, const char* text, int32_t count, int32_t reserved);
// Flags: 0 left, 0x2 centred, 0x4 right, 0x8 vertically centred, 0x10 word
// wrap, 0x1000 one line, 0x2000 no clip. Answers the height drawn.
int32_t UGRAFDRAWTEXTRECT(Client& c, UId graf, const char* text, int32_t count, const URect* rect,
                          int32_t flags, int32_t reserved);
// w = the sum of the characters' integer advances, h = ascent + descent, in
// logical units; false and 0, 0 when it cannot measure.
bool UGRAFMEASURETEXT(Client& c, UId graf, const char* text, int32_t count, int16_t* width,
                      int16_t* height, int32_t reserved1, int32_t reserved2);

// --- Patterns, images, bitmaps, copies -------------------------------------

// Mono bits: rows top to bottom, each padded to a multiple of 2 bytes, the
// most significant bit the leftmost pixel, a set bit the foreground. The two
// trailing arguments are accepted and ignored.
UId UGRAFCREATEMONOPATTERN(Client& c, int32_t width, int32_t height, const void* bits, int32_t reserved,
                           int32_t bitsPerPixel);
// Null bits: all clear.
UId UGRAFCREATEMONOIMAGE(Client& c, int32_t width, int32_t height, const void* bits, int32_t reserved,
                         int32_t bitsPerPixel);
bool UGRAFGETMONOBITS(Client& c, UId image, void* buffer);
// A colour copy of an image.
UId UGRAFCREATEIMAGE(Client& c, UId image, int32_t flags);
// An image copied from a Windows stand-in bitmap; the bitmap stays the caller's.
UId UGRAFCONVERTNATIVE(Client& c, HBITMAP bitmap, int32_t kind);
// A graf on an existing image.
UId UGRAFOPENIMAGE(Client& c, UId image);
// A graf on a new image of that size, owned by the graf.
UId UGRAFOPENIMAGE(Client& c, UId none, int32_t width, int32_t height, int32_t bitsPerPixel);
void UGRAFCLOSEIMAGE(Client& c, UId graf);
// A new colour bitmap of the rectangle's size at the compatible graf's
// resolution; logical units are the rectangle's coordinates.
UId UGRAFOPENBITMAP(Client& c, UId compatibleGraf, const URect* rect);
// The bitmap as an image the caller owns.
UId UGRAFCLOSEBITMAP(Client& c, UId graf);
// Mode 0x10000000 stretch, 0x10000001 copy into the destination rectangle:
// both nearest neighbour; a shrunk mono source keeps its black pixels.
bool UGRAFCOPYBITS(Client& c, UId destination, const URect* destRect, UId source, const URect* sourceRect,
                   int32_t reserved1, int32_t reserved2, int32_t mode);

// What a graf, image or script draws on: depth (1 mono, 24 colour), kind
// flags, the surface in logical units and the resolution in dots per inch
// (16.16).
struct UGrafInfo {
    int16_t depth;
    uint32_t kind;
    URect rect;
    UFixed hRes, vRes;
};
constexpr uint32_t kUGrafKindPoints = 0x200000;  // logical units are points (coordinate mode 2)
constexpr uint32_t kUGrafKindScript = 0x400000;
// The graf measures and draws text with the fixed-advance fake fonts (our
// choice): what it measures differs from a graf with the real faces.
constexpr uint32_t kUGrafKindFakeFonts = 0x800000;

bool UGRAFGETINFO(Client& c, UId graf, UGrafInfo* info);

// The Windows device context of a graf (the same one each time). Deleting it
// with DeleteDC releases the graf. 0 with 8193 for a bad graf.
HDC UGRAFGETNATIVE(Client& c, UId graf);
// The Windows bitmap of an image, given back with UGRAFRELEASENATIVE.
HBITMAP UGRAFGETNATIVEBITMAP(Client& c, UId image);
// Gives a native handle back: a bitmap of an image is flushed into the image
// and deleted.
void UGRAFRELEASENATIVE(Client& c, UId object, uint32_t native);
