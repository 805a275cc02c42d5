// The document root's drawing of one drawing: every shown object with the
// lines that end at it, each line painted once although both its symbols
// reach it, the selection handles, and the areas a chart window must paint
// again after a change. Selection of everything lives here too, since it
// draws handles straight into the current port.
#include <vector>

#include "document/LineAttributes.h"
#include "document/MarkPlanes.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/DocRootDrawing.h"
#include "editor/DrawingPageIndex.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/ArrowLines.h"
#include "imaging/Geometry.h"
#include "imaging/imgPort.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Windows.h"
#include "shell/StatusBox.h"

namespace {

constexpr int16_t kShapePaper = 9, kShapeBarrel = 11;
constexpr uint8_t kNoPen = 1;

struct drawingStruct {
    TDocRoot* root;
    int16_t drawing;
    UId graf;
    tagRECT updateRect;
    int32_t markBits;
    mutable bool damageReported = false;  // one report of a damaged line a pass
    const DrawingPageIndex* plan = nullptr;  // when set, only the lines it plays are walked
};

struct LineBlock {
    TDocRoot* root;
    UId graf;
    tagRECT updateRect;
    QDRect updateQDRect;
    OMDwgRec* dwg;
    int32_t markBits;
    bool* damageReported;
};

// A line whose records are damaged is not drawn, and the pass says so once
// (never from inside the message box it put up, which may repaint). Nothing
// of it is freed or repaired while the drawing walks its records.
void ReportDamagedLine(bool& reported, const char* text) {
    static bool reporting = false;
    if (reported || reporting) return;
    reported = true;
    reporting = true;
    UDLGMESSAGE(gClient, idApp, text, "Debug", 0);
    reporting = false;
}

void ReportDamagedLine(LineBlock& block) {
    ReportDamagedLine(*block.damageReported, "A damaged connecting line was not drawn.");
}

// The route of a line is checked whole before a segment is drawn: every
// vertex in the array and in use, the chain not running in a circle.
void CheckRoute(TLineArray* vertices, int16_t first) {
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    int32_t steps = 0;
    for (int16_t index = first; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        const OMLineRec* v = vertices->GetLinePtr(index);
        if (v->free != 0) Failure(kBrokenChainError, 0);
        index = v->next;
    }
}

// Runs step; a failure inside it is dropped so the walk goes on.
template <class Step>
void Guarded(Step&& step) {
    Protect(step, [](TryHandler& h) { h.propagate = false; });
}

void DrawOneConnection(OMConnectRec* con, LineBlock& block, bool startArrow, bool endArrow) {
    if (!con || !con->visible || !imgDoSect(con->bounds, block.updateQDRect) || con->penPattern == kNoPen) return;
    imgSetForePat(con->penPattern);
    imgSetForeClassicColor(static_cast<int32_t>(con->penColor));
    TLineArray* vertices = block.dwg->vertices;
    const int16_t width = con->lineAttr & kLineThicknessMask;
    const bool dashed = (con->lineAttr & kLineDashed) != 0;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    int16_t index = con->firstVertex;
    if (index == 0) return;
    CheckRoute(vertices, index);
    const OMLineRec* v = vertices->GetLinePtr(index);
    QDPoint previous = v->point;
    imgMoveTo(previous.h, previous.v);
    bool first = true;
    int32_t steps = 0;
    for (index = v->next; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        v = vertices->GetLinePtr(index);
        const QDPoint p = v->point;
        const int16_t next = v->next;
        QDDrawArrowLine(previous.h, previous.v, p.h, p.v, first && startArrow, next == 0 && endArrow, width, dashed);
        previous = p;
        first = false;
        index = next;
    }
}

// One end of the symbol being painted: its line is painted by the first of
// its two symbols the pass reaches and passed over by the second.
void DrawShortLine(OMShortRec* end, LineBlock& block) {
    TShortArray* ends = block.dwg->ends;
    TConnectArray* connections = block.dwg->connections;
    const int16_t endIndex = end->index, partnerIndex = end->partner;
    // The partner is trusted only when it is in use and names this end back.
    OMShortRec* partner = nullptr;
    if (partnerIndex >= ends->GetLowBound() && partnerIndex < ends->GetHighBound()) {
        partner = ends->GetShortPtr(partnerIndex);
        if (partner->free != 0 || partner->partner != endIndex) partner = nullptr;
    }
    if (!end->drawToggle) {
        // Nothing of a damaged line is drawn, nor freed or repaired while
        // the drawing walks its records.
        bool damaged = false;
        Protect(
            [&] {
                const int16_t c = ends->GetShortPtr(endIndex)->connection;
                if (!partner || c < connections->GetLowBound() || c >= connections->GetHighBound())
                    Failure(kBrokenChainError, 0);
                OMConnectRec* con = connections->GetConnPtr(c);
                if (!connections->IsItemInUse(con) || partner->connection != c) Failure(kBrokenChainError, 0);
                const OMShortRec* e = ends->GetShortPtr(endIndex);
                const bool atFirst = e->vertex == con->firstVertex;
                const bool startArrow = atFirst ? e->arrow : partner->arrow;
                const bool endArrow = atFirst ? partner->arrow : e->arrow;
                DrawOneConnection(con, block, startArrow, endArrow);
            },
            [&](TryHandler& h) {
                h.propagate = false;
                damaged = true;
            });
        if (damaged) ReportDamagedLine(block);
    }
    end = ends->GetShortPtr(endIndex);
    const uint8_t toggled = end->drawToggle ? 0 : 1;
    end->drawToggle = toggled;
    if (partner) ends->GetShortPtr(partnerIndex)->drawToggle = toggled;
}

void WalkLines(const OMObjectRec* obj, const drawingStruct& ds, bool marked) {
    if (obj->firstEnd == 0) return;
    LineBlock block{ds.root,     ds.graf, ds.updateRect, {}, ds.root->GetDwgPtr(ds.drawing), ds.markBits,
                    &ds.damageReported};
    imgPreferredToImgRect(ds.updateRect, block.updateQDRect);
    struct Ctx {
        LineBlock* block;
        bool marked;
        const DrawingPageIndex* plan;
    } ctx{&block, marked, ds.plan};
    block.dwg->ends->ForEachShort(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<Ctx*>(data);
            auto* end = static_cast<OMShortRec*>(item);
            if (c->marked && !(end->marks & c->block->markBits)) return true;
            if (c->plan && !c->plan->Plays(end->connection)) return true;
            DrawShortLine(end, *c->block);
            return true;
        },
        reinterpret_cast<intptr_t>(&ctx), obj->firstEnd, obj->lastEnd);
}

