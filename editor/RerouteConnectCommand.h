// Replacing one connection by a newly routed one between the same symbols
// (801). The old line is only hidden, so undo and redo switch which of the
// two is shown; the commit removes whichever is hidden then.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;

class RerouteConnectCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 801;

    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fPathType = 0;     // handed on to the routing
    int16_t fOld = 0;          // the connection rerouted
    int16_t fNew = 0;          // its replacement, 0 until routed

    void IRerouteConnectCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t pathType);
    // When no replacement can be routed the old line is shown again and the
    // failure goes on.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

private:
    // Shows one of the two and hides the other, which gives its selected
    // state to the one shown first.
    void Swap(int16_t shown, int16_t hidden);
};
