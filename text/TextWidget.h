// The multi-font text widget: windowless text worlds in which symbol and
// notecard text is laid out, drawn and edited.
//
// A world is named by a 32-bit handle (the memory block holding its record)
// and driven with UTWSEND messages. The widget never raises a failure: each
// call answers true, false or 0 and leaves toolkit failures in the client's
// status words. A handle that names no live world is answered with 0 by every
// call that takes one.
//
// Positions travel as signed 16-bit halves of one parameter, so a world holds
// at most kTWMaxText characters; an insertion that would pass it is cut to
// what fits, and the message reports how much the text really grew.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kTWMaxText = 32767;
// The range parameter's start that stands for the whole text.
inline constexpr int16_t kTWWholeText = -2;

// Creation flags (TWCreateInfo::flags, UTWSETATTR/UTWGETATTR attribute 1).
namespace twflag {
enum : uint32_t {
    Active = 0x1,
    Opaque = 0x2000000,
    NoDraw = 0x4000000,
    Clip = 0x8000000,
    AutoSize = 0x10000000,
    MeasureDC = 0x20000000,  // measure with the measuring context also for the caret and hit tests
};
}

// Alignment bits (TWDefaultAttrs::mask2, attribute 16).
inline constexpr uint32_t kTWCentred = 0x10000;
inline constexpr uint32_t kTWRight = 0x20000;

struct TWDefaultAttrs {
    uint16_t mask1 = 0;        // 1 text colour valid, 2 background colour valid
    UGrafColor text1{}, back1{};
    uint32_t mask2 = 0;        // 1, 2 as mask1; kTWCentred, kTWRight
    UGrafColor text2{}, back2{};
    UId font = 0;              // 0 the system font; the world takes it over
    uint8_t reserved[32]{};
};

// Change-mask bits of tagUEtxtMultifontAttrs.
namespace twattr {
enum : uint32_t {
    Colour = 0x1,
    RelativeSize = 0x4,
    ReplaceFont = 0x8,
    FontGroup = 0x10,   // the font is described by size, style and face
    SetStyle = 0x40,
    ToggleStyle = 0x80,
    FontId = 0x100,     // the font is given by identifier
};
}
// Font sub-mask bits (with twattr::FontGroup).
namespace twdesc {
enum : uint32_t { Size = 0x1, Style = 0x2, Face = 0x4 };
}
// Style bits of tagUEtxtMultifontAttrs::style.
namespace twstyle {
enum : int16_t { Bold = 0x1, Italic = 0x2, Underline = 0x4, Fourth = 0x8, Strikeout = 0x20 };
}

#pragma pack(push, 2)
// The style attribute record: a style run of inserted text, a style change,
// or a style reported for a range. Lists of them are counted in units of
// kTWAttrsBytes.
struct tagUEtxtMultifontAttrs {
    uint32_t mask = 0;
    UGrafColor colour{};
    uint32_t unused = 0;
    int32_t start = 0, end = 0;
    uint32_t font = 0;         // font id (FontId) or font sub-mask (FontGroup)
    int16_t size = 0;          // points
    int16_t style = 0;
    char face[33]{};
    uint8_t reserved[121]{};
};
#pragma pack(pop)
inline constexpr int32_t kTWAttrsBytes = 182;
static_assert(sizeof(tagUEtxtMultifontAttrs) == kTWAttrsBytes);

struct TWCreateInfo {
    uint32_t flags = 0;
    uint32_t flags2 = 0;           // 0x40 sets store option 4
    URect view{};
    URect dest{};                  // empty: the view rectangle
    const TWDefaultAttrs* defaults = nullptr;
    const char* text = nullptr;
    int32_t textLength = 0;
    const tagUEtxtMultifontAttrs* styles = nullptr;
    int32_t styleBytes = 0;
    int32_t maxText = 0;           // 0 or less: unlimited
    UId measureDC = 0;
    int32_t selStart = 0, selEnd = 0;
};

struct TWInsertInfo {
    uint32_t flags = 0;            // 1 text present, 2 styles present
    const char* text = nullptr;
    int32_t length = 0;
    const tagUEtxtMultifontAttrs* styles = nullptr;
    int32_t styleBytes = 0;
};

struct TWRectsInfo {
    uint32_t flags = 0;            // 1 set the destination, 2 set the view, 4 lay everything out again
    URect view{};
    URect dest{};
};

struct TWPageInfo {
    uint8_t keepWidth = 0;
    uint8_t atEnd = 0;
    uint8_t measureOnly = 0;
    int32_t line = 0;
    URect page{};
    URect used{};
    int16_t savedWidth = 0;
};

// One run's metrics (message 1486).
struct TWRunMetrics {
    int32_t start;
    int16_t ascent;
    int16_t lineHeight;
};

// Messages of UTWSEND.
namespace twmsg {
enum : int32_t {
    Activate = 1224,
    Focus = 1227,
    MoveTo = 1228,
    Resize = 1229,
    Draw = 1237,
    Key = 1238,
    ReplaceSel = 1256,
    InsertStyled = 1257,
    DeleteSel = 1267,
    ChangeStyle = 1272,
    SetSel = 1275,
    LineCount = 1320,
    GetText = 1321,
    FirstStyle = 1322,
    GetSel = 1324,
    CharToLoc = 1357,
    CharToLine = 1358,
    LineStart = 1359,
    LocToChar = 1360,
    LineLength = 1361,
    StyleList = 1481,
    CommonStyle = 1482,
    PerceivedWidth = 1483,
    FitPage = 1484,
    EndPages = 1485,
    Metrics = 1486,
    CaretRect = 1487,
    HideCaret = 1488,
    MoveCaret = 1489,
    ShowCaret = 1490,
    CaretLine = 1491,
    LineRect = 1492,
};
}

// Start and end of the text widget: each clears the client's status and
// answers 1; text worlds need nothing set up beforehand.
int32_t UTWINIT(Client& c);
int32_t UTWTERM(Client& c);

// A world on the host window (0: none) and drawing context; 0 when it cannot
// be made.
UId UTWNEW(Client& c, UId window, UId dc, const TWCreateInfo* info, intptr_t userData, int32_t extra);
// 1, or 0 for a handle that names no world.
int32_t UTWDESTROY(Client& c, UId handle, int32_t extra);
// Draws a text once without keeping a world: makes one from the create info
// on the window and context, in the colour of the first style record, draws
// its view and destroys it. 1 when drawn; the create info is left as given.
int32_t UTWDRAWRECT(Client& c, UId window, UId dc, const TWCreateInfo* info, int32_t extra);
// Asks the host window to repaint the world's view; 1 (nothing without a
// window or a world).
int32_t UTWINVALIDATE(Client& c, UId handle, UId dc, int32_t extra);
intptr_t UTWSEND(Client& c, UId handle, UId dc, int32_t message, intptr_t param, void* data, intptr_t extra);
bool UTWSETATTR(Client& c, UId handle, UId dc, int32_t attribute, const void* value);
bool UTWGETATTR(Client& c, UId handle, UId dc, int32_t attribute, void* out, int32_t size);
intptr_t UTWGETUSERDATA(Client& c, UId handle);
int32_t UTWSETUSERDATA(Client& c, UId handle, intptr_t value);
int32_t UTWSETMEASUREDC(Client& c, UId handle, UId dc);
UId UTWGETMEASUREDC(Client& c, UId handle);
// Routes a toolkit event record to the world; always 0.
int32_t UTWHANDLEMSG(Client& c, UId handle, UId window, UId dc, const UMsg* message);
