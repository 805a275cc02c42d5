// The object sizer: a symbol resized by a handle, or a new one drawn out.
//
// The minimum size holds only once the pointer is away from the press: in
// the begin phase the anchor is still being settled, and a press that has
// not left the first few pixels (or, creating, is back on the press point)
// is a click. Holding it there would move the anchor, turn a shaky click
// into a drag, and make a text click's box 25 by 25 instead of 200 by 16.
//
// The constrain flag is set whatever the grid and the handle offset, so the
// minimum holds without a grid and when the press was on the corner itself.
//
// A resize whose rectangle (or whose line's ends) ended where it began posts
// nothing, as a move by nothing does; and an edge drags on one axis only, so
// only that axis can be turned over, wherever the mouse went on the other.
#include "editor/OMObjectSizer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/LineAttributes.h"
#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/CreateSymCmd.h"
#include "editor/GhostShapes.h"
#include "editor/OMChartWindow.h"
#include "editor/ResizeCommand.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Instances.h"
#include "shell/OMApp.h"

namespace {

constexpr int32_t kCmdResizeObject = 101;
constexpr int32_t kCmdCreateObject = 102;
constexpr int32_t kCmdResizeSymbols = 806;
constexpr int32_t kCmdCreateSymbol = 807;
constexpr int16_t kShapeText = 2;
constexpr int16_t kNewSymbolMinimum = 25;
constexpr int16_t kLeastLine = 3;  // a new line shorter on both axes is not made
constexpr int16_t kTextClickWidth = 200, kTextClickHeight = 16;
constexpr uint32_t kArrowCursor = 0x1C040002;

tagRECT AsRect(const QDRect& r) { return tagRECT{r.left, r.top, r.right, r.bottom}; }
QDRect AsQDRect(const tagRECT& r) { return QDRect{r.top, r.left, r.bottom, r.right}; }
tagPOINT AsPoint(QDPoint p) { return tagPOINT{p.h, p.v}; }
QDPoint AsQDPoint(tagPOINT p) { return QDPoint{p.y, p.x}; }
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

uint32_t HandleCursor(int32_t handle) {
    switch (handle) {
    case 4:
    case 64: return VLT_CURSOR_NE_ARROW;
    case 8:
    case 128: return VLT_CURSOR_NS_ARROW;
    case 16:
    case 256: return VLT_CURSOR_NW_ARROW;
    case 32:
    case 512: return VLT_CURSOR_WE_ARROW;
    default: return kArrowCursor;
    }
}

// One axis: next goes at least the minimum from the fixed coordinate, on
// its own side (the far side when on it). With a grid, the minimum is the
// distance itself, one step further when the distance is below it.
void HoldAxis(int16_t& next, int16_t fixed, int32_t minimum, int32_t gridStep) {
    const int32_t distance = std::abs(int32_t{next} - fixed);
    if (gridStep != 0) minimum = distance < minimum ? distance + gridStep : distance;
    const int32_t held = std::max(distance, minimum);
    next = Clamp16(next > fixed ? fixed + held : fixed - held);
}

// Whether a drag from before to after went past the fixed coordinate; no
// distance counts as the positive side.
uint8_t Flipped(int32_t before, int32_t after) { return (before >= 0) != (after >= 0) ? 1 : 0; }

}  // namespace

void OMObjectSizer::IOMObjectSizer(OMChartWindow* window, int16_t drawing, int16_t object, int32_t handle,
                                   tagPOINT start) {
    FailNIL(window);
    OMDocument* document = window->GetOMDocument();
    IOMShapeSizer(kCmdResizeObject, document, false, false, window, window->fInstance, start);
    FailNIL(document);
    fRoot = document->GetDocRoot();
    FailNIL(fRoot);
    fDrawing = drawing;
    fObject = object;
    OMDwgRec* d = fRoot->GetDwgPtr(drawing);
    FailNIL(d);
    const OMObjectRec* obj = FindObject(d, object);
    FailNIL(obj);
    const OMObjectRec copy = *obj;
    SymManContext context(fRoot, drawing);
    SymbolManager* manager = LookupSymManager(&copy);
    FailNIL(manager);
    fShape = copy.shape;
    const int16_t pen = GetThickness(copy.lineAttr);

    tagPOINT step{};
    if (GetGridInPixels(fRoot, step)) SetGridding(true, step);

    if (fShape == kShapePaletteLine) {
        QDPoint first{}, second{};
        if (GetLinePoints(&copy, fRoot, drawing, first, second))
            InitResizeLine(AsPoint(first), AsPoint(second), start, handle, pen);
    } else {
        InitResizeRect(AsRect(manager->GetBoundsRect(&copy)), start, handle, pen);
    }
    fConstrain = true;
}

