#include "editor/BoundText.h"

#include "document/OMDwgRec.h"
#include "document/OMShortRec.h"
#include "document/TDocRoot.h"
#include "document/TShortArray.h"
#include "framework/Failure.h"

namespace {

bool NamesCaption(void* item, intptr_t object) {
    return static_cast<const OMShortRec*>(item)->boundText == static_cast<int16_t>(object);
}

}  // namespace

bool IsBoundToAnything(TDocRoot* root, int16_t drawing, int16_t object) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    if (!d->ends || object == 0) return false;
    return d->ends->ForEachTil(&NamesCaption, object) >= 0;
}
