#include "document/ShapePredicates.h"

namespace {
bool isSpecial(int16_t shape) { return shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial; }
}  // namespace

bool IsLine(int16_t shape) { return shape == kShapePaletteLine; }

bool ShapeCanHaveText(int16_t shape) {
    return shape != kShapePaletteLine && shape != kShapePicture && !isSpecial(shape);
}

bool ShapeCanHaveLowerLevel(int16_t shape) {
    return shape != kShapeCaption && shape != kShapePaletteLine && shape != kShapeOffPage;
}

bool ShapeCanHaveNotecard(int16_t shape) { return ShapeCanBeNumbered(shape); }

bool ShapeIsIcon(int16_t shape) { return shape >= kShapeFirstIcon && shape <= kShapeLastIcon; }

bool ShapeCanBeChangedTo(int16_t from, int16_t to) {
    if (isSpecial(from) || isSpecial(to)) return isSpecial(from) && isSpecial(to);
    const auto fixedShape = [](int16_t shape) {
        switch (shape) {
            case 0:  // the pointer
            case 1:  // the connecting-line tool
            case kShapeCaption:
            case kShapePaletteLine:
            case kShapePolygon:
            case kShapeOffPage:
            case kShapePicture:
                return true;
            default:
                return false;
        }
    };
    return !fixedShape(from) && !fixedShape(to);
}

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
