// One connecting line between two symbols. A route that the user laid out by
// hand has path type 0; the number of points of a route is the connection
// code's to count along the vertex list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/QDTypes.h"

#pragma pack(push, 2)
struct OMConnectRec {
    // ---- file image ----
    int16_t firstVertex, lastVertex;  // ends of the route's vertex list
    int16_t index;                    // own index
    QDRect bounds;       // the route's rectangle, grown on the bottom and right by the line attribute
    uint8_t lineAttr;
    uint8_t penPattern;
    uint32_t penColor;
    uint8_t pathType;    // 0 manual, 1-12 routed
    uint8_t selected;
    uint8_t free;        // 0 in use, 1 freed
    uint8_t visible;
    uint32_t reserved;
    // ---- memory only ----
    int16_t ioIndex;
    uint16_t marks;
    uint16_t rwMarks;
};
#pragma pack(pop)

inline constexpr size_t kOMConnectRecImageSize = 28;
static_assert(offsetof(OMConnectRec, penColor) == 16);
static_assert(offsetof(OMConnectRec, ioIndex) == kOMConnectRecImageSize);

inline constexpr unsigned char kOMConnectRecConvertStr[] = {'d', 7, 'b', 2, 'l', 1, 'b', 4,
                                                            'l', 1, 0,   0};

inline constexpr uint8_t kPathManual = 0;
inline constexpr uint8_t kPathLast = 12;
