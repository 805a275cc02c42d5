// The document root's marking, counts and connection queries: the first
// phase of most editing commands marks the records they will touch with a
// plane; these operations mark, count, bound and connect by plane.
#include "document/ConnectionEnds.h"
#include "document/MarkPlanes.h"
#include "document/OMConnectRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineRouting.h"
#include "editor/SelectionCensus.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

namespace {

// What the walks below hand their steps.
struct MarkContext {
    TDocRoot* root;
    int16_t drawing;
    OMDwgRec* dwg;
    uint16_t planes;
    uint16_t testPlanes;
    int16_t shape;
    QDRect rect;
    int32_t count;
};

OMDwgRec* ChartDrawing(TDocRoot* root, int16_t drawing) {
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    FailNIL(d->objects);
    FailNIL(d->ends);
    FailNIL(d->connections);
    FailNIL(d->vertices);
    return d;
}

// Marks every vertex from first along next; answers the last one reached. A
// chain longer than the array is refused rather than walked for ever.
int16_t MarkChain(TLineArray* vertices, int16_t first, uint16_t planes) {
    int16_t last = 0;
    int32_t steps = 0;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    for (int16_t index = first; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        OMLineRec* v = vertices->GetLinePtr(index);
        vertices->MarkItem(v, planes);
        last = index;
        index = v->next;
    }
    return last;
}

void MarkSymbol(OMDwgRec* d, OMObjectRec* obj, uint16_t planes) {
    d->objects->MarkItem(obj, planes);
    if (obj->shape == kShapePaletteLine || obj->shape == kShapePolygon) MarkChain(d->vertices, obj->firstVertex, planes);
}

void MarkConnection(OMDwgRec* d, OMConnectRec* con, uint16_t planes) {
    d->connections->MarkItem(con, planes);
    const int16_t index = con->index;
    const int16_t last = MarkChain(d->vertices, con->firstVertex, planes);
    d->connections->GetConnPtr(index)->lastVertex = last;
}

void MarkEndsOfMarkedCons(OMDwgRec* d, uint16_t planes) {
    TShortArray* ends = d->ends;
    TConnectArray* cons = d->connections;
    for (int32_t i = ends->GetLowBound(); i < ends->GetHighBound(); ++i) {
        OMShortRec* e = ends->GetShortPtr(static_cast<int16_t>(i));
        if (!ends->IsItemInUse(e)) continue;
        const int16_t c = e->connection;
        if (c < cons->GetLowBound() || c >= cons->GetHighBound()) continue;
        OMConnectRec* con = cons->GetConnPtr(c);
        if (cons->IsItemInUse(con) && cons->IsItemMarked(con, planes)) ends->MarkItem(e, planes);
    }
}

// Calls visit(end) for each end in the object's list.
template <class Visit>
void ForEachEndOf(OMDwgRec* d, const OMObjectRec* obj, Visit& visit) {
    if (obj->firstEnd == 0) return;
    d->ends->ForEachShort(
        [](void* item, intptr_t data) {
            (*reinterpret_cast<Visit*>(data))(static_cast<OMShortRec*>(item));
            return true;
        },
        reinterpret_cast<intptr_t>(&visit), obj->firstEnd, obj->lastEnd);
}

bool InRange(OmbrelArray* a, int16_t index) { return index >= a->GetLowBound() && index < a->GetHighBound(); }

// An end whose far symbol or connection could not be looked up: whatever it
// names that cannot be found is forgotten, one index a round, then its
// connection goes and both ends are unlinked and freed.
void RepairEnd(TDocRoot* root, int16_t drawing, OMDwgRec* d, int16_t endIndex) {
    Protect(
        [&] {
            for (int round = 0; round < 4; ++round) {
                OMShortRec* e = d->ends->GetShortPtr(endIndex);
                bool cleared = false;
                auto check = [&](int16_t& field, OmbrelArray* array) {
                    if (cleared || field == 0) return;
                    if (!InRange(array, field)) {
                        field = 0;
                        cleared = true;
                    }
                };
                check(e->connection, d->connections);
                check(e->partner, d->ends);
                if (!cleared && e->partner != 0) check(d->ends->GetShortPtr(e->partner)->farSymbol, d->objects);
                check(e->farSymbol, d->objects);
                if (!cleared) break;
            }
            OMShortRec* e = d->ends->GetShortPtr(endIndex);
            const int16_t connection = e->connection, partner = e->partner, farSymbol = e->farSymbol;
            // A connection whose route is damaged too must not keep the ends.
            if (connection != 0)
                Protect([&] { DeleteCon(root, drawing, connection); }, [](TryHandler& h) { h.propagate = false; });
            const int16_t partnerSymbol = partner != 0 ? d->ends->GetShortPtr(partner)->farSymbol : 0;
            if (partner != 0) UnlinkShort(root, drawing, farSymbol, partner);
            UnlinkShort(root, drawing, partnerSymbol, endIndex);
            if (partner != 0) {
                d->ends->GetShortPtr(partner)->connection = 0;
                d->ends->DeleteShort(partner);
            }
            d->ends->GetShortPtr(endIndex)->connection = 0;
            d->ends->DeleteShort(endIndex);
        },
        [](TryHandler& h) { h.propagate = false; });
}

}  // namespace

