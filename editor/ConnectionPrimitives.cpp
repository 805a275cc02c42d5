#include "editor/ConnectionPrimitives.h"

#include "document/ConnectionEnds.h"
#include "document/OMConnectRec.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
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
#include "editor/ArrowDirection.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

namespace {

OMDwgRec* Drawing(TDocRoot* root, int16_t drawing) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    FailNIL(d->objects);
    FailNIL(d->ends);
    FailNIL(d->connections);
    FailNIL(d->vertices);
    return d;
}

// Walks a vertex chain from first along next, calling visit(index, record);
// a chain longer than the array (one that runs in a circle) is refused.
template <class Visit>
void WalkChain(TLineArray* vertices, int16_t first, Visit&& visit) {
    int32_t steps = 0;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    for (int16_t index = first; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        OMLineRec* v = vertices->GetLinePtr(index);
        const int16_t next = v->next;
        visit(index, v);
        index = next;
    }
}

struct DefaultsLock {
    TDocRoot* root;
    OMDefaultRec* defaults;
    explicit DefaultsLock(TDocRoot* r) : root(r), defaults(r->LockDefaults()) {}
    ~DefaultsLock() {
        if (defaults) root->UnlockDefaults();
    }
    DefaultsLock(const DefaultsLock&) = delete;
    DefaultsLock& operator=(const DefaultsLock&) = delete;
};

const OMDefaultRec& Defaults(const DefaultsLock& lock) {
    FailNIL(lock.defaults);
    return *lock.defaults;
}

}  // namespace

int16_t CountPointsFromLineIndex(TDocRoot* root, int16_t drawing, int16_t vertex) {
    OMDwgRec* d = Drawing(root, drawing);
    int16_t count = 0;
    WalkChain(d->vertices, vertex, [&](int16_t, OMLineRec*) { ++count; });
    return count;
}

int16_t CountPointsInCon(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t first = d->connections->GetConnPtr(connection)->firstVertex;
    return CountPointsFromLineIndex(root, drawing, first);
}

void RecalcConBounds(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    OMConnectRec* con = d->connections->GetConnPtr(connection);
    const int16_t first = con->firstVertex;
    const QDPoint start = d->vertices->GetLinePtr(first)->point;
    QDRect r;
    imgPt2Rect(start, start, r);
    WalkChain(d->vertices, first, [&](int16_t, OMLineRec* v) {
        QDRect span;
        imgPt2Rect(start, v->point, span);
        imgUnionRect(r, span, r);
    });
    const int16_t grow = static_cast<int16_t>((con->lineAttr & 0x0F) / 2 + 1);
    imgInsetRect(r, static_cast<int16_t>(-grow), static_cast<int16_t>(-grow));
    d->connections->GetConnPtr(connection)->bounds = r;
}

void DeleteCon(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t first = d->connections->GetConnPtr(connection)->firstVertex;
    WalkChain(d->vertices, first, [&](int16_t index, OMLineRec*) { d->vertices->DeleteLine(index); });
    d->connections->DeleteConnect(connection);
}

void LinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end) {
    OMDwgRec* d = Drawing(root, drawing);
    OMObjectRec* obj = d->objects->GetObjectPtr(symbol);
    OMShortRec* e = d->ends->GetShortPtr(end);
    const int16_t oldHead = obj->firstEnd;
    e->prev = 0;
    e->next = oldHead;
    if (oldHead != 0)
        d->ends->GetShortPtr(oldHead)->prev = end;
    else
        obj->lastEnd = end;
    obj->firstEnd = end;
    if (e->partner != 0) d->ends->GetShortPtr(e->partner)->farSymbol = symbol;
}

