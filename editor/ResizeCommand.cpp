#include "editor/ResizeCommand.h"

#include <cmath>

#include "document/OMObjectRec.h"
#include "document/TObjArray.h"
#include "editor/MoveCommand.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"

namespace {

constexpr int16_t kShapeText = 2, kShapePaletteLine = 3;

int16_t Trunc(double value) { return static_cast<int16_t>(std::trunc(value)); }

// One axis of a symbol resized in proportion: lo and hi its two sides, size
// the new extent, fixed 0 when the low side stays, flipped when the drag
// went past the fixed side.
void ScaleAxis(int16_t& lo, int16_t& hi, double size, uint8_t fixed, uint8_t flipped, int16_t pen) {
    const int16_t a = lo, b = hi;
    if (fixed == 0 && !flipped) {
        hi = Trunc(a + size);
    } else if (fixed == 0) {
        lo = Trunc(a - size);
        hi = static_cast<int16_t>(a + pen);
    } else if (!flipped) {
        lo = Trunc(b - size);
    } else {
        lo = static_cast<int16_t>(b - pen);
        hi = Trunc(b + size);
    }
}

}  // namespace

bool ShapeShouldBeResized(int16_t shape) { return shape != kShapeText && !(shape >= 101 && shape <= 124); }

void KeepMinimumSize(int16_t shape, QDRect& r) {
    SymbolManager* manager = LookupSymManager(shape);
    FailNIL(manager);
    QDPoint minimum{};
    manager->GetMinSymbolSize(shape, minimum);
    if (r.right - r.left < minimum.h) r.right = static_cast<int16_t>(r.left + minimum.h);
    if (r.bottom - r.top < minimum.v) r.bottom = static_cast<int16_t>(r.top + minimum.v);
}

bool ResizeCommand::IResizeCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                                   const tyResizeStruct& resize) {
    fResize = resize;
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void ResizeCommand::CalculateNewBounds() {
    TObjArray* objects = GetObjectArray();
    FailNIL(objects);
    const OMObjectRec* tracked = objects->GetObjectPtr(fResize.object);
    FailNIL(tracked);
    const int16_t t = tracked->shape;
    const QDRect tOld = fResize.oldRect;
    // A proportion of an old size of 0 has nothing to scale: the factor is 1.
    const double fw = fResize.oldWidth == 0 ? 1.0 : double(fResize.newWidth) / fResize.oldWidth;
    const double fh = fResize.oldHeight == 0 ? 1.0 : double(fResize.newHeight) / fResize.oldHeight;
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        const int16_t s = objects->GetObjectPtr(item->object)->shape;
        const bool isTracked = item->object == fResize.object;
        if (!ShapeShouldBeResized(s)) {
            item->newRect = isTracked ? fResize.newRect : item->oldRect;
        } else if (!ShapeShouldBeResized(t)) {
            item->newRect = item->oldRect;
        } else if (isTracked) {
            item->newRect = fResize.newRect;
            item->oldStart = fResize.oldStart;
            item->oldEnd = fResize.oldEnd;
            item->newStart = fResize.newStart;
            item->newEnd = fResize.newEnd;
            KeepMinimumSize(s, item->newRect);
        } else if (s != kShapePaletteLine && t != kShapePaletteLine) {
            QDRect r = item->oldRect;
            const int16_t width = static_cast<int16_t>(r.right - r.left), height = static_cast<int16_t>(r.bottom - r.top);
            const double W = (tOld.right - tOld.left) == width ? double(fResize.newWidth) : width * fw;
            const double H = (tOld.bottom - tOld.top) == height ? double(fResize.newHeight) : height * fh;
            const int16_t pen = fResize.penSize;
            ScaleAxis(r.top, r.bottom, H, fResize.fixedV, fResize.flippedV, pen);
            ScaleAxis(r.left, r.right, W, fResize.fixedH, fResize.flippedH, pen);
            KeepMinimumSize(s, r);
            item->newRect = r;
        } else {
            item->newRect = item->oldRect;
        }
        SymbolManager* manager = LookupSymManager(s);
        FailNIL(manager);
        manager->ConstrainSymbolSize(s, item->newRect, nullptr);
    }
    SetupConns();
}

void ResizeCommand::DoIt() {
    MoveOrRefuse(false, "Illegal Resize");
}
