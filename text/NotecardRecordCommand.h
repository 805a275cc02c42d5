// The base of the notecard commands that change a symbol's styled-text
// record as a whole (its title, or the notecard itself). The record before
// the change is kept whole; undo and redo swap the two versions, so exactly
// one belongs to the symbol at any time, and Commit frees the other.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
struct OMObjectRec;
struct VMemDesc;

class NotecardRecordCommand : public VCommand {
public:
    int16_t fDrawing = 0;
    TDocRoot* fRoot = nullptr;
    int16_t fObject = 0;          // 0 until found in the selection
    uint32_t fSizeAfter = 0;
    uint32_t fSizeBefore = 0;
    VMemDesc* fRecord = nullptr;  // the changed record
    VMemDesc* fCopy = nullptr;    // the record as it was before

    void INotecardRecordCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    // A command let go without a commit (its document closing) still holds
    // the version the symbol does not have.
    void Free() override;
    // Frees the version the symbol no longer has: the old one when the
    // command is done, the changed one when it was undone.
    void Commit() override;

protected:
    OMObjectRec* Symbol();
};