void DrawOneObject(const OMObjectRec* obj, const drawingStruct& ds, bool marked) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return;
    QDRect update;
    imgPreferredToImgRect(ds.updateRect, update);
    if (imgDoSect(manager->GetInvalBounds(obj), update)) {
        // A palette line whose vertices are damaged is passed over like a
        // damaged connecting line; any other failure goes on.
        bool damaged = false;
        Protect([&] { manager->Draw(obj, false); },
                [&](TryHandler& h) {
                    if (gLastError != kBrokenChainError || obj->shape != kShapePaletteLine) return;
                    h.propagate = false;
                    damaged = true;
                });
        if (damaged) ReportDamagedLine(ds.damageReported, "A damaged line was not drawn.");
        // Paper and barrel shapes cover their lines where no region clips them.
        if ((obj->shape == kShapePaper || obj->shape == kShapeBarrel) && !imgHasRegions()) WalkLines(obj, ds, marked);
    }
    IncrementStatusItemCount(1);
}

bool DrawObjectAndLines(const OMObjectRec* obj, const drawingStruct& ds, bool marked) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return false;
    const int16_t index = obj->index;
    TObjArray* objects = ds.root->GetDwgPtr(ds.drawing)->objects;
    Guarded([&] {
        if (manager->ShouldDrawAfterLines(obj)) {
            WalkLines(objects->GetObjectPtr(index), ds, marked);
            DrawOneObject(objects->GetObjectPtr(index), ds, marked);
        } else {
            DrawOneObject(objects->GetObjectPtr(index), ds, marked);
            WalkLines(objects->GetObjectPtr(index), ds, marked);
        }
    });
    return true;
}

// One object of a marked drawing, skipped unless it is shown and carries a
// wanted mark.
bool DrawMarkedObjectAndLines(const OMObjectRec* obj, const drawingStruct& ds) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return false;
    if (!obj->visible || !(obj->marks & ds.markBits)) return true;
    return DrawObjectAndLines(obj, ds, true);
}

