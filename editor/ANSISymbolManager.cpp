#include "editor/ANSISymbolManager.h"

#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "editor/ShapePainters.h"
#include "framework/Failure.h"
#include "imaging/DocumentColours.h"
#include "imaging/imgPortUCS.h"

namespace {

constexpr uint8_t kNoPattern = 1;
constexpr uint8_t kSolidPattern = 12;

// The colour a solid fill shows as on a device without colour.
uint32_t MonochromeFill(uint32_t colour) {
    switch (static_cast<int16_t>(colour & 0xFFFF)) {
        case kVLTBlack:
        case kVLTRed:
        case kVLTGreen:
        case kVLTBlue:
        case kVLTMagenta:
            return kVLTBlack;
        default:
            return kVLTWhite;
    }
}

}  // namespace

int32_t ANSISymbolManager::GetClassID() const { return 4131; }
const char* ANSISymbolManager::GetClassName() const { return "ANSISymbolManager"; }

bool ANSISymbolManager::CanConnectAnywhere(const OMObjectRec* obj) { return obj->shape != 8; }

void ANSISymbolManager::Draw(const OMObjectRec* obj, bool shadowOnly) {
    if (!imgRectIsVisible(obj->bounds)) return;
    bool shadow = false, number = false;
    if (fDocRoot) {
        OMDefaultRec* defaults = fDocRoot->LockDefaults();
        FailNIL(defaults);
        shadow = defaults->shadowAll != 0;
        number = HasSymNum(obj) && defaults->showNumbers != 0;
        fDocRoot->UnlockDefaults();
    }
    tagRECT frame{};
    if (iPort) iPort->GetPhysFrame(frame);

    if (shadow) {
        gIsShadowing = true;
        struct ShadowPass {
            ~ShadowPass() { gIsShadowing = false; }
        } endShadow;
        DrawSymbol(*obj, frame, kDrawShadow);
    }
    if (shadowOnly) return;

    // The fill pass draws no outline; on a device without colour a solid fill
    // keeps dark colours black and light ones white, rather than leaving them
    // to the device's own conversion.
    OMObjectRec fill = *obj;
    fill.penPattern = kNoPattern;
    if (!imgCurrentPortHasColor() && fill.fillPattern == kSolidPattern) fill.fillColor = MonochromeFill(fill.fillColor);
    DrawSymbol(fill, frame, kDrawPaint);

    if (number) DrawSymbolNumber(obj);
    DrawText(obj);
    DrawSymbol(*obj, frame, kDrawFrame);
}
