// Delete Notecard: after the user agrees, closes the notecard's window
// (its typed text going into the record first), empties the notecard's
// title, runs and text and clears its rectangle, so the symbol no longer has
// a notecard. Undo puts the whole record and the rectangle back; as with the
// title command the two record versions are swapped, exactly one belonging
// to the symbol at any time.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "imaging/QDTypes.h"

class TDocRoot;
struct OMObjectRec;
struct VMemDesc;

class NotecardDeleteCommand : public VCommand {
public:
    int16_t fDrawing = 0;
    TDocRoot* fRoot = nullptr;
    int16_t fObject = 0;          // 0 until found in the selection
    uint32_t fSizeAfter = 0;
    uint32_t fSizeBefore = 0;
    VMemDesc* fRecord = nullptr;  // the emptied record
    VMemDesc* fCopy = nullptr;    // the record as it was before
    QDRect fNoteRect{};           // the notecard rectangle before

    void INotecardDeleteCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    void Free() override;
    // With nothing to act on, or the question answered Cancel, the command is
    // neither undoable nor a change.
    void DoIt() override;
    void UndoIt() override;
    // A window opened on the notecard since the undo is closed first, as the
    // delete itself does, so its text is in the version kept for undo.
    void RedoIt() override;
    void Commit() override;

private:
    OMObjectRec* Symbol();
    void BringChartWindowForward();
};
