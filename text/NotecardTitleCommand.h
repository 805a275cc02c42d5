// Change Notecard Title: asks for a new title for the notecard of one symbol
// and stores it in the symbol's styled-text record, undoably. The record
// before the change is kept whole; undo and redo swap the two versions, so
// exactly one belongs to the symbol at any time and Commit frees the other.
#pragma once

#include <cstdint>

#include "text/NotecardRecordCommand.h"

class TDocRoot;

class NotecardTitleCommand : public NotecardRecordCommand {
public:
    // Object 0: the command finds the symbol in the drawing's selection.
    void INotecardTitleCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    // With nothing to act on, or the dialog cancelled, the command is
    // neither undoable nor a change.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void RefreshWindowTitle();
};
