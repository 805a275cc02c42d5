// Change Notecard Title: asks for a new title for the notecard of one symbol
// and stores it in the symbol's styled-text record, undoably. The record
// before the change is kept whole; undo and redo swap the two versions, so
// exactly one belongs to the symbol at any time and Commit frees the other.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
struct OMObjectRec;
struct VMemDesc;

class NotecardTitleCommand : public VCommand {
public:
    int16_t fDrawing = 0;
    TDocRoot* fRoot = nullptr;
    int16_t fObject = 0;          // 0 until found in the selection
    uint32_t fSizeAfter = 0;
    uint32_t fSizeBefore = 0;
    VMemDesc* fRecord = nullptr;  // the changed record
    VMemDesc* fCopy = nullptr;    // the record as it was before

    // Object 0: the command finds the symbol in the drawing's selection.
    void INotecardTitleCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    void Free() override;
    // With nothing to act on, or the dialog cancelled, the command is
    // neither undoable nor a change.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

private:
    OMObjectRec* Symbol();
    void RefreshWindowTitle();
};
