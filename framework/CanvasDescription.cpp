#include "framework/CanvasDescription.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/View.h"
#include "platform/toolkit/Instances.h"

namespace {
constexpr uint32_t kMarginBits =
    ucanvas::MarginLeft | ucanvas::MarginTop | ucanvas::MarginRight | ucanvas::MarginBottom;
}

VCanvasDescription::VCanvasDescription() {
    fCanvas.hScale = 0x10000;
    fCanvas.vScale = 0x10000;
}

bool VCanvasDescription::ICanvasDescription(bool firstOption, bool secondOption, uint32_t flags) {
    if (firstOption) fCanvas.flags |= ucanvas::HScrollBar;
    if (secondOption) fCanvas.flags |= ucanvas::VScrollBar | ucanvas::KeepInExtent;
    fCanvas.flags |= flags | ucanvas::On;
    return true;
}

bool VCanvasDescription::ICanvasDescription(const tagRECT& margins, bool firstOption, bool secondOption,
                                            uint32_t flags) {
    fCanvas.marginLeft = margins.left;
    fCanvas.marginTop = margins.top;
    fCanvas.marginRight = margins.right;
    fCanvas.marginBottom = margins.bottom;
    SetMarginBits();
    return ICanvasDescription(firstOption, secondOption, flags);
}

void VCanvasDescription::SetMarginBits() {
    fCanvas.flags &= ~kMarginBits;
    if (fCanvas.marginLeft) fCanvas.flags |= ucanvas::MarginLeft;
    if (fCanvas.marginTop) fCanvas.flags |= ucanvas::MarginTop;
    if (fCanvas.marginRight) fCanvas.flags |= ucanvas::MarginRight;
    if (fCanvas.marginBottom) fCanvas.flags |= ucanvas::MarginBottom;
}

void VCanvasDescription::ReadBack() {
    if (!fView) return;
    UCanvasRec current{};
    if (UINSTGETATTR(gClient, fView->GetInst(), uattr::Canvas, &current, sizeof current)) fCanvas = current;
}

void VCanvasDescription::SetMargins(const tagRECT& margins) {
    ReadBack();
    fCanvas.marginLeft = margins.left;
    fCanvas.marginTop = margins.top;
    fCanvas.marginRight = margins.right;
    fCanvas.marginBottom = margins.bottom;
    SetMarginBits();
    ResetCanvas();
}

void VCanvasDescription::SetExtent(int32_t x, int32_t y) {
    ReadBack();
    fCanvas.extentX = x;
    fCanvas.extentY = y;
    ResetCanvas();
}

void VCanvasDescription::SetOrigin(int32_t x, int32_t y) {
    ReadBack();
    fCanvas.originX = x;
    fCanvas.originY = y;
    ResetCanvas();
}

void VCanvasDescription::SetScales(UFixed h, UFixed v) {
    ReadBack();
    fCanvas.hScale = h;
    fCanvas.vScale = v;
    fCanvas.originX = 0;
    fCanvas.originY = 0;
    ResetCanvas();
}

void VCanvasDescription::SetIncrementAmts(int32_t x, int32_t y) {
    ReadBack();
    fCanvas.incX = x;
    fCanvas.incY = y;
    ResetCanvas();
}

void VCanvasDescription::SetJumpAmts(int32_t x, int32_t y) {
    ReadBack();
    fCanvas.jumpX = x;
    fCanvas.jumpY = y;
    ResetCanvas();
}

void VCanvasDescription::ResetCanvas() {
    if (!fView) return;
    Protect(
        [&] {
            const UId inst = fView->GetInst();
            FailID(inst);
            UINSTSETATTR(gClient, inst, uattr::Canvas, &fCanvas, sizeof fCanvas);
            FailUCS();
        },
        [](TryHandler& h) { h.propagate = false; });
}
