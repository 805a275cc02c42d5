// Bringing the window of a drawing to the front, making it when the drawing
// has none. Undoable, with undo bringing back the window of the drawing the
// command came from; it changes nothing in the document.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;

class SelectADrawingCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fFromDrawing = 0;
    int16_t fToDrawing = 0;

    void ISelectADrawingCommand(TDocRoot* root, int16_t fromDrawing, int16_t toDrawing);
    // A drawing number that names no drawing in use does nothing.
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;
};
