#include "editor/SelectADrawingCommand.h"

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "editor/OMChartWindow.h"

namespace {
constexpr int32_t kSelectDrawingNumber = 7000;
}  // namespace

void SelectADrawingCommand::ISelectADrawingCommand(TDocRoot* root, int16_t fromDrawing, int16_t toDrawing) {
    ICommand(kSelectDrawingNumber, root ? root->document : nullptr, true, false);
    fRoot = root;
    fFromDrawing = fromDrawing;
    fToDrawing = toDrawing;
}

void SelectADrawingCommand::DoIt() {
    if (!fRoot || !fRoot->drawings || !fRoot->drawings->IsSlotInUse(fToDrawing)) return;
    OMDwgRec* dwg = fRoot->GetDwgPtr(fToDrawing);
    if (!dwg || dwg->free) return;
    OMChartWindow* window = dwg->chartWindow;
    if (!window) window = fRoot->MakeChartWindowFor(fToDrawing);
    if (!window) return;
    window->ShowHide(true);
    window->Select();
}

void SelectADrawingCommand::RedoIt() { DoIt(); }

void SelectADrawingCommand::UndoIt() {
    const int16_t to = fToDrawing;
    fToDrawing = fFromDrawing;
    struct PutBack {
        int16_t& field;
        int16_t value;
        ~PutBack() { field = value; }
    } putBack{fToDrawing, to};
    DoIt();
}
