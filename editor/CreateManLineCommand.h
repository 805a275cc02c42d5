// Making the connection a manual line was drawn as (809): through the points
// fixed by its releases, from the symbol it began on to the one it ended on,
// both ends fitted on the symbols' outlines. Undo hides the new line, redo
// shows it; the commit removes it when the command stands undone.
#pragma once

#include <cstdint>

#include "document/ConnectionEnds.h"
#include "framework/Command.h"

class TDocRoot;
class VListArray;

class CreateManLineCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 809;

    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    VListArray* fPoints = nullptr;  // taken over from the tracker; owned
    int16_t fStartSymbol = 0, fEndSymbol = 0;
    tyConnectSpec fSpec{};          // connection 0 until made

    // The point list belongs to the command from here on, also when this
    // fails.
    void ICreateManLineCommand(TDocRoot* root, int16_t drawing, VListArray* points, int16_t startSymbol,
                               int16_t endSymbol, VEvtHandler* context);
    void Free() override;

    // A point block that cannot be had raises the memory failure before
    // anything changes, so that the command is not kept nor counted.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;
};
