// Auto Renumber... (711): every symbol of the drawing that can be numbered,
// in the drawing's object order, numbered upward from a start the user
// gives. The drawing's next number is left alone.
//
// Numbers are 16-bit: the start offered is capped so that the last symbol
// still gets at most 32,767, rather than wrapping to a negative number.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
class VArray;
class VDocument;

class AutoRenumberCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    VArray* fUndo = nullptr;  // owned until the commit
    int32_t fStart = 0;

    void IAutoRenumberCommand(int32_t command, VDocument* document, int16_t drawing);
    // Asks for the start; a cancel keeps nothing.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    // The numbers are final: the list goes.
    void Commit() override;
    void Free() override;

    int16_t FindAnObject(int16_t object);
    // The largest start the dialog takes for this drawing.
    int32_t LargestStart();
};