// The symbol-handles step: the handles of a selected, visible object near the
// update rectangle.
bool DrawSelectedObjectHandles(const OMObjectRec* obj, const drawingStruct& ds) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return false;
    Guarded([&] {
        if (!manager->IsSelected(obj) || !manager->IsVisible(obj)) return;
        QDRect grown;
        imgPreferredToImgRect(ds.updateRect, grown);
        imgInsetRect(grown, -4, -4);
        if (imgDoSect(grown, manager->GetBoundsRect(obj))) manager->DrawHandles(obj);
    });
    return true;
}

bool CurrentPortPrints() {
    auto* port = dynamic_cast<imgPortUCS*>(imgGetPort());
    return port && port->GetWindow() == 0;
}

}  // namespace

void TDocRoot::DrawAll(int16_t drawing, UId graf, const tagRECT& update) {
    drawingStruct ds{this, drawing, graf, update, 0};
    SymManContext context(this, drawing);
    imgPort* port = imgGetPort();
    if (port) port->SetPhysFrame(update);
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->objects) return;
    dwg->objects->ForEachVisibleObject(
        [](void* item, intptr_t data) {
            return DrawObjectAndLines(static_cast<OMObjectRec*>(item), *reinterpret_cast<drawingStruct*>(data), false);
        },
        reinterpret_cast<intptr_t>(&ds));
    if (!CurrentPortPrints()) DrawSelected(drawing, graf, update);
}

void DrawAreaByIndex(TDocRoot* root, int16_t drawing, UId graf, const tagRECT& update, DrawingPageIndex& index) {
    drawingStruct ds{root, drawing, graf, update, 0};
    ds.plan = &index;
    SymManContext context(root, drawing);
    imgPort* port = imgGetPort();
    if (port) port->SetPhysFrame(update);
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    if (!dwg->objects) return;
    QDRect area;
    imgPreferredToImgRect(update, area);
    const std::vector<int16_t>& plan = index.PlanArea(area);
    for (int16_t object : plan) {
        TObjArray* objects = root->GetDwgPtr(drawing)->objects;
        DrawObjectAndLines(objects->GetObjectPtr(object), ds, false);
    }
    // The objects passed over count as drawn, as a full pass counts them.
    IncrementStatusItemCount(index.ObjectCount() - static_cast<int32_t>(plan.size()));
    index.FinishPass(root);
    if (!CurrentPortPrints()) root->DrawSelected(drawing, graf, update);
}

void TDocRoot::DrawSelected(int16_t drawing, UId graf, const tagRECT& update) {
    drawingStruct ds{this, drawing, graf, update, 0};
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->objects && GetCountOfSymbolsSelected(drawing) != 0) {
        dwg->objects->ForEachSelectedObject(
            [](void* item, intptr_t data) {
                return DrawSelectedObjectHandles(static_cast<OMObjectRec*>(item),
                                                 *reinterpret_cast<drawingStruct*>(data));
            },
            reinterpret_cast<intptr_t>(&ds));
    }
    DrawAllHandles(this, GetDwgPtr(drawing));
}

void TDocRoot::DrawMarked(int16_t drawing, UId graf, const tagRECT& update, int16_t markBits) {
    drawingStruct ds{this, drawing, graf, update, static_cast<int32_t>(markBits)};
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->objects) return;
    dwg->objects->ForEachObject(
        [](void* item, intptr_t data) {
            return DrawMarkedObjectAndLines(static_cast<OMObjectRec*>(item), *reinterpret_cast<drawingStruct*>(data));
        },
        reinterpret_cast<intptr_t>(&ds));
}