void UnlinkShort(TDocRoot* root, int16_t drawing, int16_t symbol, int16_t end) {
    OMDwgRec* d = Drawing(root, drawing);
    OMShortRec* e = d->ends->GetShortPtr(end);
    OMObjectRec* obj = symbol != 0 ? d->objects->GetObjectPtr(symbol) : nullptr;
    const int16_t prev = e->prev, next = e->next;
    if (prev != 0)
        d->ends->GetShortPtr(prev)->next = next;
    else if (obj)
        obj->firstEnd = next;
    if (next != 0) d->ends->GetShortPtr(next)->prev = prev;
    if (obj && obj->lastEnd == end) obj->lastEnd = prev;
}

void PairShorts(TDocRoot* root, int16_t drawing, int16_t fromEnd, int16_t toEnd) {
    OMDwgRec* d = Drawing(root, drawing);
    d->ends->GetShortPtr(fromEnd)->partner = toEnd;
    d->ends->GetShortPtr(toEnd)->partner = fromEnd;
}

void MakePointChain(TDocRoot* root, int16_t drawing, const QDPoint* points, int16_t count, int16_t& firstVertex,
                    int16_t& lastVertex) {
    OMDwgRec* d = Drawing(root, drawing);
    TLineArray* vertices = d->vertices;
    firstVertex = lastVertex = 0;
    int16_t previous = 0;
    for (int16_t i = 0; i < count; ++i) {
        const int16_t index = vertices->InsertLine();
        OMLineRec* v = vertices->GetLinePtr(index);
        v->point = points[i];
        v->index = index;
        v->free = 0;
        v->boundFlag = 0;
        v->next = 0;
        v->prev = previous;
        if (previous != 0)
            vertices->GetLinePtr(previous)->next = index;
        else
            firstVertex = index;
        lastVertex = index;
        previous = index;
        vertices->UnlockItems();
    }
}

void FillInConnectRec(TDocRoot* root, int16_t drawing, int16_t pathType, int16_t connection, int16_t firstVertex,
                      int16_t lastVertex, const QDRect& bounds) {
    OMDwgRec* d = Drawing(root, drawing);
    DefaultsLock lock(root);
    const OMDefaultRec& defaults = Defaults(lock);
    OMConnectRec* con = d->connections->GetConnPtr(connection);
    con->firstVertex = firstVertex;
    con->lastVertex = lastVertex;
    con->index = connection;
    con->bounds = bounds;
    con->lineAttr = defaults.lineAttr;
    con->penPattern = defaults.penPattern;
    con->penColor = defaults.penColor;
    con->pathType = static_cast<uint8_t>(pathType);
    con->selected = 0;
    con->free = 0;
    con->visible = 1;
    con->reserved = 0;
    con->bounds.bottom = static_cast<int16_t>(con->bounds.bottom + defaults.lineAttr);
    con->bounds.right = static_cast<int16_t>(con->bounds.right + defaults.lineAttr);
}

void MakeConnectAndPoints(TDocRoot* root, int16_t drawing, int16_t pathType, const QDPoint* points, int16_t count,
                          int16_t& firstVertex, int16_t& lastVertex, int16_t& connection) {
    MakePointChain(root, drawing, points, count, firstVertex, lastVertex);
    OMDwgRec* d = Drawing(root, drawing);
    connection = d->connections->InsertConnect();
    d->connections->UnlockItems();
    QDRect bounds;
    img_ImgUnionPts(points, count, bounds);
    FillInConnectRec(root, drawing, pathType, connection, firstVertex, lastVertex, bounds);
}

