// What one read or write of document data carries from its start to its end:
// the stream, the document, the mode, the drawing in hand, the mark plane and
// paste offset the caller chose, and a stack of the failures met on the way,
// each as the step that failed and the error that ended it.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class TDocRoot;
class VArray;
class VStream;

// One entry of the error stack.
struct IOErrorEntry {
    uint8_t inUse;
    uint8_t spare1;
    int32_t function;  // the step's code
    int32_t error;
    uint8_t spare2;
};

class tyIOStruct {
public:
    VStream* stream = nullptr;
    TDocRoot* root = nullptr;
    // Writing: the drawing stored as the chart; reading: the header's
    // current drawing.
    int16_t chartDrawing = 2;
    int16_t drawingCount = 0;      // drawing records read or written
    // The stored (reading) or input/output (writing) index of the drawing
    // whose contents are in hand.
    int16_t currentDrawing = 0;
    int16_t customSymbolCount = 48;
    int16_t iconCount = 24;
    // 1 a document; 4 clipboard or duplicate data of a selection; 0 (writing
    // only) the same with lower levels.
    int32_t mode = 0;
    uint32_t markPlane = 0;        // reading: the plane every record read gets
    QDPoint pasteOffset{0, 0};
    // Made by the first error pushed; entries from the low bound up, the
    // innermost failure first.
    VArray* errorStack = nullptr;

    tyIOStruct() = default;
    tyIOStruct(const tyIOStruct&) = delete;
    tyIOStruct& operator=(const tyIOStruct&) = delete;
    virtual ~tyIOStruct();

    void PushError(int32_t function, int32_t error);
    void FreeErrors();
};
