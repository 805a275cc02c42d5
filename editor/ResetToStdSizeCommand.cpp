#include "editor/ResetToStdSizeCommand.h"

#include <algorithm>

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/Failure.h"

namespace {
constexpr int16_t kShapeOffPage = 19, kOffPageSize = 32;
}  // namespace

bool ShapeCanBeResetToStdSize(int16_t shape) { return shape != 2 && shape != 3 && !(shape >= 101 && shape <= 124); }

bool ResetToStdSizeCommand::IResetToStdSizeCommand(int32_t number, VEvtHandler* handler, bool canUndo,
                                                   bool causesChange) {
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void ResetToStdSizeCommand::CalculateNewBounds() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    const OMDefaultRec* defaults = root->LockDefaults();
    FailNIL(defaults);
    const int16_t stdWidth = defaults->stdWidth, stdHeight = defaults->stdHeight;
    root->UnlockDefaults();
    TObjArray* objects = GetObjectArray();
    FailNIL(objects);
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        const OMObjectRec* obj = objects->GetObjectPtr(item->object);
        const int16_t shape = obj->shape;
        SymbolManager* manager = LookupSymManager(shape);
        FailNIL(manager);
        QDPoint minimum{};
        manager->GetMinSymbolSize(shape, minimum);
        const int16_t w = std::max(stdWidth, minimum.h), h = std::max(stdHeight, minimum.v);
        QDRect r = obj->bounds;
        if (ShapeCanBeResetToStdSize(shape)) {
            r.right = static_cast<int16_t>(r.left + w);
            r.bottom = static_cast<int16_t>(r.top + h);
        }
        if (shape == kShapeOffPage) {
            r.right = static_cast<int16_t>(r.left + kOffPageSize);
            r.bottom = static_cast<int16_t>(r.top + kOffPageSize);
        }
        manager->ConstrainSymbolSize(shape, r, obj);
        item->newRect = r;
    }
    SetupConns();
}

void DoResetToStdSizeCommand(OMDocument* document, int16_t drawing) {
    auto* command = new ResetToStdSizeCommand(drawing);
    if (command->IResetToStdSizeCommand(684, document, true, true))
        gApplication->PostCommand(command);
    else
        command->Free();
}
