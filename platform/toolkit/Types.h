// Common types of the toolkit stand-in. No Qt type appears in any toolkit header.
#pragma once

#include <cstdint>

// The program's client record. Every toolkit call takes it first and leaves its
// status in the first three words: all zero on success.
struct Client {
    int16_t code = 0;       // status code, 0 on success
    int16_t detail = 0;     // errno or a sub-code
    int16_t component = 0;  // number of the component that set the status
    uint32_t module = 0;    // the running module, filled by UModInitBCCP
};

using UId = uint32_t;       // toolkit identifier; 0 means none
using UFixed = int32_t;     // 16.16 fixed point

struct URect {              // right and bottom exclusive
    int16_t left, top, right, bottom;
};

struct UPoint {
    int16_t x, y;
};

struct UGrafColor {         // kind 0 RGB, kind 1 palette index in r
    uint8_t r, g, b, kind;
};

// A generic procedure pointer; callers convert it to the filter, enumeration,
// hook or window-procedure type they bound by name.
using UProc = void (*)();

// Points packed into one message parameter: x low, y high, both signed.
inline intptr_t UPackPoint(int16_t x, int16_t y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int16_t UPointX(intptr_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
inline int16_t UPointY(intptr_t packed) { return static_cast<int16_t>((packed >> 16) & 0xFFFF); }

// A toolkit message. The stand-in fills every field and sets flags 0x3F with
// phase 2; a filter may rewrite the record in place.
struct UMsg {
    int32_t type = 0;
    UId inst = 0;
    uint16_t flags = 0;
    int16_t phase = 0;
    intptr_t p0 = 0, p1 = 0, p2 = 0;
    intptr_t reply = 0;
    bool replied = false;
};