void TDocRoot::DrawMarkedForSelection(int16_t drawing, UId graf, const tagRECT& update) {
    drawingStruct ds{this, drawing, graf, update, 0};
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->objects) {
        // The walk of marked objects cannot be stopped: after an object
        // without a manager the rest are passed over.
        struct Ctx {
            drawingStruct* ds;
            bool stopped;
        } c{&ds, false};
        dwg->objects->ForEachMarkedObject(
            [](void* item, intptr_t data) {
                auto* c = reinterpret_cast<Ctx*>(data);
                if (!c->stopped && !DrawSelectedObjectHandles(static_cast<OMObjectRec*>(item), *c->ds))
                    c->stopped = true;
            },
            kMarkSelected, reinterpret_cast<intptr_t>(&c));
    }
    if (dwg->connections) {
        struct Ctx {
            TDocRoot* root;
            OMDwgRec* dwg;
            const tagRECT* update;
        } c{this, dwg, &update};
        dwg->connections->ForEachMarkedCon(
            [](void* item, intptr_t data) {
                auto* c = reinterpret_cast<Ctx*>(data);
                auto* con = static_cast<OMConnectRec*>(item);
                Guarded([&] {
                    if (imgPort* port = imgGetPort()) port->SetPhysFrame(*c->update);
                    if (con->selected && con->visible) DrawConnHandles(c->root, con, c->dwg);
                });
            },
            kMarkSelected, reinterpret_cast<intptr_t>(&c));
    }
}

// ---- Line handles ---------------------------------------------------------------

void DrawHandlesFromLineIndex(OMDwgRec* dwg, int16_t firstVertex) {
    TLineArray* vertices = dwg->vertices;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    int32_t steps = 0;
    for (int16_t index = firstVertex; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        const OMLineRec* v = vertices->GetLinePtr(index);
        QDRect square{static_cast<int16_t>(v->point.v - 3), static_cast<int16_t>(v->point.h - 3),
                      static_cast<int16_t>(v->point.v + 3), static_cast<int16_t>(v->point.h + 3)};
        const int16_t next = v->next;
        if (v->boundFlag & 0x80) {
            imgInvertOval(square);
        } else {
            imgInvertRect(square);
            imgInsetRect(square, 1, 1);
            imgInvertRect(square);
        }
        index = next;
    }
}

void DrawConnHandles(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg) {
    const int16_t index = con->index, first = con->firstVertex;
    const bool curvedBit = (con->lineAttr & kLineCurved) != 0;
    const bool curved = curvedBit && dwg->chartWindow && CountPointsInCon(root, dwg->index, index) >= 3;
    con = dwg->connections->GetConnPtr(index);
    if (curved && !con->selected) {
        if (dwg->chartWindow) root->InvalidateLine(dwg->index, index);
        return;
    }
    if (curved) {
        imgSetLineWidth(con->lineAttr & kLineThicknessMask);
        imgSetForePat(con->penPattern);
        imgSetForeClassicColor(static_cast<int32_t>(con->penColor));
        bool firstPoint = true;
        const int32_t limit = dwg->vertices->GetHighBound() - dwg->vertices->GetLowBound();
        int32_t steps = 0;
        for (int16_t v = first; v != 0;) {
            if (++steps > limit) Failure(kBrokenChainError, 0);
            const OMLineRec* rec = dwg->vertices->GetLinePtr(v);
            if (firstPoint)
                imgMoveTo(rec->point.h, rec->point.v);
            else
                imgLineTo(rec->point.h, rec->point.v);
            firstPoint = false;
            v = rec->next;
        }
    }
    DrawHandlesFromLineIndex(dwg, first);
}

void SelectLine(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg) {
    if (con->selected || !con->visible) return;
    con->selected = 1;
    DrawConnHandles(root, con, dwg);
}

void DeSelectLine(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg) {
    if (con->selected != 1) return;
    con->selected = 0;
    DrawConnHandles(root, con, dwg);
}

namespace {
struct LineContext {
    TDocRoot* root;
    OMDwgRec* dwg;
};
}  // namespace

void DrawAllHandles(TDocRoot* root, OMDwgRec* dwg) {
    if (!dwg->connections) return;
    LineContext c{root, dwg};
    dwg->connections->ForEachSelectedCon(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<LineContext*>(data);
            Guarded([&] { DrawConnHandles(c->root, static_cast<OMConnectRec*>(item), c->dwg); });
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::SelectAllLines(int16_t drawing, int16_t, int16_t select) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->connections) {
        LineContext c{this, dwg};
        if (select)
            dwg->connections->ForEachCon(
                [](void* item, intptr_t data) {
                    auto* c = reinterpret_cast<LineContext*>(data);
                    SelectLine(c->root, static_cast<OMConnectRec*>(item), c->dwg);
                    return true;
                },
                reinterpret_cast<intptr_t>(&c));
        else
            dwg->connections->ForEachSelectedCon(
                [](void* item, intptr_t data) {
                    auto* c = reinterpret_cast<LineContext*>(data);
                    DeSelectLine(c->root, static_cast<OMConnectRec*>(item), c->dwg);
                    return true;
                },
                reinterpret_cast<intptr_t>(&c));
    }
    UpdateSelection(drawing);
}

