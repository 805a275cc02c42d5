#include "editor/ConnectionPrimitives.h"

#include <vector>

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
// a chain longer than the array (one that runs in a circle) or one that runs
// through a freed vertex is refused.
template <class Visit>
void WalkChain(TLineArray* vertices, int16_t first, Visit&& visit) {
    int32_t steps = 0;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    for (int16_t index = first; index != 0;) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        OMLineRec* v = vertices->GetLinePtr(index);
        if (!vertices->IsItemInUse(v)) Failure(kBrokenChainError, 0);
        const int16_t next = v->next;
        visit(index, v);
        index = next;
    }
}

// Records in use only: a freed one is as missing as one never made.
OMLineRec* Vertex(OMDwgRec* d, int16_t index) {
    OMLineRec* v = d->vertices->GetLinePtr(index);
    FailNIL(d->vertices->IsItemInUse(v) ? v : nullptr);
    return v;
}

OMConnectRec* Connection(OMDwgRec* d, int16_t index) {
    OMConnectRec* c = d->connections->GetConnPtr(index);
    FailNIL(d->connections->IsItemInUse(c) ? c : nullptr);
    return c;
}

OMShortRec* End(OMDwgRec* d, int16_t index) {
    OMShortRec* e = d->ends->GetShortPtr(index);
    FailNIL(d->ends->IsItemInUse(e) ? e : nullptr);
    return e;
}

int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

// Frees the vertices of a chain made so far, as far as it can be walked.
void FreeChainQuietly(OMDwgRec* d, int16_t first) {
    Protect([&] { WalkChain(d->vertices, first, [&](int16_t index, OMLineRec*) { d->vertices->DeleteLine(index); }); },
            [](TryHandler& h) { h.propagate = false; });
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
    const int16_t first = Connection(d, connection)->firstVertex;
    return CountPointsFromLineIndex(root, drawing, first);
}

int16_t FindNthPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n) {
    OMDwgRec* d = Drawing(root, drawing);
    int16_t found = 0, position = 0;
    WalkChain(d->vertices, Connection(d, connection)->firstVertex, [&](int16_t index, OMLineRec*) {
        ++position;
        if (position == 1 || position <= n) found = index;
    });
    return found;
}

int16_t GetPtFromCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT& out) {
    out = tagPOINT{0, 0};
    const int16_t vertex = FindNthPtInCon(root, drawing, connection, n);
    if (vertex == 0) return 0;
    const QDPoint p = Vertex(Drawing(root, drawing), vertex)->point;
    out = tagPOINT{p.h, p.v};
    return vertex;
}

int16_t SetPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT point) {
    const int16_t vertex = FindNthPtInCon(root, drawing, connection, n);
    if (vertex == 0) return 0;
    Vertex(Drawing(root, drawing), vertex)->point = QDPoint{point.y, point.x};
    RecalcConBounds(root, drawing, connection);
    return vertex;
}

int16_t SmartSetPtInCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n, tagPOINT point) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t count = CountPointsInCon(root, drawing, connection);
    const int16_t vertex = FindNthPtInCon(root, drawing, connection, n);
    if (vertex == 0) return 0;
    const OMConnectRec* con = Connection(d, connection);
    const bool isFirst = vertex == con->firstVertex, isLast = vertex == con->lastVertex;
    if (count > 2 && (isFirst || isLast)) {
        OMLineRec* v = Vertex(d, vertex);
        const QDPoint old = v->point;
        OMLineRec* neighbour = Vertex(d, isFirst ? v->next : v->prev);
        if (neighbour->point.h == old.h) neighbour->point.h = point.x;
        if (neighbour->point.v == old.v) neighbour->point.v = point.y;
    }
    return SetPtInCon(root, drawing, connection, n, point);
}

bool CanRemovePoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n) {
    return n != 1 && n != CountPointsInCon(root, drawing, connection);
}

bool CanMoveSegment(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n) {
    return n != 1 && n + 1 != CountPointsInCon(root, drawing, connection);
}

void LinkInNewPoint(TDocRoot* root, int16_t drawing, int16_t newVertex, int16_t before) {
    OMDwgRec* d = Drawing(root, drawing);
    OMLineRec* prior = Vertex(d, before);
    const int16_t after = prior->next;
    // After the last vertex the connection's last vertex and its end would
    // no longer name the chain's end.
    if (after == 0) Failure(kBadLineError, 0);
    OMLineRec* added = Vertex(d, newVertex);
    Vertex(d, after);
    added->prev = before;
    added->next = after;
    prior->next = newVertex;
    d->vertices->GetLinePtr(after)->prev = newVertex;
}

void UnlinkPoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex) {
    OMDwgRec* d = Drawing(root, drawing);
    OMConnectRec* con = Connection(d, connection);
    OMLineRec* v = Vertex(d, vertex);
    const int16_t prev = v->prev, next = v->next;
    if (prev != 0) Vertex(d, prev)->next = next;
    if (next != 0) Vertex(d, next)->prev = prev;
    const bool wasFirst = con->firstVertex == vertex, wasLast = con->lastVertex == vertex;
    if (!wasFirst && !wasLast) return;
    tyConnectSpec spec{};
    spec.connection = connection;
    root->BuildConSpec(spec, drawing);
    con = Connection(d, connection);
    if (wasFirst) {
        con->firstVertex = next;
        if (spec.fromEnd) End(d, spec.fromEnd)->vertex = next;
    }
    if (wasLast) {
        con->lastVertex = prev;
        if (spec.toEnd) End(d, spec.toEnd)->vertex = prev;
    }
}

void OffsetAllPoints(TDocRoot* root, int16_t drawing, int16_t connection, int16_t dh, int16_t dv) {
    OMDwgRec* d = Drawing(root, drawing);
    OMConnectRec* con = Connection(d, connection);
    WalkChain(d->vertices, con->firstVertex, [&](int16_t, OMLineRec* v) {
        v->point.h = Wrap(v->point.h + dh);
        v->point.v = Wrap(v->point.v + dv);
    });
    imgOffsetRect(con->bounds, dh, dv);
}

void RecalcConBounds(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    OMConnectRec* con = Connection(d, connection);
    const int16_t first = con->firstVertex;
    const QDPoint start = Vertex(d, first)->point;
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
    const int16_t first = Connection(d, connection)->firstVertex;
    WalkChain(d->vertices, first, [&](int16_t index, OMLineRec*) { d->vertices->DeleteLine(index); });
    d->connections->DeleteConnect(connection);
}

int16_t DuplicateCon(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    TLineArray* vertices = d->vertices;
    TConnectArray* connections = d->connections;
    const int16_t sourceFirst = Connection(d, connection)->firstVertex;
    // The source chain is checked whole before anything is made.
    std::vector<int16_t> source;
    WalkChain(vertices, sourceFirst, [&](int16_t index, OMLineRec*) { source.push_back(index); });
    vertices->UnlockItems();
    connections->UnlockItems();
    int16_t copy = 0, first = 0, previous = 0;
    ProtectAndPass(
        [&] {
            copy = connections->InsertConnect();
            *connections->GetConnPtr(copy) = *connections->GetConnPtr(connection);
            connections->GetConnPtr(copy)->index = copy;
            connections->GetConnPtr(copy)->firstVertex = 0;
            connections->UnlockItems();
            for (int16_t from : source) {
                const int16_t index = vertices->InsertLine();
                OMLineRec* v = vertices->GetLinePtr(index);
                *v = *vertices->GetLinePtr(from);
                v->index = index;
                v->prev = previous;
                v->next = 0;
                if (previous != 0)
                    vertices->GetLinePtr(previous)->next = index;
                else
                    first = index;
                previous = index;
                vertices->UnlockItems();
            }
            OMConnectRec* c = connections->GetConnPtr(copy);
            c->firstVertex = first;
            c->lastVertex = previous;
        },
        [&] {
            FreeChainQuietly(d, first);
            if (copy) connections->DeleteConnect(copy);
        });
    return copy;
}

void RelinkCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t fromEnd, int16_t toEnd) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMConnectRec* con = Connection(d, connection);
    const int16_t first = con->firstVertex, last = con->lastVertex;
    OMShortRec* from = End(d, fromEnd);
    OMShortRec* to = End(d, toEnd);
    from->connection = connection;
    from->vertex = first;
    to->connection = connection;
    to->vertex = last;
}

void CopyShortAttrs(TDocRoot* root, int16_t drawing, int16_t oldEnd, int16_t newEnd) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMShortRec old = *End(d, oldEnd);
    OMShortRec* e = End(d, newEnd);
    e->arrow = old.arrow;
    e->bindStyle = old.bindStyle;
    e->boundText = old.boundText;
    if (old.boundText != 0 && e->vertex != 0) Vertex(d, e->vertex)->boundFlag = kVertexBoundCaption;
}

void CopyConAttrs(TDocRoot* root, int16_t drawing, int16_t oldConnection, int16_t newConnection) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMConnectRec old = *Connection(d, oldConnection);
    OMConnectRec* c = Connection(d, newConnection);
    c->lineAttr = old.lineAttr;
    c->penPattern = old.penPattern;
    c->penColor = old.penColor;
    c->selected = old.selected;
}

namespace {

// Two new ends for a copy of a line; taken back when the second cannot be made.
void InsertEndPair(OMDwgRec* d, int16_t& fromEnd, int16_t& toEnd) {
    fromEnd = toEnd = 0;
    ProtectAndPass(
        [&] {
            fromEnd = d->ends->InsertShort();
            d->ends->UnlockItems();
            toEnd = d->ends->InsertShort();
            d->ends->UnlockItems();
        },
        [&] {
            if (fromEnd) d->ends->DeleteShort(fromEnd);
        });
}

}  // namespace

