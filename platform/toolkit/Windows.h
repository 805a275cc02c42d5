// Windows and canvases: window instances with their backing images, drawing
// contexts outside draw messages, invalidation and update, coordinate
// conversions.
//
// Every window has a backing image of its content size; drawing lands in the
// image and the screen only ever shows a copy of it. A draw message (1237)
// comes for every window whose invalid region is not empty: the stand-in
// first fills the invalid area with the window's background, then delivers a
// content draw (record flags 0x1; its graf mapped through the canvas when the
// window has one) and, for a canvas with margins in the invalid area, a
// margin draw (flags 0x2; window coordinates).
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The canvas attribute (28): a scrollable, scaled surface larger than the
// window, shown in the content less the margins.
struct UCanvasRec {
    uint32_t flags;
    int16_t marginLeft, marginTop, marginRight, marginBottom;
    UFixed hScale, vScale;
    int32_t extentX, extentY;  // canvas size in canvas units
    int32_t originX, originY;  // canvas point at the canvas area's top-left
    int32_t incX, incY;        // scroll-bar line steps
    int32_t jumpX, jumpY;      // page steps; 0 the visible size
};
static_assert(sizeof(UCanvasRec) == 52, "the canvas record is 52 bytes");

namespace ucanvas {
enum : uint32_t {
    On = 0x00000002,
    HScrollBar = 0x00100000,
    VScrollBar = 0x01000000,
    KeepInExtent = 0x02000000,
    MarginTop = 0x08000000,
    MarginBottom = 0x10000000,
    MarginLeft = 0x20000000,
    MarginRight = 0x40000000,
};
}

// Window styles.
namespace uwndstyle {
enum : uint32_t {
    Visible = 0x00000001,
    TitleBar = 0x00000002,
    SystemMenu = 0x00000004,
    MinimiseBox = 0x00000008,
    MaximiseBox = 0x00000010,
    Sizable = 0x00001000,
    CloseBox = 0x00002000,
    Canvas = 0x00004000,
    FrameOnly = 0x00040000,
    VisibleToo = 0x00400000,
    Framed = 0x20000000,
};
}

// Creation record of a window (UInstRec::create).
struct UWndCreate {
    uint32_t style;
    UCanvasRec canvas;   // used with the canvas style
    uint32_t value;
    URect frame;         // parent coordinates; all zero: our default placement
    uint32_t cursor;     // 0x1C040002 arrow, 0x1C040005 I-beam
    const char* title;
    UId iconPack;
    uint32_t flags;
};

// What p2 of a draw message points to. rect is the bounding box of the draw's
// clip in window content coordinates.
struct UDrawRec {
    int32_t flags;  // 0x1 content, 0x2 margins
    URect rect;
};

// Coordinate codes (bit 0x1000 is accepted and ignored).
namespace ucoord {
enum : int32_t { Content = 1, Parent = 2, Screen = 4, Canvas = 8 };
}

// Cursors.
constexpr uint32_t kUCursorArrow = 0x1C040002;
constexpr uint32_t kUCursorIBeam = 0x1C040005;

// A graf on the backing image outside draw messages. Flag 0: mapped through
// the canvas when there is one, clipped to the canvas area; flag 1: window
// coordinates, the whole content. 7169 when the instance is not a window.
UId UWNDOPENDC(Client& c, UId inst, int32_t flag);
// Ends it and shows the drawing. 8193; 7172 for the graf of a draw message.
bool UWNDCLOSEDC(Client& c, UId inst, UId graf, int32_t reserved);
// A measuring graf of the screen (96 units per inch) on a 1 x 1 scratch image.
UId UWNDOPENSCREENDC(Client& c);
void UWNDCLOSESCREENDC(Client& c, UId graf);

// Adds to the invalid region (window coordinates; null: everything).
void UWNDINVALIDATERECT(Client& c, UId inst, const URect* rect);
// Delivers the window's pending draws now; nothing when the region is empty
// or while a draw of that window is being delivered.
void UWNDUPDATE(Client& c, UId inst);

// 7170 bad code, 7171 canvas code on a window without a canvas.
bool UWNDCONVERTPT(Client& c, UId inst, UPoint* point, int32_t from, int32_t to);
// Both corners converted, the result normalised.
bool UWNDCONVERTRECT(Client& c, UId inst, URect* rect, int32_t from, int32_t to);
// Code 1: (0, 0, width, height); 2 parent coordinates; 4 screen; 8 the
// visible canvas area in canvas units.
bool UWNDGETCONTENT(Client& c, UId inst, URect* rect, int32_t code);
// The outer frame: 2 parent coordinates, 4 screen, 1 relative to the content.
bool UWNDGETFRAME(Client& c, UId inst, URect* rect, int32_t code);
bool UWNDISVISIBLE(Client& c, UId inst);
// The active document window, dialog or palette; 0 when none.
UId UWNDGETACTIVE(Client& c);
