#include "document/ShapePredicates.h"

namespace {
bool isSpecial(int16_t shape) { return shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial; }
}  // namespace

bool ShapeCanBeNumbered(int16_t shape) {
    switch (shape) {
        case kShapeCaption:
        case kShapePaletteLine:
        case kShapeOffPage:
        case kShapePicture:
            return false;
        default:
            return !isSpecial(shape);
    }
}

bool ShapeIsCustomSym(int16_t shape) {
    return shape >= kShapeFirstCustom && shape <= kShapeLastCustom;
}

bool ShapeOwnsNoData(int16_t shape) { return shape == kShapePaletteLine || isSpecial(shape); }
