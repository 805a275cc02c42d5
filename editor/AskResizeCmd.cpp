#include "editor/AskResizeCmd.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/ResizeOneCommand.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "text/SymbolTextPlacement.h"

namespace {
constexpr int32_t kResizeNumber = 1;
}  // namespace

void AskResizeCmd::IAskResizeCmd(TDocRoot* root, int16_t drawing, int16_t object, const QDRect& newBounds,
                                 bool ask) {
    ICommand(0, root ? root->document : nullptr, false, false);
    fRoot = root;
    fDrawing = drawing;
    fObject = object;
    fNewBounds = newBounds;
    fAsk = ask ? 1 : 0;
}

void AskResizeCmd::DoIt() {
    FailNIL(fRoot);
    if (fAsk && !SE_GetResizeDialog()) return;
    auto* resize = new ResizeOneCommand(fDrawing);
    resize->IResizeOneCommand(kResizeNumber, fRoot->document, true, true, fObject, &fNewBounds);
    gApplication->PostCommand(resize);
}
