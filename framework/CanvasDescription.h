// A scrollable canvas larger than its view: margins, extent, origin, scales
// and scroll amounts. The toolkit scrolls and scales drawing by it. While it
// is attached to a view, every change is read back from and written to the
// view's instance, so that the toolkit's current scroll position is kept.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Points.h"
#include "platform/toolkit/Windows.h"

class VView;

class VCanvasDescription : public VObject {
public:
    UCanvasRec fCanvas{};
    VView* fView = nullptr;  // attached to, null when detached

    VCanvasDescription();

    // The first option adds a horizontal scroll bar, the second a vertical
    // one kept within the extent; flags are added to those.
    bool ICanvasDescription(bool firstOption, bool secondOption, uint32_t flags);
    bool ICanvasDescription(const tagRECT& margins, bool firstOption, bool secondOption, uint32_t flags);

    void SetMargins(const tagRECT& margins);
    void SetExtent(int32_t x, int32_t y);
    void SetOrigin(int32_t x, int32_t y);
    // Also scrolls back to the origin (0, 0).
    void SetScales(UFixed h, UFixed v);
    void SetIncrementAmts(int32_t x, int32_t y);
    void SetJumpAmts(int32_t x, int32_t y);
    // Writes the record to the view's instance; a failure leaves the toolkit
    // with the canvas it had and is reported nowhere.
    void ResetCanvas();

private:
    void ReadBack();
    void SetMarginBits();
};
