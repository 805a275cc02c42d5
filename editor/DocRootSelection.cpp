// The document root's operations that ask the symbol managers: inverting an
// object, the bounds of what is marked, and selecting what is marked, which
// draws the handles straight into the current port.
#include "document/MarkPlanes.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/DocRootDrawing.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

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
