// One end of a connection, kept in the list of ends of the symbol it touches.
// A connection between A and B has an end in A's list whose farSymbol is B and
// one in B's list whose farSymbol is A; each names the other as partner.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)
struct OMShortRec {
    // ---- file image ----
    int16_t connection;   // the connection; 0 once the connection is removed
    int16_t index;        // own index
    int16_t farSymbol;    // the object at the other end
    int16_t partner;      // the end record at the other end
    int16_t vertex;       // the connection's vertex at this end
    uint8_t arrow;        // 1: an arrowhead points into this end's symbol
    uint8_t free;         // 0 in use, 1 freed
    int16_t prev, next;   // neighbours in the owning symbol's list of ends
    int16_t boundText;    // caption bound to the connection at this end; 0 none
    uint8_t bindStyle;
    uint8_t reserved;
    // ---- memory only ----
    int16_t ioIndex;
    uint16_t marks;
    uint16_t rwMarks;
    uint8_t drawToggle;   // flipped on both ends so each line is drawn once
    uint8_t padding;
};
#pragma pack(pop)

inline constexpr size_t kOMShortRecImageSize = 20;
static_assert(offsetof(OMShortRec, ioIndex) == kOMShortRecImageSize);

inline constexpr unsigned char kOMShortRecConvertStr[] = {'d', 5, 'b', 2, 'd', 3, 'b', 2, 0, 0};