int16_t DuplicateAndOffsetCon(TDocRoot* root, int16_t drawing, int16_t connection, int16_t dh, int16_t dv) {
    tyConnectSpec old{};
    old.connection = connection;
    root->BuildConSpec(old, drawing);
    return DuplicateAndOffsetCon(root, drawing, old, dh, dv);
}

int16_t DuplicateAndOffsetCon(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, int16_t dh, int16_t dv) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t connection = old.connection;
    if (old.fromEnd == 0 || old.toEnd == 0) Failure(kBadLineError, 0);
    const int16_t copy = DuplicateCon(root, drawing, connection);
    int16_t fromEnd = 0, toEnd = 0;
    ProtectAndPass(
        [&] {
            OffsetAllPoints(root, drawing, copy, dh, dv);
            InsertEndPair(d, fromEnd, toEnd);
            const OMConnectRec* c = Connection(d, copy);
            FillInShortsRec(root, drawing, copy, fromEnd, toEnd, c->firstVertex, c->lastVertex, old.fromSymbol,
                            old.toSymbol);
        },
        [&] {
            Protect(
                [&] {
                    if (fromEnd) d->ends->DeleteShort(fromEnd);
                    if (toEnd) d->ends->DeleteShort(toEnd);
                    DeleteCon(root, drawing, copy);
                },
                [](TryHandler& h) { h.propagate = false; });
        });
    CopyShortAttrs(root, drawing, old.toEnd, toEnd);
    CopyShortAttrs(root, drawing, old.fromEnd, fromEnd);
    return copy;
}

void DuplicateConnection(TDocRoot* root, int16_t drawing, int16_t connection, tyConnectSpec& spec) {
    tyConnectSpec old{};
    old.connection = connection;
    root->BuildConSpec(old, drawing);
    DuplicateConnection(root, drawing, old, spec);
}

void DuplicateConnection(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, tyConnectSpec& spec) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t connection = old.connection;
    if (old.fromEnd == 0 || old.toEnd == 0) Failure(kBadLineError, 0);
    const int16_t copy = DuplicateCon(root, drawing, connection);
    int16_t fromEnd = 0, toEnd = 0;
    ProtectAndPass([&] { InsertEndPair(d, fromEnd, toEnd); },
                   [&] {
                       Protect([&] { DeleteCon(root, drawing, copy); }, [](TryHandler& h) { h.propagate = false; });
                   });
    PairShorts(root, drawing, fromEnd, toEnd);
    LinkShort(root, drawing, old.fromSymbol, fromEnd);
    LinkShort(root, drawing, old.toSymbol, toEnd);
    RelinkCon(root, drawing, copy, fromEnd, toEnd);
    CopyShortAttrs(root, drawing, old.fromEnd, fromEnd);
    CopyShortAttrs(root, drawing, old.toEnd, toEnd);
    const OMConnectRec* c = Connection(d, copy);
    spec.fromSymbol = old.fromSymbol;
    spec.toSymbol = old.toSymbol;
    spec.firstVertex = c->firstVertex;
    spec.lastVertex = c->lastVertex;
    spec.fromEnd = fromEnd;
    spec.toEnd = toEnd;
    spec.connection = copy;
}

int16_t RerouteOneConn(TDocRoot* root, int16_t drawing, int16_t connection, int16_t pathType) {
    tyConnectSpec old{};
    old.connection = connection;
    root->BuildConSpec(old, drawing);
    return RerouteOneConn(root, drawing, old, pathType);
}

int16_t RerouteOneConn(TDocRoot* root, int16_t drawing, const tyConnectSpec& old, int16_t pathType) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t connection = old.connection;
    if (old.fromEnd == 0 || old.toEnd == 0) Failure(kBadLineError, 0);
    tyConnectSpec fresh = old;
    root->ConnectSymbols(fresh, drawing, pathType);
    CopyShortAttrs(root, drawing, old.toEnd, fresh.toEnd);
    CopyShortAttrs(root, drawing, old.fromEnd, fresh.fromEnd);
    CopyConAttrs(root, drawing, connection, fresh.connection);
    Connection(d, fresh.connection);
    return fresh.connection;
}

void HideCon(TDocRoot* root, int16_t drawing, int16_t connection, bool invalidate) {
    Connection(Drawing(root, drawing), connection)->visible = 0;
    if (invalidate) root->InvalidateLine(drawing, connection);
}

void ShowCon(TDocRoot* root, int16_t drawing, int16_t connection, bool invalidate) {
    Connection(Drawing(root, drawing), connection)->visible = 1;
    if (invalidate) root->InvalidateLine(drawing, connection);
}

bool IsConVisible(TDocRoot* root, int16_t drawing, int16_t connection) {
    return Connection(Drawing(root, drawing), connection)->visible != 0;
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
    // A line has two ends at least.
    if (!points || count < 2) Failure(kBadLineError, 0);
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
