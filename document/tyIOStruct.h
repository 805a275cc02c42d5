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
struct OMDwgRec;

// One entry of the error stack.
struct IOErrorEntry {
    uint8_t inUse;
    uint8_t spare1;
    int32_t function;  // the step's code
    int32_t error;
    uint8_t spare2;
};

// The modes of a transfer.
inline constexpr int32_t kIODocumentMode = 1;
inline constexpr int32_t kIOClipboardMode = 4;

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

    // The drawing record for an index as the transfer numbers drawings: the
    // root's slot here, the stored index of a read, the input/output index of
    // a write. Fails when there is no such drawing.
    virtual OMDwgRec* GetDrawingPtr(int16_t index);
    // Asks whether the user wants to see the errors; true: show nothing.
    virtual bool PresentErrorMsg();

    bool IsDocumentMode() const { return (mode & 3) != 0; }
    bool IsClipboardMode() const { return (mode & kIOClipboardMode) != 0; }

    // A null point leaves the offset as it is.
    void SetOffset(const QDPoint* offset);
    // While the drawing in hand is the chart (2), moves the rectangle or the
    // point by the paste offset and answers true; a null argument answers
    // true; any other drawing is left alone and answers false. A coordinate
    // the move would take outside 16 bits fails with RW_Error_InvalidFile
    // and leaves the argument unchanged.
    bool OffsetRect(QDRect* rect);
    bool OffsetPt(QDPoint* point);
    OMDwgRec* GetCurrDrawing() { return GetDrawingPtr(currentDrawing); }

    void PushError(int32_t function, int32_t error);
    void FreeErrors();
    // Without errors fails with error 0. Otherwise, when the user asks to see
    // them, shows each entry in turn, innermost first, for as long as the
    // user asks for the next one.
    void HandleErrors();
};

// Fails with the error and message when the value or pointer is zero.
void FailNull(int32_t value, int16_t error, int32_t message);
void FailNullPtr(const void* pointer, int16_t error, int32_t message);
// True when both four-character codes are given and their bytes are equal.
bool CheckOSType(const char* a, const char* b);