void OMObjectSizer::IOMObjectSizerForCreate(OMChartWindow* window, int16_t drawing, int16_t shape, tagPOINT start) {
    FailNIL(window);
    OMDocument* document = window->GetOMDocument();
    IOMShapeSizer(kCmdCreateObject, document, false, false, window, window->fInstance, start);
    FailNIL(document);
    fRoot = document->GetDocRoot();
    FailNIL(fRoot);
    fDrawing = drawing;
    fObject = 0;
    fShape = shape;
    OMDefaultRec* defaults = fRoot->LockDefaults();
    FailNIL(defaults);
    const int16_t pen = GetThickness(defaults->lineAttr);
    fRoot->UnlockDefaults();

    tagPOINT step{};
    if (GetGridInPixels(fRoot, step)) SetGridding(true, step);

    if (shape == kShapePaletteLine)
        InitLineCreate(pen);
    else
        InitRectCreate(pen);
    fConstrain = true;
}

OMObjectRec* OMObjectSizer::GetObjectPtr() {
    if (!fRoot || fObject == 0) return nullptr;
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    return d ? FindObject(d, fObject) : nullptr;
}

bool OMObjectSizer::HoldsMinimum(int16_t phase, tagPOINT anchor, tagPOINT next) const {
    if (phase == kTrackBegin) return false;
    if (fCreating && next.x == anchor.x && next.y == anchor.y) return false;
    if (fMoved) return true;
    // The step on which the pointer leaves the first few pixels.
    return std::abs(next.x - anchor.x) >= fThreshold.x || std::abs(next.y - anchor.y) >= fThreshold.y;
}

void OMObjectSizer::TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) {
    OMGraphicTracker::TrackConstrain(phase, anchor, previous, next, moved);
    if (fIsLine || !HoldsMinimum(phase, anchor, next)) return;
    QDPoint minimum{kNewSymbolMinimum, kNewSymbolMinimum};
    if (!fCreating) {
        SymbolManager* manager = LookupSymManager(fShape);
        FailNIL(manager);
        manager->GetMinSymbolSize(fShape, minimum);
    }
    const bool grid = fGridStep.x != 0 && fGridStep.y != 0;
    const tagPOINT fixed = fCreating ? anchor : fFixedPoint;
    HoldAxis(next.x, fixed.x, minimum.h, grid ? fGridStep.x : 0);
    HoldAxis(next.y, fixed.y, minimum.v, grid ? fGridStep.y : 0);
}

void OMObjectSizer::TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) {
    OMShapeSizer::TrackMouse(phase, anchor, previous, next, moved);
    if (!fViewInst) return;
    uint32_t cursor = 0;
    if (phase == kTrackBegin)
        cursor = fCreating ? kArrowCursor : HandleCursor(fHandle);
    else if (phase == kTrackEnd)
        cursor = kArrowCursor;
    if (cursor) UINSTSETATTR(gClient, fViewInst, uattr::Cursor, &cursor, sizeof cursor);
}

VCommand* OMObjectSizer::GetPostableCommand() {
    if (!fMoved && fShape != kShapeText) return nullptr;
    if (!fCreating) {
        bool changed = !imgEqualRect(AsQDRect(fCurrentRect), AsQDRect(fOldRect));
        if (fIsLine) {
            // Tracked from the fixed end: back in the line's own order first.
            tagPOINT start = fCurrentStart, end = fCurrentEnd;
            if (fHandle == 4) std::swap(start, end);
            changed = start.x != fOldStart.x || start.y != fOldStart.y || end.x != fOldEnd.x || end.y != fOldEnd.y;
        }
        return changed ? CreateResizeCommand() : nullptr;
    }
    QDRect r{};
    if (fIsLine) {
        // The two ends as they were drawn, the start first.
        r = QDRect{fCurrentStart.y, fCurrentStart.x, fCurrentEnd.y, fCurrentEnd.x};
        if (std::abs(fCurrentEnd.x - fCurrentStart.x) < kLeastLine && std::abs(fCurrentEnd.y - fCurrentStart.y) < kLeastLine)
            return nullptr;
    } else {
        r = AsQDRect(fCurrentRect);
        const int32_t width = int32_t{r.right} - r.left, height = int32_t{r.bottom} - r.top;
        if (fShape == kShapeText) {
            if (width < 2 || height < 2)
                r = QDRect{r.top, r.left, Clamp16(r.top + kTextClickHeight), Clamp16(r.left + kTextClickWidth)};
        } else {
            SymbolManager* manager = LookupSymManager(fShape);
            FailNIL(manager);
            QDPoint minimum{};
            manager->GetMinSymbolSize(fShape, minimum);
            if (width < minimum.h || height < minimum.v) return nullptr;
        }
        OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
        FailNIL(d);
        if (!imgDoSect(r, QDRect{0, 0, d->drawingHeight, d->drawingWidth})) return nullptr;
    }
    auto* create = new CreateSymCmd;
    create->ICreateSymCmd(kCmdCreateSymbol, fRoot->document, fDrawing, fShape, r, 1);
    return create;
}