void TDocRoot::SelectAllSymbols(int16_t drawing, int16_t redraw, int16_t select) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->objects) {
        SymManContext context(this, drawing);
        struct Ctx {
            bool redraw, select;
        } c{redraw != 0, select != 0};
        dwg->objects->ForEachSlot(
            [](void* item, intptr_t data) {
                const auto& c = *reinterpret_cast<Ctx*>(data);
                auto* obj = static_cast<OMObjectRec*>(item);
                SymbolManager* manager = LookupSymManager(obj);
                if (!manager) return;
                const bool was = manager->Select(obj, c.select);
                if (!c.redraw || was == c.select) return;
                if (!imgRectIsVisible(manager->GetBoundsRect(obj))) return;
                manager->DrawHandles(obj);
            },
            reinterpret_cast<intptr_t>(&c));
    }
    UpdateSelection(drawing);
}

// ---- Invalidation ---------------------------------------------------------------

void InvalidateOneRect(OMDwgRec* dwg, const QDRect* r) {
    OMChartWindow* window = dwg ? dwg->chartWindow : nullptr;
    if (!window || !window->fInstance) return;
    if (!r) {
        UWNDINVALIDATERECT(gClient, window->fInstance, nullptr);
        return;
    }
    tagRECT p;
    imgImgToPreferredRect(*r, p);
    URect u{p.left, p.top, p.right, p.bottom};
    Client c;
    if (UWNDCONVERTRECT(c, window->fInstance, &u, ucoord::Canvas, ucoord::Content))
        UWNDINVALIDATERECT(gClient, window->fInstance, &u);
}

void TDocRoot::InvalidateRect(int16_t drawing, const QDRect* r) { InvalidateOneRect(GetDwgPtr(drawing), r); }

void TDocRoot::InvalidateSymbol(int16_t drawing, int16_t object) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->chartWindow || !dwg->objects) return;
    const OMObjectRec* obj = dwg->objects->GetObjectPtr(object);
    // An object no manager knows has no area of its own to repaint.
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return;
    QDRect r = manager->GetInvalBounds(obj);
    imgInsetRect(r, -5, -5);
    InvalidateOneRect(GetDwgPtr(drawing), &r);
}

void TDocRoot::InvalidateLine(int16_t drawing, int16_t connection) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->chartWindow || !dwg->connections) return;
    const OMConnectRec* con = dwg->connections->GetConnPtr(connection);
    if (con->lineAttr & kLineCurved) {
        QDRect r = con->bounds;
        imgInsetRect(r, -5, -5);
        InvalidateOneRect(dwg, &r);
        return;
    }
    const int16_t grow = static_cast<int16_t>((con->lineAttr & kLineThicknessMask) + 3);
    const int32_t limit = dwg->vertices->GetHighBound() - dwg->vertices->GetLowBound();
    int32_t steps = 0;
    int16_t index = con->firstVertex;
    if (index == 0) return;
    QDPoint previous = dwg->vertices->GetLinePtr(index)->point;
    index = dwg->vertices->GetLinePtr(index)->next;
    while (index != 0) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        const OMLineRec* v = dwg->vertices->GetLinePtr(index);
        QDRect r;
        imgPt2Rect(previous, v->point, r);
        r.top = static_cast<int16_t>(r.top - grow);
        r.left = static_cast<int16_t>(r.left - grow);
        r.bottom = static_cast<int16_t>(r.bottom + grow);
        r.right = static_cast<int16_t>(r.right + grow);
        previous = v->point;
        index = v->next;
        InvalidateOneRect(dwg, &r);
    }
}

void TDocRoot::InvalidateAllDrawings() {
    if (!drawings) return;
    drawings->ForEachSlot([](void* item, intptr_t) { InvalidateOneRect(static_cast<OMDwgRec*>(item), nullptr); }, 0);
}

void TDocRoot::InvalidateDrawing(int16_t drawing) { InvalidateOneRect(GetDwgPtr(drawing), nullptr); }

void TDocRoot::InvalidateAllNotecards() {}

void TDocRoot::InvalidateAll() {
    InvalidateAllDrawings();
    InvalidateAllNotecards();
}
