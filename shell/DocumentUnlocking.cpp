#include "shell/DocumentUnlocking.h"

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/List.h"

namespace {

void UnlockIfLocked(VArray* array) {
    if (array && array->IsLocked()) array->PhysUnlockItems();
}

}  // namespace

void UnlockDocument(VDocument* document) {
    auto* chart = dynamic_cast<OMDocument*>(document);
    TDocRoot* root = chart ? chart->GetDocRoot() : nullptr;
    TDwgArray* drawings = root ? root->drawings : nullptr;
    if (!drawings || !drawings->IsLocked()) return;
    drawings->ForEachSlot(
        [](void* item, intptr_t) {
            auto* dwg = static_cast<OMDwgRec*>(item);
            if (dwg->index == 1) return;
            UnlockIfLocked(dwg->objects);
            UnlockIfLocked(dwg->ends);
            UnlockIfLocked(dwg->connections);
            UnlockIfLocked(dwg->vertices);
        },
        0);
    drawings->PhysUnlockItems();
}

bool UnlockAllDocuments() {
    VList* documents = gApplication ? gApplication->fDocuments : nullptr;
    if (!documents || documents->Size() == 0) return false;
    bool finished = false;
    Protect(
        [&] {
            for (int16_t i = 1; i <= documents->Size(); ++i) UnlockDocument(dynamic_cast<VDocument*>(documents->At(i)));
            finished = true;
        },
        // The main loop's tail has no one to pass a failure to: the walk
        // ends and says so.
        [](TryHandler& h) { h.propagate = false; });
    return finished;
}
