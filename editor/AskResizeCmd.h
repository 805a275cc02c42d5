// Offering to grow a symbol whose edited text no longer fits: asks the user
// first (unless told not to, as for a free text) and then posts the undoable
// resize of that one symbol. The question itself changes nothing and is not
// undoable, so posting it keeps the document's last command.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class AskResizeCmd : public VCommand {
public:
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fObject = 0;
    QDRect fNewBounds{};
    uint8_t fAsk = 1;

    void IAskResizeCmd(TDocRoot* root, int16_t drawing, int16_t object, const QDRect& newBounds, bool ask);
    // "Don't Resize" leaves the symbol as it is; "Resize" posts the resize to
    // the new bounds, which that command keeps a copy of.
    void DoIt() override;
};
