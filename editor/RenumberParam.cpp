#include "editor/RenumberParam.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TObjArray.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/SymbolNumber.h"
#include "framework/Array.h"
#include "framework/Failure.h"

int16_t FindRenumberUndoIndex(VArray* undo, int16_t object) {
    int16_t found = 0;
    ProtectAndPass(
        [&] {
            if (!undo) return;
            const int16_t n = undo->ForEachTil(
                [](void* item, intptr_t key) { return static_cast<RenumberEntry*>(item)->object == key; }, object);
            found = n > 0 ? n : 0;
        },
        [&] { found = 0; });
    return found;
}

bool RenumberOneObject(OMObjectRec* object, renumberParam* p) {
    if (!object || !p) return true;
    if (!ShapeCanBeNumbered(object->shape)) return true;
    const int16_t index = object->index;
    if (p->renumbering && p->append) {
        const int16_t n = p->undo->InsertItem();
        auto* e = static_cast<RenumberEntry*>(p->undo->GetItemPtr(n));
        e->object = index;
        e->oldNumber = GetTheSymbolNumber(object);
        e->newNumber = p->GetNewNum();
        SetTheSymbolNumber(object, static_cast<int16_t>(e->newNumber));
    } else if (p->renumbering) {
        if (const int16_t n = FindRenumberUndoIndex(p->undo, index)) {
            auto* e = static_cast<RenumberEntry*>(p->undo->GetItemPtr(n));
            e->oldNumber = GetTheSymbolNumber(object);
            e->newNumber = p->GetNewNum();
            SetTheSymbolNumber(object, static_cast<int16_t>(e->newNumber));
        }
    } else if (const int16_t n = FindRenumberUndoIndex(p->undo, index)) {
        const auto* e = static_cast<RenumberEntry*>(p->undo->GetItemPtr(n));
        SetTheSymbolNumber(object, static_cast<int16_t>(p->useOld ? e->oldNumber : e->newNumber));
    }
    if (p->root) p->root->InvalidateSymbol(object->drawing, index);
    return true;
}

bool RenumberOneObjectProc(void* object, intptr_t param) {
    return RenumberOneObject(static_cast<OMObjectRec*>(object), reinterpret_cast<renumberParam*>(param));
}

void RestoreRenumbered(TDocRoot* root, int16_t drawing, VArray* undo, bool useOld) {
    if (!root || !undo) return;
    OMDwgRec* d = root->GetDwgPtr(drawing);
    if (!d || !d->objects) return;
    struct Pass {
        TDocRoot* root;
        int16_t drawing;
        TObjArray* objects;
        bool useOld;
    } pass{root, drawing, d->objects, useOld};
    undo->ForEachElement(
        [](void* item, intptr_t data) {
            const auto& e = *static_cast<RenumberEntry*>(item);
            const auto& p = *reinterpret_cast<Pass*>(data);
            SetTheSymbolNumber(p.objects->GetObjectPtr(e.object),
                               static_cast<int16_t>(p.useOld ? e.oldNumber : e.newNumber));
            p.root->InvalidateSymbol(p.drawing, e.object);
        },
        reinterpret_cast<intptr_t>(&pass));
}

int32_t CountNumberable(TDocRoot* root, int16_t drawing) {
    OMDwgRec* d = root ? root->GetDwgPtr(drawing) : nullptr;
    if (!d || !d->objects) return 0;
    int32_t count = 0;
    d->objects->ForEachObject(
        [](void* item, intptr_t data) {
            if (ShapeCanBeNumbered(static_cast<OMObjectRec*>(item)->shape)) ++*reinterpret_cast<int32_t*>(data);
            return true;
        },
        reinterpret_cast<intptr_t>(&count));
    return count;
}
