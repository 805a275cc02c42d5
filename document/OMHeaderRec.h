// The document header: one zero-filled movable block of 140 bytes owned by the
// document root. The block is the record's file image.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)
struct OMHeaderRec {
    int16_t format;          // 42 in a new document
    int16_t formatMinor;     // 36 in a new document
    int16_t drawingCount;    // drawings written, less 2
    int16_t drawingSlots;    // drawingCount rounded up to a multiple of 5
    int16_t currentDrawing;  // the drawing that opens in the chart window: 2
    int16_t chartCount;      // 2
    uint8_t reserved1[26];   // kept unswapped
    int16_t reserved2;
    char typeCode[4];        // "VLTD"; "OMBR" in documents of Ombrel
    int16_t reserved3[48];
};
#pragma pack(pop)

static_assert(sizeof(OMHeaderRec) == 140);
static_assert(offsetof(OMHeaderRec, typeCode) == 40);

// Byte order of the file image: (code, count) pairs ended by 0, 0.
inline constexpr unsigned char kOMHeaderRecConvertStr[] = {'d', 6, 'b', 26, 'd', 1, 'b', 4,
                                                           'd', 48, 0, 0};

inline constexpr int16_t kHeaderFormat = 42;
inline constexpr int16_t kHeaderFormatMinor = 36;
inline constexpr uint32_t kHeaderBlockSize = sizeof(OMHeaderRec);