void OMObjectSizer::FillResizeStruct(tyResizeStruct& out) {
    out = tyResizeStruct{};
    out.fixedH = static_cast<uint8_t>(fFixedIndex.x);
    out.fixedV = static_cast<uint8_t>(fFixedIndex.y);
    out.penSize = static_cast<uint8_t>(fPenSize);
    out.object = fObject;
    // An edge sizes one axis: the other is never turned over, wherever the
    // mouse went on it.
    const bool acrossH = fSizingAxis != 2, acrossV = fSizingAxis != 1;
    out.flippedH = acrossH ? Flipped(fMovingPoint.x - fFixedPoint.x, fNext.x - fFixedPoint.x) : 0;
    out.flippedV = acrossV ? Flipped(fMovingPoint.y - fFixedPoint.y, fNext.y - fFixedPoint.y) : 0;
    out.oldWidth = Clamp16(std::abs(fMovingPoint.x - fFixedPoint.x));
    out.oldHeight = Clamp16(std::abs(fMovingPoint.y - fFixedPoint.y));
    if (fIsLine) {
        const OMObjectRec* obj = GetObjectPtr();
        FailNIL(obj);
        out.oldRect = obj->bounds;
        out.oldStart = AsQDPoint(fOldStart);
        out.oldEnd = AsQDPoint(fOldEnd);
        out.newStart = AsQDPoint(fCurrentStart);
        out.newEnd = AsQDPoint(fCurrentEnd);
        // Dragging the first point tracked from the end: the ends come back
        // in the line's own order, so it keeps its direction.
        if (fHandle == 4) std::swap(out.newStart, out.newEnd);
        // The rectangle the line will have, as its two ends give it.
        QDRect r{};
        imgPt2Rect(out.newStart, out.newEnd, r);
        out.newRect = QDRect{Clamp16(r.top - fPenSize), Clamp16(r.left - fPenSize), Clamp16(r.bottom + fPenSize),
                             Clamp16(r.right + fPenSize)};
    } else {
        out.oldRect = AsQDRect(fOldRect);
        out.newRect = AsQDRect(fCurrentRect);
    }
    out.newWidth = Clamp16(int32_t{out.newRect.right} - out.newRect.left);
    out.newHeight = Clamp16(int32_t{out.newRect.bottom} - out.newRect.top);
}

VCommand* OMObjectSizer::CreateResizeCommand() {
    tyResizeStruct block{};
    FillResizeStruct(block);
    auto* resize = new ResizeCommand(fDrawing);
    bool made = false;
    Protect([&] { made = resize->IResizeCommand(kCmdResizeSymbols, fHandler, true, true, block); },
            [](TryHandler& h) { h.propagate = false; });
    if (!made) {
        resize->Free();
        return nullptr;
    }
    return resize;
}

void OMObjectSizer::DrawShapeRegion(UId port, const tagRECT& rect, bool, bool) {
    if (!fMoved) return;
    QDRect r = AsQDRect(rect);
    if (fCreating && (int32_t{r.right} - r.left < kNewSymbolMinimum || int32_t{r.bottom} - r.top < kNewSymbolMinimum))
        return;
    SymbolManager* manager = LookupSymManager(fShape);
    FailNIL(manager);
    manager->ConstrainSymbolSize(fShape, r, nullptr);
    if (fCreating) {
        DrawGhostShape(fShape, r, port, fRoot, fDrawing, nullptr);
        return;
    }
    const OMObjectRec* obj = GetObjectPtr();
    if (!obj) return;
    const OMObjectRec copy = *obj;
    DrawGhostShape(fShape, r, port, fRoot, fDrawing, &copy);
}

UId OMObjectSizer::StartDrawing(int16_t flag, void* info) {
    const UId port = OMShapeSizer::StartDrawing(flag, info);
    if (port) {
        GetSymManDocRoot(fSavedRoot, fSavedDrawing);
        SetSymManDocRoot(fRoot, fDrawing);
    }
    return port;
}

void OMObjectSizer::StopDrawing(UId port, void* info) {
    if (port) SetSymManDocRoot(fSavedRoot, fSavedDrawing);
    OMShapeSizer::StopDrawing(port, info);
}
