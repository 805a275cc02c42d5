#include "editor/ResizeOneCommand.h"

#include "document/DrawingSize.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Failure.h"

bool ResizeOneCommand::IResizeOneCommand(int32_t number, VEvtHandler* handler, bool, bool causesChange,
                                         int16_t object, const QDRect* requested) {
    ICommand(number, handler, true, causesChange);
    fObject = object;
    fHasRequest = requested != nullptr;
    if (requested) fRequested = *requested;
    return true;
}

void ResizeOneCommand::CalculateNewBounds() {
    if (CountObjects() > 0) ObjectItem(1)->newRect = fNewRect;
    SetupConns();
}

void ResizeOneCommand::DoIt() {
    TObjArray* objects = GetObjectArray();
    if (!objects) {
        Refuse();
        return;
    }
    TDocRoot* root = GetDocRootPtr();
    const OMObjectRec* obj = objects->GetObjectPtr(fObject);
    FailNIL(obj);
    const int16_t shape = obj->shape;
    if (fHasRequest)
        fNewRect = fRequested;
    else
        GetDestRect(obj, fNewRect);
    SymbolManager* manager = LookupSymManager(shape);
    FailNIL(manager);
    manager->ConstrainSymbolSize(shape, fNewRect, nullptr);
    Dwg_CheckRectBoundsOnDrawing(root, fDrawing, fNewRect, true);
    MakeObjectList();
    root->UnmarkAll(fDrawing, kMarkBoundsObject);
    objects = GetObjectArray();
    objects->MarkItem(objects->GetObjectPtr(fObject), kMarkBoundsObject);
    const OMObjectRec copy = *objects->GetObjectPtr(fObject);
    if (copy.shape == 3)
        AddLineObject(&copy);
    else
        AddRectObject(&copy);
    CalculateNewBounds();
    ApplyOrPutBack();
}
