// Graphics: grafs (drawing surfaces with their own pen, fill, back and
// coordinate records), and the shapes drawn on them.
//
// Mapping: device = offset + floor((logical - origin) * scale), the offset
// being the canvas margins for canvas grafs and 0 otherwise. Drawing is never
// antialiased, so a shape drawn twice in an inverting mode restores every
// pixel.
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

// The rectangle [left, right) x [top, bottom) after mapping both corners: a
// fill covers the whole box, a frame lies inside it.
bool UGRAFDRAWRECT(Client& c, UId graf, const URect* rect, int32_t verb);

// The logical point shown at the device offset.
bool UGRAFGETORIGIN(Client& c, UId graf, UPoint* origin);
bool UGRAFSETORIGIN(Client& c, UId graf, int32_t x, int32_t y);

// What a graf draws on: depth (1 mono, 24 colour), kind flags, the surface in
// logical units and the resolution in dots per inch (16.16).
struct UGrafInfo {
    int16_t depth;
    uint32_t kind;
    URect rect;
    UFixed hRes, vRes;
};
constexpr uint32_t kUGrafKindPoints = 0x200000;  // logical units are points (coordinate mode 2)

bool UGRAFGETINFO(Client& c, UId graf, UGrafInfo* info);

// The Windows device context of a graf (the same one each time). Deleting it
// with DeleteDC releases the graf. 0 with 8193 for a bad graf.
HDC UGRAFGETNATIVE(Client& c, UId graf);
