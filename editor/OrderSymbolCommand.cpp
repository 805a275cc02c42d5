#include "editor/OrderSymbolCommand.h"

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "framework/Failure.h"

namespace {
constexpr int16_t kAtHead = -1, kAtTail = -2;

bool InArray(VArray* array, int16_t index) {
    return array && index >= array->GetLowBound() && index < array->GetHighBound() &&
           array->IsItemInUse(array->GetItemPtr(index));
}
}  // namespace

void OrderSymbolCommand::IOrderSymbolCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object) {
    ICommand(number, root ? root->document : nullptr, true, true);
    fRoot = root;
    fDrawing = drawing;
    fObject = object;
    if (!root || !InArray(root->drawings, drawing)) Failure(kOrderError, 2);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    if (!InArray(d->objects, object)) Failure(kOrderError, 1);
    const int16_t prev = d->objects->GetObjectPtr(object)->prev;
    fPrevious = prev != 0 ? prev : kAtHead;
}

void OrderSymbolCommand::DoIt() {
    if (fObject == 0 || !fRoot || fDrawing == 0) Failure(kOrderError, 5);
    TObjArray* objects = fRoot->GetDwgPtr(fDrawing)->objects;
    const OMObjectRec* o = objects->GetObjectPtr(fObject);
    int16_t position = 0;
    switch (fNumber) {
    case kToFront: position = kAtTail; break;
    case kToBack: position = kAtHead; break;
    case kForward: position = o->next != 0 ? o->next : kAtTail; break;
    case kBehind:
        if (o->prev != 0) {
            if (!InArray(objects, o->prev)) Failure(kOrderError, 4);
            const int16_t before = objects->GetObjectPtr(o->prev)->prev;
            position = before != 0 ? before : kAtHead;
        } else {
            position = kAtHead;
        }
        break;
    default: Failure(kOrderError, 3);
    }
    objects->UnlinkObject(fObject);
    objects->LinkObject(fObject, position);
    fRoot->InvalidateSymbol(fDrawing, fObject);
}

void OrderSymbolCommand::RedoIt() { DoIt(); }

void OrderSymbolCommand::UndoIt() {
    TObjArray* objects = fRoot->GetDwgPtr(fDrawing)->objects;
    objects->UnlinkObject(fObject);
    objects->LinkObject(fObject, fPrevious);
    fRoot->InvalidateSymbol(fDrawing, fObject);
}
