// Adds to the selection every shown symbol wholly inside a rectangle, then
// every shown line running between selected symbols, drawing their handles
// at once. Command 800: it cannot be undone and changes nothing stored.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "framework/Points.h"

class TDocRoot;
class VView;

class MarqueeCommand : public VCommand {
public:
    tagRECT fRect{};            // canvas coordinates
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    VView* fView = nullptr;

    void IMarqueeCommand(VEvtHandler* context, int16_t drawing, TDocRoot* root, const tagRECT& rect, VView* view);
    void DoIt() override;
};
