// One drawing of a document. The record begins with its 118-byte file image;
// the fields after it exist only in memory.
//
// The program is 64-bit, so the array, window and handle pointers do not fit
// the 32-bit places the file image keeps for them. Those places stay in the
// image (written as zero, meaningless in a file) and the live pointers are
// kept after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/CensusStruct.h"
#include "imaging/QDTypes.h"

class TObjArray;
class TShortArray;
class TConnectArray;
class TLineArray;
class OMChartWindow;
struct VMemDesc;

#pragma pack(push, 2)
struct OMDwgRec {
    // ---- file image ----
    int16_t index;              // own index
    int16_t reserved1;
    uint8_t reserved2[2];
    uint8_t free;               // 0 in use, 1 freed
    uint8_t titleLength;        // 1 in the chart as written, else 0
    int16_t reserved3;
    int16_t nextSymbolNumber;   // number the next symbol receives
    uint32_t objectsPlace;      // place of the object array's pointer
    int16_t objectCount;        // objects written
    int16_t objectSlots;        // objectCount rounded up to a multiple of 10
    int16_t reserved4;
    int16_t objectHead;         // z-order head as written
    int16_t objectTail;         // z-order tail as written
    int16_t editObject;         // object whose text is edited in place, 0 when none
    int16_t reserved5;
    uint32_t endsPlace;
    int16_t endCount;
    int16_t endSlots;           // endCount rounded up to a multiple of 40
    int16_t reserved6;
    uint32_t reserved7;
    uint32_t connectionsPlace;
    int16_t connectionCount;
    int16_t connectionSlots;    // connectionCount rounded up to a multiple of 20
    int16_t reserved8;
    uint32_t reserved9;
    uint32_t verticesPlace;
    int16_t vertexCount;
    int16_t vertexSlots;        // vertexCount rounded up to a multiple of 60
    int16_t reserved10;
    uint32_t reserved11;
    uint32_t chartWindowPlace;
    QDRect windowRect;          // normal rectangle of the chart window; all zero: none saved
    int16_t scrollV, scrollH;   // saved scroll position of the window
    int16_t drawingHeight, drawingWidth;  // a whole number of pages
    uint32_t reserved12;
    int16_t zoom;               // per cent: 50, 75, 100, 200; -1 reduce to fit
    uint32_t titleHandlePlace;
    uint32_t reserved13;
    uint32_t editText;          // text widget editing editObject's text, 0 when none
    int16_t parentObject;       // object that owns this drawing as its lower level
    int16_t parentDrawing;      // drawing of that object
    int16_t prevDrawing, nextDrawing;  // links of the drawing chain
    // ---- memory only ----
    uint16_t marks;             // mark planes
    uint16_t rwMarks;           // read/write marks
    int16_t clipState[2];       // kept by the clipboard's input/output command
    int16_t ioIndex;            // input/output index
    tyCensusStruct census;      // selection census
    TObjArray* objects;
    TShortArray* ends;
    TConnectArray* connections;
    TLineArray* vertices;
    OMChartWindow* chartWindow; // the chart window open on this drawing, or null
    VMemDesc* titleHandle;      // length-prefixed title put before symbol numbers; 0 when none
    uint8_t restricted;         // no numbers, one page, lines not hit, no resize question
    uint8_t padding[7];
};
#pragma pack(pop)

inline constexpr size_t kOMDwgRecImageSize = 118;
static_assert(offsetof(OMDwgRec, objectsPlace) == 12);
static_assert(offsetof(OMDwgRec, endsPlace) == 30);
static_assert(offsetof(OMDwgRec, connectionsPlace) == 44);
static_assert(offsetof(OMDwgRec, verticesPlace) == 58);
static_assert(offsetof(OMDwgRec, windowRect) == 76);
static_assert(offsetof(OMDwgRec, zoom) == 96);
static_assert(offsetof(OMDwgRec, editText) == 106);
static_assert(offsetof(OMDwgRec, marks) == kOMDwgRecImageSize);
// Records lie back to back in their array: the pointers stay aligned.
static_assert(offsetof(OMDwgRec, census) % 8 == 0 && offsetof(OMDwgRec, objects) % 8 == 0);
static_assert(sizeof(OMDwgRec) % 8 == 0);

inline constexpr unsigned char kOMDwgRecConvertStr[] = {
    'd', 1, 'd', 1, 'c', 2, 'c', 2, 'd', 2, 'l', 1, 'd', 7, 'l', 1, 'd', 3, 'l', 2,
    'd', 3, 'l', 2, 'd', 3, 'l', 2, 'd', 8, 'l', 1, 'd', 1, 'l', 3, 'd', 4, 0,   0};
