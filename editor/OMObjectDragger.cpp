#include "editor/OMObjectDragger.h"

#include "document/LineAttributes.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/GhostShapes.h"
#include "editor/MoveCommand.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "shell/OMApp.h"

namespace {

constexpr int32_t kCmdDragObjects = 100;
constexpr int32_t kCmdMoveObjects = 805;
constexpr uint16_t kMarkDragged = 2;
constexpr uint32_t kArrowCursor = 0x1C040002;

tagRECT AsRect(const QDRect& r) { return tagRECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void OMObjectDragger::IOMObjectDragger(OMChartWindow* window, int16_t drawing, int16_t object, tagPOINT start) {
    FailNIL(window);
    IOMGraphicTracker(kCmdDragObjects, window->GetOMDocument(), false, false, window, window->fInstance, start);
    OMDocument* document = window->GetOMDocument();
    FailNIL(document);
    fRoot = document->GetDocRoot();
    FailNIL(fRoot);
    fDrawing = drawing;
    fObject = object;
    OMDwgRec* d = fRoot->GetDwgPtr(drawing);
    FailNIL(d);
    FailNIL(d->objects);
    const OMObjectRec* obj = d->objects->GetObjectPtr(object);
    FailNIL(obj);
    const OMObjectRec copy = *obj;
    SymManContext context(fRoot, drawing);
    SymbolManager* manager = LookupSymManager(&copy);
    FailNIL(manager);
    fShape = copy.shape;
    fPenSize = GetThickness(copy.lineAttr);
    const QDRect bounds = manager->GetBoundsRect(&copy);

    // Plane 2 marks what moves: the selection, and the lines between its
    // symbols with their captions.
    fRoot->UnmarkAll(drawing, kMarkDragged);
    fRoot->MarkAllSelected(drawing, kMarkDragged);
    fRoot->MarkInternalLines(drawing, kMarkDragged);

    tagPOINT step{};
    if (GetGridInPixels(fRoot, step)) SetGridding(true, step);

    if (fRoot->GetCountMarked(drawing, kMarkDragged) == 1) {
        InitShapeBounds(AsRect(bounds));
    } else {
        // The frame of everything that moves keeps the whole selection in
        // the drawing, not only the pressed symbol.
        QDRect all{};
        fRoot->FindMarkedBounds(drawing, all, kMarkDragged);
        InitShapeBounds(AsRect(bounds), AsRect(all));
    }
}

void OMObjectDragger::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) {
    OMShapeDragger::TrackMouse(phase, anchor, previous, next, moved);
    if (!fViewInst) return;
    if (phase == kTrackBegin)
        UINSTSETATTR(gClient, fViewInst, uattr::Cursor, &VLT_CURSOR_MOVE_SYM, sizeof(uint32_t));
    else if (phase == kTrackEnd)
        UINSTSETATTR(gClient, fViewInst, uattr::Cursor, &kArrowCursor, sizeof(uint32_t));
}

VCommand* OMObjectDragger::GetPostableCommand() {
    // The shape follows the mouse even inside the first few pixels; a press
    // that never left them is a click, and moves nothing.
    tagPOINT delta{};
    if (!fMoved || !GetShapeDragAmount(delta)) return nullptr;
    auto* move = new MoveCommand(fDrawing);
    bool made = false;
    Protect([&] { made = move->IMoveCommand(kCmdMoveObjects, fHandler, true, true, QDPoint{delta.y, delta.x}); },
            [](TryHandler& h) { h.propagate = false; });
    if (!made) {
        move->Free();
        return nullptr;
    }
    return move;
}

void OMObjectDragger::DrawShapeFeedback(const tagRECT& rect, bool, bool) {
    if (!fMoved) return;
    VDrawInfo info;
    const UId port = StartDrawing(0, &info);
    if (!port) return;
    ProtectAndPass(
        [&] {
            SetGrayFrameAttrs(port, fPenSize);
            const OMObjectRec obj = *fRoot->GetDwgPtr(fDrawing)->objects->GetObjectPtr(fObject);
            DrawGhostShape(fShape, QDRect{rect.top, rect.left, rect.bottom, rect.right}, port, fRoot, fDrawing, &obj);
            UGrafPen pen{};
            pen.mode = ugrafmode::NotXor;
            pen.width = 1;
            UGRAFSETATTRS(gClient, port, 0, ugrafattr::Pen, 0x24, &pen);
            if (fFramePresent) {
                const URect f{static_cast<int16_t>(rect.left + fFrameLeft), static_cast<int16_t>(rect.top + fFrameTop),
                              static_cast<int16_t>(rect.left + fFrameRight),
                              static_cast<int16_t>(rect.top + fFrameBottom)};
                UGRAFDRAWRECT(gClient, port, &f, uverb::Frame);
            }
        },
        [&] { StopDrawing(port, &info); });
    StopDrawing(port, &info);
}

UId OMObjectDragger::StartDrawing(int16_t flag, void* info) {
    const UId port = OMShapeDragger::StartDrawing(flag, info);
    if (port) {
        GetSymManDocRoot(fSavedRoot, fSavedDrawing);
        SetSymManDocRoot(fRoot, fDrawing);
    }
    return port;
}

void OMObjectDragger::StopDrawing(UId port, void* info) {
    if (port) SetSymManDocRoot(fSavedRoot, fSavedDrawing);
    OMShapeDragger::StopDrawing(port, info);
}