int32_t TDocRoot::GetNextSymbolNumber(int16_t drawing) {
    OMDwgRec* d = GetDwgPtr(drawing);
    const int32_t number = d->nextSymbolNumber;
    d->nextSymbolNumber = static_cast<int16_t>(d->nextSymbolNumber + 1);
    return number;
}

int16_t TDocRoot::GetCountOfLinesSelected(int16_t drawing) { return GetDwgPtr(drawing)->census.linesSelected; }
int16_t TDocRoot::GetCountOfTextSelected(int16_t drawing) { return GetDwgPtr(drawing)->census.textSymbolsSelected; }
int16_t TDocRoot::GetCountOfPalLinesSelected(int16_t drawing) {
    return GetDwgPtr(drawing)->census.paletteLinesSelected;
}
int16_t TDocRoot::GetCountOfSymbolsSelected(int16_t drawing) { return GetDwgPtr(drawing)->census.symbolsSelected; }

bool TDocRoot::IsAnyMarked(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    auto any = [planes](OmbrelArray* a) {
        for (int32_t i = a->GetLowBound(); i < a->GetHighBound(); ++i) {
            void* r = a->GetItemPtr(static_cast<int16_t>(i));
            if (a->IsItemInUse(r) && a->IsItemMarked(r, planes)) return true;
        }
        return false;
    };
    return any(d->connections) || any(d->objects);
}

int32_t TDocRoot::GetCountMarked(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, {}, 0};
    auto count = [](void*, intptr_t data) { ++reinterpret_cast<MarkContext*>(data)->count; };
    d->connections->ForEachMarkedCon(count, planes, reinterpret_cast<intptr_t>(&c));
    d->objects->ForEachMarkedObject(count, planes, reinterpret_cast<intptr_t>(&c));
    return c.count;
}

OMObjectRec* TDocRoot::GetObjectPtr(int16_t drawing, int16_t object) {
    OMDwgRec* d = GetDwgPtr(drawing);
    FailNIL(d->objects);
    return d->objects->GetObjectPtr(object);
}

void TDocRoot::FindBounds(int16_t drawing, QDRect& out) {
    MarkAll(drawing, kMarkTemporary);
    ProtectAndPass([&] { FindMarkedBounds(drawing, out, kMarkTemporary); },
                   [&] { UnmarkAll(drawing, kMarkTemporary); });
    UnmarkAll(drawing, kMarkTemporary);
}

void TDocRoot::UpdateSelection(int16_t drawing) {
    OMDwgRec* d = GetDwgPtr(drawing);
    TakeCensus(&d->census, d);
}

