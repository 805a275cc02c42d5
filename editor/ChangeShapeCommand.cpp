/*
 * Runs a shape change as a bounds change with a list of old shapes beside it. DoIt records those
 * shapes first, then hands over to MoveOrRefuse, which takes its new rectangles from
 * CalculateNewBounds. UpdateDocument serves both directions: fDone chooses between the procedure
 * that changes the shapes and the one that restores them.
 */
#include "editor/ChangeShapeCommand.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/AttributeUndo.h"
#include "editor/MoveCommand.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/Failure.h"

namespace {

// The shape whose rectangle is held square.
constexpr int16_t kShapeSquare = 14;

// Both ends of the special range count. For other shapes CalculateNewBounds leaves each newRect as
// it was.
bool ConstrainsItsRectangle(int16_t shape) {
    return shape == kShapeSquare || (shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial);
}

}  // namespace

bool ChangeShapeCommand::IChangeShapeCommand(int32_t number, VEvtHandler* handler, bool canUndo,
                                             bool causesChange) {
    fChange = &ChangeAttrs;
    fRestore = &PutBackOldAttrs;
    fUndo = NewAttrUndoArray();
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void ChangeShapeCommand::SetBuffers() {
    auto* document = dynamic_cast<OMDocument*>(fHandler);
    FailNIL(document);
    fNewShape = static_cast<uint8_t>(document->GetCurrentTool());
    TDocRoot* root = GetDocRootPtr();
    TObjArray* objects = GetObjectArray();
    FailNIL(objects);
    // With nothing selected fUndo stays empty, and MoveOrRefuse then refuses the command.
    if (root->GetCountOfSymbolsSelected(fDrawing) <= 0) return;
    AttrRecordContext context{kAttrShape, 0, fUndo, fDrawing, root};
    objects->ForEachSelectedObject(&AddSelectedObjectToUndoArray, reinterpret_cast<intptr_t>(&context));
}

void ChangeShapeCommand::CalculateNewBounds() {
    if (ConstrainsItsRectangle(fNewShape)) {
        SymbolManager* manager = LookupSymManager(fNewShape);
        FailNIL(manager);
        // A palette line keeps its shape, so its rectangle is left as it is:
        // squared, it could refuse a change that never touches it.
        for (int16_t n = 1; n <= CountObjects(); ++n) {
            BoundsObjectItem* item = ObjectItem(n);
            if (item->kind == kLineItem) continue;
            manager->ConstrainSymbolSize(fNewShape, item->newRect, nullptr);
        }
    }
    // Comes last, because the new rectangles must be settled before the lines touching them are
    // listed.
    SetupConns();
}

void ChangeShapeCommand::UpdateDocument() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    tyAttributesChangeInfo info{fDrawing, GetObjectArray(), GetConnectArray(), fNewShape, root};
    FailNIL(info.objects);
    // With fDone at 0 this applies fNewShape, otherwise it puts back the recorded shapes. The base
    // call below goes by the same flag, so shapes and rectangles move in the same direction.
    fUndo->ForEachElement(fDone ? fRestore : fChange, reinterpret_cast<intptr_t>(&info));
    BoundsCommand::UpdateDocument();
}

void ChangeShapeCommand::DoIt() {
    SetBuffers();
    MoveOrRefuse(true, "Illegal Move");
}

void ChangeShapeCommand::Commit() { BoundsCommand::Commit(); }

void ChangeShapeCommand::Free() {
    // Freed here and not in Commit, so the recorded shapes last as long as the command does.
    if (fUndo) fUndo->Free();
    fUndo = nullptr;
    BoundsCommand::Free();
}

void DoChangeShapeCommand(OMDocument* document, int16_t drawing) {
    auto* command = new ChangeShapeCommand(drawing);
    if (command->IChangeShapeCommand(kCmdChangeShape, document, true, true))
        gApplication->PostCommand(command);
    else
        command->Free();
}
