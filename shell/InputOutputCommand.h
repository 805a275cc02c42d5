// The undoable command that moves part of a chart through a stream in the
// document format: it marks the items to move, writes them with the document
// writer, reads an image back into the drawing with the reader, or both, and
// makes what it read the selection. Undo and redo hide and show marked items;
// nothing is copied again. The stream, the retry policy and the end of the
// command are virtual, for Cut, Copy, Paste and Duplicate to choose.
#pragma once

#include <cstdint>

#include "editor/SymbolCommand.h"
#include "imaging/QDTypes.h"

class OMDocument;
class TDocRoot;
class VStream;
class tyReadingStruct;
class tyWritingStruct;

class InputOutputCommand : public SymbolCommand {
public:
    // Mode bits.
    static constexpr uint32_t kModeChildren = 0x02;   // the selection with its children
    static constexpr uint32_t kModeWrite = 0x04;
    static constexpr uint32_t kModeRead = 0x08;
    static constexpr uint32_t kModeCut = 0x10;        // hide what was written; delete it at commit
    static constexpr uint32_t kModeNumber = 0x20;     // number what was read from the drawing's next number
    static constexpr uint32_t kModeSelection = 0x40;  // the selection rather than the whole document
    static constexpr uint32_t kModeDuplicate = 0x100;
    // Mark planes.
    static constexpr uint16_t kTransferPlane = 0x4000, kCutPlane = 0x8000, kSparePlane = 0x2000;
    // Attempts at most, the first included.
    static constexpr int16_t kMaxAttempts = 10;

    uint32_t fWriteMark = 0;
    uint32_t fReadMark = 0;
    uint32_t fCutMark = kCutPlane;
    uint32_t fSpareMark = kSparePlane;
    uint32_t fAllMarks = 0;
    uint32_t fMode = 0;
    QDRect fBounds{};
    QDPoint fOffset{};
    bool fMarked = false;
    OMDocument* fDocument = nullptr;
    VStream* fStream = nullptr;
    tyReadingStruct* fReading = nullptr;
    tyWritingStruct* fWriting = nullptr;
    int16_t fReserved[4] = {-1, -1, -1, -1};
    // Set once the current attempt's write has gone through whole.
    bool fOutputDone = false;

    // Fails with -1 for a null root.
    bool IInputOutputCommand(int32_t number, TDocRoot* root, int16_t drawing, bool canUndo, bool causesChange,
                             uint32_t mode);
    void Free() override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

    virtual void EnterModality();
    virtual void ExitModality(bool success);
    virtual bool MarkAffectedSyms(int16_t attempt);
    virtual VStream* GetIOStream(int16_t attempt);
    virtual bool ShouldTryAgain(int16_t attempt);
    // Brings what was read onto the drawing: the drawing grows by pages, or
    // the items move back inside it together.
    virtual void FitDrawingSize();
    virtual void PresentError();
    virtual bool PrepRead(int16_t attempt);
    virtual bool DoInput(int16_t attempt);
    virtual bool FinishRead(int16_t attempt);
    virtual bool FreeReadStruct(int16_t attempt);
    virtual bool PrepWrite(int16_t attempt);
    virtual bool DoOutput(int16_t attempt);
    virtual bool FinishWrite(int16_t attempt);
    virtual bool FreeWriteStruct(int16_t attempt);

protected:
    bool Has(uint32_t bits) const { return (fMode & bits) != 0; }
    // The transfer with its retries: attempt by attempt until one goes
    // through or the command gives up.
    void Transfer();
    // In the chart window: everything deselected, then what carries the
    // plane selected (and shown, when asked).
    void SelectMarked(uint16_t plane, bool show);
    // Deletes everything carrying the read mark.
    void DeleteReadItems();
    // Numbers the read symbols from the drawing's next symbol number.
    void NumberReadSymbols();
};