void TDocRoot::MarkAll(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    d->objects->MarkAll(planes);
    d->ends->MarkAll(planes);
    d->connections->MarkAll(planes);
    d->vertices->MarkAll(planes);
}

void TDocRoot::UnmarkAll(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    d->objects->UnmarkAll(planes);
    d->ends->UnmarkAll(planes);
    d->connections->UnmarkAll(planes);
    d->vertices->UnmarkAll(planes);
}

void TDocRoot::MarkShape(int16_t drawing, int16_t shape, uint16_t planes) {
    if (shape <= 0) return;
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, shape, {}, 0};
    d->objects->ForEachObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            auto* obj = static_cast<OMObjectRec*>(item);
            if (obj->shape == c->shape) MarkSymbol(c->dwg, obj, c->planes);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::MarkSelectedSymbols(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, {}, 0};
    d->objects->ForEachSelectedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            MarkSymbol(c->dwg, static_cast<OMObjectRec*>(item), c->planes);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::MarkSelectedCons(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, {}, 0};
    d->connections->ForEachSelectedCon(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            MarkConnection(c->dwg, static_cast<OMConnectRec*>(item), c->planes);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
    MarkEndsOfMarkedCons(d, planes);
}

void TDocRoot::MarkAllSelected(int16_t drawing, uint16_t planes) {
    MarkSelectedSymbols(drawing, planes);
    MarkSelectedCons(drawing, planes);
}

void TDocRoot::MarkInternalLines(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, {}, 0};
    d->objects->ForEachSelectedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            OMDwgRec* d = c->dwg;
            auto visit = [&](OMShortRec* e) {
                const int16_t endIndex = e->index;
                bool far = false, visible = false;
                // A lookup that fails starts the repair of the end; the
                // failure then goes on.
                Protect(
                    [&] {
                        far = d->objects->GetObjectPtr(e->farSymbol)->selected != 0;
                        visible = d->connections->GetConnPtr(e->connection)->visible != 0;
                    },
                    [&](TryHandler&) {
                        // The failure that started the repair is the one passed on.
                        const int16_t error = gLastError;
                        const int32_t message = gLastMessage;
                        RepairEnd(c->root, c->drawing, d, endIndex);
                        gLastError = error;
                        gLastMessage = message;
                    });
                e = d->ends->GetShortPtr(endIndex);
                if (far && visible) d->connections->MarkItem(d->connections->GetConnPtr(e->connection), c->planes);
                if (e->boundText != 0) d->objects->MarkItem(d->objects->GetObjectPtr(e->boundText), c->planes);
            };
            ForEachEndOf(d, static_cast<OMObjectRec*>(item), visit);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::MarkInternalLinesFromMarked(int16_t drawing, uint16_t planes, uint16_t testPlanes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, testPlanes, 0, {}, 0};
    d->objects->ForEachMarkedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            OMDwgRec* d = c->dwg;
            auto visit = [&](OMShortRec* e) {
                const int16_t boundText = e->boundText;
                OMObjectRec* far = d->objects->GetObjectPtr(e->farSymbol);
                OMConnectRec* con = d->connections->GetConnPtr(e->connection);
                if (d->objects->IsItemMarked(far, c->testPlanes) && con->visible) {
                    MarkConnection(d, con, c->planes);
                    if (boundText != 0) d->objects->MarkItem(d->objects->GetObjectPtr(boundText), c->planes);
                }
            };
            ForEachEndOf(d, static_cast<OMObjectRec*>(item), visit);
        },
        testPlanes, reinterpret_cast<intptr_t>(&c));
    MarkEndsOfMarkedCons(d, planes);
}

