/*
 * Narrows a drawing's selection to one notecard symbol, passing the result through the 16-bit
 * index behind data. A null root, drawing or object list gives 0.
 */
#include "text/NotecardSelection.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"

bool GetOneSelectedNoteCardObjectInde(void* object, intptr_t data) {
    auto* found = reinterpret_cast<int16_t*>(data);
    const auto* obj = static_cast<const OMObjectRec*>(object);
    if (*found != 0) {
        // A selected object after the one with the notecard: no single
        // symbol to act on.
        *found = 0;
        return false;
    }
    if (!ShapeCanHaveNotecard(obj->shape) || !obj->text || obj->dataSize == 0) return false;
    const QDRect& n = obj->noteRect;
    // A record with a cleared rectangle, as NotecardDeleteCommand leaves it, counts as no
    // notecard, and the walk goes on to the next selected object.
    if (n.top == 0 && n.left == 0 && n.bottom == 0 && n.right == 0) return true;
    *found = obj->index;
    return true;
}

int16_t FindSelectedNotecardObject(TDocRoot* root, int16_t drawing) {
    if (!root) return 0;
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    if (!dwg || !dwg->objects) return 0;
    int16_t found = 0;
    dwg->objects->ForEachSelectedObject(GetOneSelectedNoteCardObjectInde, reinterpret_cast<intptr_t>(&found));
    return found;
}
