#include "editor/SymbolTextRecord.h"

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "framework/Failure.h"
#include "text/VarText.h"

void GetDestRect(const OMObjectRec* obj, QDRect& out) {
    out = QDRect{0, 0, 0, 0};
    if (!ShapeCanHaveText(obj->shape) || !obj->text) return;
    VVarText vt(obj->text);
    const newShortMTERec* layout = vt.GetMTERec(1);
    FailNIL(layout);
    out = layout->destRect;
}

void SetDestRect(OMObjectRec* obj, const QDRect& r) {
    if (!ShapeCanHaveText(obj->shape) || !obj->text) return;
    VVarText vt(obj->text);
    newShortMTERec* layout = vt.GetMTERec(1);
    FailNIL(layout);
    layout->destRect = r;
}