void TDocRoot::MarkExternalLines(int16_t drawing, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, {}, 0};
    d->objects->ForEachSelectedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            OMDwgRec* d = c->dwg;
            auto visit = [&](OMShortRec* e) {
                OMObjectRec* far = d->objects->GetObjectPtr(e->farSymbol);
                OMConnectRec* con = d->connections->GetConnPtr(e->connection);
                if (!far->selected && con->visible) d->connections->MarkItem(con, c->planes);
            };
            ForEachEndOf(d, static_cast<OMObjectRec*>(item), visit);
            return true;
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::MarkExternalLinesFromMarked(int16_t drawing, uint16_t planes, uint16_t testPlanes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkEndsOfMarkedCons(d, planes);
    MarkContext c{this, drawing, d, planes, testPlanes, 0, {}, 0};
    d->objects->ForEachMarkedObject(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            OMDwgRec* d = c->dwg;
            auto visit = [&](OMShortRec* e) {
                OMObjectRec* far = d->objects->GetObjectPtr(e->farSymbol);
                OMConnectRec* con = d->connections->GetConnPtr(e->connection);
                if (!d->objects->IsItemMarked(far, c->testPlanes) && con->visible) MarkConnection(d, con, c->planes);
            };
            ForEachEndOf(d, static_cast<OMObjectRec*>(item), visit);
        },
        testPlanes, reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::MarkOPCsFromMarked(int16_t, uint16_t, uint16_t) {}

void TDocRoot::MarkSymbolsInRect(int16_t drawing, const QDRect& r, uint16_t planes) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    MarkContext c{this, drawing, d, planes, 0, 0, r, 0};
    d->objects->ForEachSlot(
        [](void* item, intptr_t data) {
            auto* c = reinterpret_cast<MarkContext*>(data);
            auto* obj = static_cast<OMObjectRec*>(item);
            QDRect inside;
            imgSectRect(obj->bounds, c->rect, inside);
            if (imgEqualRect(inside, obj->bounds)) MarkSymbol(c->dwg, obj, c->planes);
        },
        reinterpret_cast<intptr_t>(&c));
}

void TDocRoot::BuildConSpec(tyConnectSpec& spec, int16_t drawing) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    const OMConnectRec* con = d->connections->GetConnPtr(spec.connection);
    spec.firstVertex = con->firstVertex;
    spec.lastVertex = con->lastVertex;
    TShortArray* ends = d->ends;
    for (int32_t i = ends->GetLowBound(); i < ends->GetHighBound(); ++i) {
        OMShortRec* e = ends->GetShortPtr(static_cast<int16_t>(i));
        if (!ends->IsItemInUse(e) || e->connection != spec.connection) continue;
        const int16_t found = static_cast<int16_t>(i), partner = e->partner;
        const bool foundIsFrom = e->vertex == spec.firstVertex;
        spec.fromEnd = foundIsFrom ? found : partner;
        spec.toEnd = foundIsFrom ? partner : found;
        // Each end names the symbol at the other side.
        spec.fromSymbol = ends->GetShortPtr(spec.toEnd)->farSymbol;
        spec.toSymbol = ends->GetShortPtr(spec.fromEnd)->farSymbol;
        return;
    }
}

bool TDocRoot::RemoveConnection(int16_t drawing, int16_t connection) {
    tyConnectSpec spec{};
    spec.connection = connection;
    BuildConSpec(spec, drawing);
    return RemoveConnection(spec, drawing);
}

bool TDocRoot::RemoveConnection(tyConnectSpec& spec, int16_t drawing) {
    OMDwgRec* d = ChartDrawing(this, drawing);
    // A connection that no end names (a damaged one) still goes.
    if (spec.fromEnd) UnlinkShort(this, drawing, spec.fromSymbol, spec.fromEnd);
    if (spec.toEnd) UnlinkShort(this, drawing, spec.toSymbol, spec.toEnd);
    DeleteCon(this, drawing, spec.connection);
    for (int16_t end : {spec.fromEnd, spec.toEnd}) {
        if (end == 0) continue;
        d->ends->GetShortPtr(end)->connection = 0;
        d->ends->DeleteShort(end);
    }
    return true;
}

bool TDocRoot::ConnectSymbols(tyConnectSpec& spec, int16_t drawing, int16_t pathType) {
    return ConnectTwoSymbols(spec, this, drawing, pathType);
}
