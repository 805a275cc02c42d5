#include "editor/ArrowDirection.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TLineArray.h"
#include "framework/Failure.h"

int32_t ArrowDirection(int32_t startFlag, int32_t endFlag) {
    if (startFlag && endFlag) return kArrowBoth;
    if (startFlag) return kArrowLeft;
    if (endFlag) return kArrowRight;
    return kArrowNone;
}

int32_t ObjArrowDirection(OMDwgRec* drawing, const OMObjectRec* object) {
    if (!object || object->shape != kShapePaletteLine) return kArrowNone;
    const bool atFirst = object->arrowAtFirst != 0, atLast = object->arrowAtLast != 0;
    if (atFirst == atLast) return atFirst ? kArrowBoth : kArrowNone;
    FailNIL(drawing);
    FailNIL(drawing->vertices);
    const OMLineRec* first = drawing->vertices->GetLinePtr(object->firstVertex);
    const QDPoint a = first->point;
    const QDPoint b = drawing->vertices->GetLinePtr(first->next)->point;
    const bool firstIsLeft = a.h < b.h || (a.h == b.h && a.v < b.v);
    const bool leftFlag = firstIsLeft ? atFirst : atLast;
    return leftFlag ? kArrowLeft : kArrowRight;
}
