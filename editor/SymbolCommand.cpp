#include "editor/SymbolCommand.h"

#include <vector>

#include "document/OMConnectRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/ObjectUtilities.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "text/OMNotecardWindow.h"

namespace {

// The indexes of the records carrying the plane, taken before any of them is
// changed or freed: no record goes while its array is being walked.
std::vector<int16_t> MarkedObjects(OMDwgRec* d, uint16_t plane) {
    std::vector<int16_t> found;
    d->objects->ForEachMarkedObject(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMObjectRec*>(item)->index);
        },
        plane, reinterpret_cast<intptr_t>(&found));
    return found;
}

std::vector<int16_t> MarkedConnections(OMDwgRec* d, uint16_t plane) {
    std::vector<int16_t> found;
    d->connections->ForEachMarkedCon(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMConnectRec*>(item)->index);
        },
        plane, reinterpret_cast<intptr_t>(&found));
    return found;
}

}  // namespace

void SymbolCommand::ISymbolCommand(int32_t number, OMDocument* document, int16_t drawing, bool canUndo,
                                   bool causesChange) {
    ICommand(number, document, canUndo, causesChange);
    fRoot = document ? document->GetDocRoot() : nullptr;
    fDrawing = drawing;
}

OMObjectRec* SymbolCommand::GetObjectPtr(int16_t object) {
    FailNIL(fRoot);
    return fRoot->GetObjectPtr(fDrawing, object);
}

void SymbolCommand::ShowHideSymbol(int16_t object, bool show) {
    fRoot->InvalidateSymbol(fDrawing, object);
    OMObjectRec* obj = GetObjectPtr(object);
    // A hidden symbol's notecard window goes with it, and comes back with it.
    if (OMNotecardWindow* notecard = obj->noteWindow) notecard->ShowHide(show);
    obj = GetObjectPtr(object);
    LookupSymManager(obj)->ShowHide(obj, show);
}

void SymbolCommand::ShowHideMarkedSymsAndCons(uint16_t plane, bool show) {
    FailNIL(fRoot);
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    FailNIL(d);
    SymManContext context(fRoot, fDrawing);
    for (int16_t object : MarkedObjects(d, plane)) ShowHideSymbol(object, show);
    for (int16_t connection : MarkedConnections(d, plane)) {
        if (show)
            ShowCon(fRoot, fDrawing, connection, true);
        else
            HideCon(fRoot, fDrawing, connection, true);
    }
}

void SymbolCommand::DeleteMarkedSymsAndCons(uint16_t plane) {
    FailNIL(fRoot);
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    FailNIL(d);
    SymManContext context(fRoot, fDrawing);
    const std::vector<int16_t> objects = MarkedObjects(d, plane);
    const std::vector<int16_t> connections = MarkedConnections(d, plane);
    for (int16_t object : objects)
        if (GetObjectPtr(object)->shape == kShapeOffPage) Util_Delete1Object(fRoot, fDrawing, object);
    for (int16_t connection : connections) fRoot->RemoveConnection(fDrawing, connection);
    for (int16_t object : objects) {
        OMObjectRec* obj = fRoot->GetObjectPtr(fDrawing, object);
        if (d->objects->IsItemInUse(obj)) Util_Delete1Object(fRoot, fDrawing, object);
    }
}

void SymbolCommand::Completed() {
    if (fCausesChange && fRoot && fDrawing) fRoot->UpdateSelection(fDrawing);
}
