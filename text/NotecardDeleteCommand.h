// Delete Notecard: after the user agrees, closes the notecard's window
// (its typed text going into the record first), empties the notecard's
// title, runs and text and clears its rectangle, so the symbol no longer has
// a notecard. Undo puts the whole record and the rectangle back; as with the
// title command the two record versions are swapped, exactly one belonging
// to the symbol at any time.
#pragma once

#include <cstdint>

#include "text/NotecardRecordCommand.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class NotecardDeleteCommand : public NotecardRecordCommand {
public:
    QDRect fNoteRect{};           // the notecard rectangle before

    void INotecardDeleteCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    // With nothing to act on, or the question answered Cancel, the command is
    // neither undoable nor a change.
    void DoIt() override;
    void UndoIt() override;
    // A window opened on the notecard since the undo is closed first, as the
    // delete itself does, so its text is in the version kept for undo.
    void RedoIt() override;

private:
    void BringChartWindowForward();
};
