#include "editor/CreateSymCmd.h"

#include <algorithm>

#include "document/MarkPlanes.h"
#include "document/OMDwgRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "editor/ObjectUtilities.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

namespace {
// The symbol fell wholly outside the drawing: nothing is made, nothing said.
constexpr int16_t kOffTheDrawing = 2;
constexpr int32_t kPasteNumber = 347;
}  // namespace

void CreateSymCmd::ICreateSymCmd(int32_t number, OMDocument* document, int16_t drawing, int16_t shape,
                                 const QDRect& r, uint8_t openText) {
    ISymbolCommand(number, document, drawing, false, true);
    fShape = shape;
    fRect = r;
    fOpenText = openText;
    fLine = IsLine(shape) ? 1 : 0;
}

int16_t CreateSymCmd::Create1Symbol(const QDRect& given) {
    QDRect r = given;
    LookupSymManager(fShape)->ConstrainSymbolSize(fShape, r, nullptr);
    if (!fLine) {
        OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
        FailNIL(d);
        const QDRect drawing{0, 0, d->drawingHeight, d->drawingWidth};
        if (!imgDoSect(r, drawing)) Failure(kOffTheDrawing, 0);
        // Pushed back in without resizing: first from the right and bottom,
        // then from the left and top, so a symbol larger than the drawing
        // keeps its top left corner on it.
        const int32_t overRight = std::max<int32_t>(0, int32_t{r.right} - drawing.right);
        const int32_t overBottom = std::max<int32_t>(0, int32_t{r.bottom} - drawing.bottom);
        imgOffsetRect(r, static_cast<int16_t>(-overRight), static_cast<int16_t>(-overBottom));
        const int32_t overLeft = std::max<int32_t>(0, int32_t{drawing.left} - r.left);
        const int32_t overTop = std::max<int32_t>(0, int32_t{drawing.top} - r.top);
        imgOffsetRect(r, static_cast<int16_t>(overLeft), static_cast<int16_t>(overTop));
    }
    return Util_Create1Object(fRoot, fDrawing, fShape, fLine != 0, r);
}

void CreateSymCmd::DoIt() {
    FailNIL(fRoot);
    Protect(
        [&] {
            SymManContext context(fRoot, fDrawing);
            fRoot->UnmarkAll(fDrawing, kMarkNewObject);
            fCreated = Create1Symbol(fRect);
            fRoot->InvalidateSymbol(fDrawing, fCreated);
            fRoot->UpdateSelection(fDrawing);
            OpenTextOfNewSymbol();
        },
        [](TryHandler& h) {
            if (gLastError == kOffTheDrawing) h.propagate = false;
        });
}

void CreateSymCmd::OpenTextOfNewSymbol() {
    // Pasted text fills its new symbol itself.
    if (!ShapeCanHaveText(fShape) || fNumber == kPasteNumber) return;
    OMChartWindow* window = fRoot->GetDwgPtr(fDrawing)->chartWindow;
    if (!window) return;
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    if (!graf) return;
    ProtectAndPass([&] { window->OpenEditing(fCreated, graf, false, fOpenText != 0); },
                   [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
}