void FillInShortsRec(TDocRoot* root, int16_t drawing, int16_t connection, int16_t fromEnd, int16_t toEnd,
                     int16_t firstVertex, int16_t lastVertex, int16_t fromSymbol, int16_t toSymbol) {
    OMDwgRec* d = Drawing(root, drawing);
    DefaultsLock lock(root);
    const OMDefaultRec& defaults = Defaults(lock);
    const int16_t toShape = d->objects->GetObjectPtr(toSymbol)->shape;
    const bool noHeadAtTo = toShape >= kShapeFirstSpecial && toShape <= kShapeLastSpecial;
    const int32_t direction = defaults.arrowDirection;
    for (int pass = 0; pass < 2; ++pass) {
        const bool from = pass == 0;
        OMShortRec* e = d->ends->GetShortPtr(from ? fromEnd : toEnd);
        e->connection = connection;
        e->farSymbol = from ? toSymbol : fromSymbol;
        e->partner = from ? toEnd : fromEnd;
        e->vertex = from ? firstVertex : lastVertex;
        e->boundText = 0;
        e->bindStyle = defaults.bindStyle;
        e->free = 0;
        e->reserved = 0;
        if (direction == kArrowBoth)
            e->arrow = 1;
        else if (direction == kArrowNone)
            e->arrow = 0;
        else
            e->arrow = from ? 0 : 1;
        if (!from && noHeadAtTo) e->arrow = 0;
    }
    LinkShort(root, drawing, fromSymbol, fromEnd);
    LinkShort(root, drawing, toSymbol, toEnd);
}

void MakeShortPair(TDocRoot* root, int16_t drawing, int16_t connection, int16_t firstVertex, int16_t lastVertex,
                   int16_t fromSymbol, int16_t toSymbol, int16_t& fromEnd, int16_t& toEnd) {
    OMDwgRec* d = Drawing(root, drawing);
    fromEnd = d->ends->InsertShort();
    d->ends->UnlockItems();
    toEnd = d->ends->InsertShort();
    d->ends->UnlockItems();
    FillInShortsRec(root, drawing, connection, fromEnd, toEnd, firstVertex, lastVertex, fromSymbol, toSymbol);
}

void CreateLineFromPoints(TDocRoot* root, int16_t drawing, int16_t pathType, const QDPoint* points, int16_t count,
                          tyConnectSpec& spec, int16_t fromSymbol, int16_t toSymbol) {
    spec.fromSymbol = fromSymbol;
    spec.toSymbol = toSymbol;
    spec.firstVertex = spec.lastVertex = spec.connection = spec.fromEnd = spec.toEnd = 0;
    {
        DefaultsLock lock(root);
        Defaults(lock);
        // A record that cannot be made takes back what was made before it,
        // so that no half-built line is left in the drawing.
        int16_t first = 0, last = 0, connection = 0, fromEnd = 0, toEnd = 0;
        ProtectAndPass(
            [&] {
                MakeConnectAndPoints(root, drawing, pathType, points, count, first, last, connection);
                MakeShortPair(root, drawing, connection, first, last, fromSymbol, toSymbol, fromEnd, toEnd);
            },
            [&] {
                OMDwgRec* d = root->GetDwgPtr(drawing);
                Protect(
                    [&] {
                        if (toEnd) {
                            if (d->objects->GetObjectPtr(toSymbol)->firstEnd == toEnd ||
                                d->ends->GetShortPtr(toEnd)->prev != 0)
                                UnlinkShort(root, drawing, toSymbol, toEnd);
                            d->ends->DeleteShort(toEnd);
                        }
                        if (fromEnd) {
                            if (d->objects->GetObjectPtr(fromSymbol)->firstEnd == fromEnd ||
                                d->ends->GetShortPtr(fromEnd)->prev != 0)
                                UnlinkShort(root, drawing, fromSymbol, fromEnd);
                            d->ends->DeleteShort(fromEnd);
                        }
                        if (connection) d->connections->DeleteConnect(connection);
                        WalkChain(d->vertices, first, [&](int16_t index, OMLineRec*) { d->vertices->DeleteLine(index); });
                    },
                    [](TryHandler& h) { h.propagate = false; });
            });
        spec.firstVertex = first;
        spec.lastVertex = last;
        spec.connection = connection;
        spec.fromEnd = fromEnd;
        spec.toEnd = toEnd;
    }
    root->InvalidateLine(drawing, spec.connection);
}
