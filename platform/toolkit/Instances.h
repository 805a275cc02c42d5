// Instances: the tree of windows, dialogs, controls and menus rooted at the
// application instance, with each instance's user data, attributes and
// filter chain.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Component types.
namespace ucomptype {
enum : uint32_t {
    Application = 0x06FF0001,
    Window = 0x06FF0002,
    Void = 0x06FF0003,
    Button = 0x06FF0004,
    Display = 0x06FF0005,
    List = 0x06FF0006,
    EditText = 0x06FF0007,
    Box = 0x06FF0008,
    Slider = 0x06FF0009,
    MenuBar = 0x06FF000A,
    Menu = 0x06FF000B,
    NativeDialog = 0x06FF000C,
};
}

// Relations of UINSTGETREL.
namespace urel {
enum : int32_t { FirstChild = 1, Parent = 2, LastChild = 3, PreviousSibling = 4, NextSibling = 5 };
}

// Attributes of UINSTGETATTR and UINSTSETATTR.
namespace uattr {
enum : int32_t {
    TimerPeriod = 0,  // application: ms between timer messages, 0 none
    ItemId = 1,       // layout item id
    Component = 2,    // component type
    Style = 17,       // 32-bit style; 0x4000 has a canvas
    WindowState = 19, // 0x20 iconic, 0x10 zoomed
    Cursor = 20,      // cursor handle, 0 the arrow
    Canvas = 28,      // UCanvasRec
};
}

// A filter procedure answers 1 to let the message go on, 0 when it consumed it.
using UFilterProc = int32_t (*)(UMsg* msg, intptr_t user);

// Bit n of any word selects message type 1224 + n; a record whose words are
// all 0 receives every message. Types 1256 and above reach every filter.
struct UFilterRec {
    uint32_t word[4];
    UFilterProc proc;
    intptr_t user;
    uint32_t kind;
};

// What UINSTCREATE builds: the component, the user data set before any
// message can reach a filter, and the component's own creation record.
struct UInstRec {
    uint32_t component;
    intptr_t userData;
    const void* create;
    uint32_t id;
};

void UINSTFILTERCLEAR(Client& c, UFilterRec* rec);

// Creates an instance from records; the filter record (when its procedure is
// set) is the first of the chain. Sends nothing. parent 0 is the application
// for windows. 5121 bad parent, 5125 bad component (a second application
// included).
UId UINSTCREATE(Client& c, UId parent, const UInstRec* rec, const UFilterRec* filter, int32_t reserved);

// Hides the instance, delivers the destroy message (1236) to it and then to
// each descendant (parent first, then the children depth first), then frees
// them. Their filters are never called again. 5121 for a stale instance or
// one already being destroyed.
bool UINSTDESTROY(Client& c, UId inst, int32_t flags);

intptr_t UINSTGETUSERDATA(Client& c, UId inst);
void UINSTSETUSERDATA(Client& c, UId inst, intptr_t value);

// The relative, or 0 (status 0) when there is none.
UId UINSTGETREL(Client& c, UId inst, int32_t relation);

// Scalars are int32_t in the buffer. 5124 when the component has no such
// attribute or the buffer is too small.
bool UINSTGETATTR(Client& c, UId inst, int32_t attr, void* buffer, int32_t size);
bool UINSTSETATTR(Client& c, UId inst, int32_t attr, const void* buffer, int32_t size);

// Copies the record to the front of the chain (kind 0 and 4 alike).
bool UINSTADDFILTER(Client& c, UId inst, const UFilterRec* rec, int32_t kind);
// Removes the newest entry with that procedure, or with a null procedure the
// newest whose procedure and user field equal the record's. Answers false,
// status 0, when there is none.
bool UINSTDELETEFILTER(Client& c, UId inst, UFilterProc proc, int32_t reserved,
                       const UFilterRec* rec = nullptr);

// The Windows stand-in's handle of the instance (HWND for windows and the
// application); 0 for components that have none.
uint32_t UINSTGETNATIVE(Client& c, UId inst);
