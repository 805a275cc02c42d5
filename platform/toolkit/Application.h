// The application instance: the main window with the document area that
// holds the document windows.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Creation record of the application instance (UInstRec::create).
struct UAppCreate {
    uint32_t flags;        // 0x301E; +0x100 iconized, +0x80 zoomed
    int32_t minWidth;      // the main window's smallest size
    int32_t minHeight;
    int32_t field65;       // kept, no effect
    int32_t field112;      // kept, no effect
    const char* helpFile;
    uint32_t cursor;       // the main window's initial cursor
    const char* title;
    UId resFile;
    UId iconPack;
    UId menuBarPack;       // the menu-bar layout, 0 for none
    URect frame;           // screen coordinates; all zero: our default placement
};

namespace uappflag {
enum : uint32_t { Zoomed = 0x80, Iconized = 0x100 };
}

// The application instance, 0 before it exists.
UId UAPPGETSELF(Client& c);
