// Manually Renumber... (712): the symbols the user clicks, numbered upward
// from a start the user gives, in the order of the clicks. The modality of
// the command builds the list (a click toggles a symbol) and posts the
// command when the user is done.
//
// Numbers are 16-bit: a symbol that would take a number past 32,767 cannot
// be added to the list.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
class VDocument;
class VListArray;

class ManualRenumberCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    VListArray* fUndo = nullptr;  // owned until the commit
    int32_t fStart = 0;

    void IManualRenumberCommand(int32_t command, VDocument* document, int16_t drawing);
    // Asks for the start number; true when the user confirmed. A cancel
    // leaves start -1 and the command neither undoable nor a change.
    bool PresentDialog();
    // Adds the symbol at the end of the list; false, and nothing added, when
    // its number would pass 32,767.
    bool AddShapeToUndoArray(int16_t object);
    // Later symbols move up.
    void RemoveShapeFromUndoArray(int16_t object);
    bool HasObject(int16_t object);
    int16_t FindAnObject(int16_t object);
    int16_t GetNumObjects();
    // The n-th listed symbol, 1 to GetNumObjects; 0 for any other n.
    int16_t GetNthObject(int16_t n);

    // Numbers the listed symbols.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;
    void Free() override;
};
