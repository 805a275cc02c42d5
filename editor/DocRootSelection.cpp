// The document root's operations that ask the symbol managers: inverting an
// object, the bounds of what is marked, and selecting what is marked, which
// draws the handles straight into the current port.
#include "document/MarkPlanes.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/TShortArray.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/DocRootDrawing.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"
#include "imaging/imgPortUCS.h"

namespace {

constexpr int16_t kIconPictureHeight = 32;

struct BoundsContext {
    QDRect bounds;
    bool any;
};

void Join(BoundsContext& c, const QDRect& r) {
    if (!c.any) {
        c.bounds = r;
        c.any = true;
    } else {
        imgUnionRect(c.bounds, r, c.bounds);
    }
}

struct SelectContext {
    TDocRoot* root;
    OMDwgRec* dwg;
};

}  // namespace

void TDocRoot::InvertObject(int16_t drawing, int16_t object) {
    const OMObjectRec* obj = GetObjectPtr(drawing, object);
    LookupSymManager(obj)->DrawInverted(obj);
}

void TDocRoot::FindMarkedBounds(int16_t drawing, QDRect& out, uint16_t planes) {
    OMDwgRec* d = GetDwgPtr(drawing);
    FailNIL(d->objects);
    FailNIL(d->connections);
    BoundsContext c{{0, 0, 0, 0}, false};
    d->connections->ForEachMarkedCon(
        [](void* item, intptr_t data) {
            Join(*reinterpret_cast<BoundsContext*>(data), static_cast<OMConnectRec*>(item)->bounds);
        },
        planes, reinterpret_cast<intptr_t>(&c));
    d->objects->ForEachMarkedObject(
        [](void* item, intptr_t data) {
            const auto* obj = static_cast<OMObjectRec*>(item);
            QDRect r = obj->bounds;
            // An icon's picture stands above its rectangle.
            if (ShapeIsIcon(obj->shape)) r.top = static_cast<int16_t>(r.top - kIconPictureHeight);
            Join(*reinterpret_cast<BoundsContext*>(data), r);
        },
        planes, reinterpret_cast<intptr_t>(&c));
    out = c.any ? c.bounds : QDRect{0, 0, 0, 0};
}

void TDocRoot::SelectMarkedSymbols(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = GetDwgPtr(drawing);
    FailNIL(d->objects);
    SymManContext context(this, drawing);
    SelectContext c{this, d};
    d->objects->ForEachMarkedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<SelectContext*>(data);
            auto* obj = static_cast<OMObjectRec*>(item);
            if (obj->selected) return;
            c->dwg->objects->MarkItem(obj, kMarkSelected);
            LookupSymManager(obj)->DrawHandles(obj);
            obj->selected = 1;
        },
        planes, reinterpret_cast<intptr_t>(&c));
    UpdateSelection(drawing);
}

void TDocRoot::SelectMarkedLines(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = GetDwgPtr(drawing);
    FailNIL(d->connections);
    SelectContext c{this, d};
    d->connections->ForEachMarkedCon(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<SelectContext*>(data);
            auto* con = static_cast<OMConnectRec*>(item);
            if (!con->visible || con->selected) return;
            c->dwg->connections->MarkItem(con, kMarkSelected);
            DrawConnHandles(c->root, con, c->dwg);
            con->selected = 1;
        },
        planes, reinterpret_cast<intptr_t>(&c));
    UpdateSelection(drawing);
}

void TDocRoot::SelectAllMarked(int16_t drawing, uint16_t planes) {
    SelectMarkedLines(drawing, planes);
    SelectMarkedSymbols(drawing, planes);
}

// ---- Selecting and deselecting ----------------------------------------------

namespace {

// One symbol selected or deselected; with redraw its handles are inverted
// when its state changed and it can be seen in the current port.
void SelectSymbolForm(OMObjectRec* obj, bool redraw, bool select) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return;
    const bool was = manager->Select(obj, select);
    if (!redraw || was == select) return;
    if (!imgRectIsVisible(manager->GetBoundsRect(obj))) return;
    manager->DrawHandles(obj);
}

struct FormContext {
    bool redraw, select;
};

struct EndWalk {
    OMDwgRec* dwg;
};

}  // namespace

bool TDocRoot::IsSelected(int16_t drawing, int16_t object) {
    const OMObjectRec* obj = GetObjectPtr(drawing, object);
    SymbolManager* manager = obj ? LookupSymManager(obj) : nullptr;
    return manager && manager->IsSelected(obj);
}

void TDocRoot::SelectAllCaptionText(int16_t drawing, int16_t redraw, int16_t select) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->objects) {
        SymManContext context(this, drawing);
        FormContext c{redraw != 0, select != 0};
        dwg->objects->ForEachSlot(
            [](void* item, intptr_t data) {
                const auto& c = *reinterpret_cast<FormContext*>(data);
                auto* obj = static_cast<OMObjectRec*>(item);
                if (obj->shape == kShapeCaption) SelectSymbolForm(obj, c.redraw, c.select);
            },
            reinterpret_cast<intptr_t>(&c));
    }
    UpdateSelection(drawing);
}

void TDocRoot::SelectOneSymbol(int16_t drawing, int16_t object, int16_t redraw, int16_t select) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->objects || !(object >= dwg->objects->GetLowBound() && object < dwg->objects->GetHighBound())) return;
    OMObjectRec* obj = dwg->objects->GetObjectPtr(object);
    if (!dwg->objects->IsItemInUse(obj)) return;
    SymManContext context(this, drawing);
    SelectSymbolForm(obj, redraw != 0, select != 0);
    UpdateSelection(drawing);
}

void TDocRoot::SelectConnectedSymbols(int16_t drawing) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    FailNIL(dwg->objects);
    FailNIL(dwg->ends);
    // Plane 2 may still hold what the last drag carried: only the symbols
    // found here may be selected by it.
    UnmarkAll(drawing, kMarkCarried);
    EndWalk c{dwg};
    dwg->objects->ForEachSelectedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<EndWalk*>(data);
            const auto* obj = static_cast<OMObjectRec*>(item);
            if (obj->firstEnd == 0) return true;
            c->dwg->ends->ForEachShort(
                [](void* item, intptr_t data) {
                    auto* c = reinterpret_cast<EndWalk*>(data);
                    const auto* end = static_cast<OMShortRec*>(item);
                    if (end->farSymbol == 0) return true;
                    TObjArray* objects = c->dwg->objects;
                    OMObjectRec* far = (end->farSymbol >= objects->GetLowBound() && end->farSymbol < objects->GetHighBound()) ? objects->GetObjectPtr(end->farSymbol) : nullptr;
                    if (far && !objects->IsItemInUse(far)) far = nullptr;
                    FailNIL(far);
                    objects->MarkItem(far, kMarkCarried);
                    return true;
                },
                data, obj->firstEnd, obj->lastEnd);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
    SelectMarkedSymbols(drawing, kMarkCarried);
}

void TDocRoot::SelectOneLine(int16_t drawing, int16_t connection, int16_t, int16_t select) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (dwg->connections && connection >= dwg->connections->GetLowBound() &&
        connection < dwg->connections->GetHighBound()) {
        OMConnectRec* con = dwg->connections->GetConnPtr(connection);
        if (dwg->connections->IsItemInUse(con)) {
            if (select)
                SelectLine(this, con, dwg);
            else
                DeSelectLine(this, con, dwg);
        }
    }
    UpdateSelection(drawing);
}
