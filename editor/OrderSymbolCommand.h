// Moving one symbol in its drawing's z-order (707 Bring To Front, 708 Send
// To Back, 709 Bring Forward, 710 Send Behind). Undo links it back right
// after its former predecessor.
//
// The z-order is kept in the document's file, so ordering counts as a change
// of the document: closing afterwards asks whether to save it.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;

class OrderSymbolCommand : public VCommand {
public:
    static constexpr int32_t kToFront = 707, kToBack = 708, kForward = 709, kBehind = 710;
    static constexpr int32_t kOrderError = 1001;

    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fPrevious = -1;  // the former predecessor; -1 when it was at the back
    int16_t fObject = 0;

    // Fails (1001, 2) without the drawing and (1001, 1) without the object.
    void IOrderSymbolCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object);
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;
};
