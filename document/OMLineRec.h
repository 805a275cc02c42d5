// One vertex of a connection's route, a palette line or a custom polygon.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/QDTypes.h"

#pragma pack(push, 2)
struct OMLineRec {
    // ---- file image ----
    QDPoint point;
    int16_t index;       // own index
    uint8_t free;        // 0 in use, 1 freed
    uint8_t boundFlag;   // 128 when a caption is bound at this vertex
    int16_t next, prev;  // neighbours in the vertex list
    // ---- memory only ----
    int16_t ioIndex;
    uint16_t marks;
    uint16_t rwMarks;
};
#pragma pack(pop)

inline constexpr size_t kOMLineRecImageSize = 12;
static_assert(offsetof(OMLineRec, ioIndex) == kOMLineRecImageSize);

inline constexpr unsigned char kOMLineRecConvertStr[] = {'d', 3, 'b', 2, 'd', 2, 0, 0};

inline constexpr uint8_t kVertexBoundCaption = 128;
