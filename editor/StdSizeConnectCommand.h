// Joining two symbols by a routed line (801). Undo and redo only switch the
// new connection's visibility, so that the single undo is a toggle; the
// commit removes the line with its ends when it stands undone.
#pragma once

#include <cstdint>

#include "document/ConnectionEnds.h"
#include "framework/Command.h"

class TDocRoot;

class StdSizeConnectCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 801;

    TDocRoot* fRoot = nullptr;
    int16_t fFirst = 0, fSecond = 0;  // the symbols, from and to
    int16_t fDrawing = 0;
    tyConnectSpec fSpec{};            // filled by the routing; connection 0 until made

    // The two symbols as one value, the first in its low half.
    void IStdSizeConnectCommand(TDocRoot* root, int16_t drawing, int32_t symbols);
    // Fails before changing anything when the drawing has no chart window:
    // the line's ends are fitted on the window's graf.
    void DoIt() override;
    // Undo and redo alike.
    void UndoIt() override;
    void Commit() override;
};
