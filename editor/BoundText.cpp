#include "editor/BoundText.h"

#include "document/ConnectionEnds.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

namespace {

constexpr int16_t kShapeText = 2;
constexpr int16_t kHandleHalf = 4;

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

template <class Array>
auto* Live(Array* array, int16_t index) {
    auto* r = static_cast<decltype(array->GetRecord(index))>(array->GetItemPtr(index));
    FailNIL(array->IsItemInUse(r) ? r : nullptr);
    return r;
}

bool NamesCaption(void* item, intptr_t object) {
    return static_cast<const OMShortRec*>(item)->boundText == static_cast<int16_t>(object);
}

int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

// Where the caption goes for one end: E the end vertex, N its neighbour on
// the line, S the frame of the symbol the line enters there.
QDRect PlaceCaption(QDPoint e, QDPoint n, const QDRect& s, int32_t width, int32_t height, int32_t thickness,
                    bool arrow, uint8_t bindStyle) {
    const int32_t g = thickness + 1;
    const int32_t gap = g + (arrow ? 10 : 0);
    const bool vertical =
        e.h == n.h || (e.h > s.left + 1 && e.h < s.right - 1 && (e.v < s.top + 5 || e.v > s.bottom - 5));
    int32_t top = 0, left = 0;
    // A half that rounds down, also for a negative size.
    auto half = [](int32_t x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); };
    if (vertical) {
        left = bindStyle == kBindBeside ? e.h + g : e.h - half(width);
        if (g >= 2) ++left;
        top = e.v < n.v ? e.v + gap + 5 : e.v - gap - 5 - height;
    } else {
        if (bindStyle == kBindBeside)
            top = e.v > n.v ? e.v + g : e.v - 1 - height;
        else
            top = e.v - half(height) - (g <= 2 ? 1 : 0);
        left = e.h < n.h ? e.h + gap + 5 : e.h - gap - 5 - width;
    }
    return QDRect{Wrap(top), Wrap(left), Wrap(top + height), Wrap(left + width)};
}

// Gives the caption new bounds, repainting where it was and where it goes.
void MoveCaption(TDocRoot* root, int16_t drawing, OMDwgRec* d, int16_t caption, const QDRect& r) {
    OMChartWindow* window = d->chartWindow;
    VDrawInfo info;
    const UId graf = window ? window->StartDrawing(0, &info) : 0;
    ProtectAndPass(
        [&] {
            SymManContext context(root, drawing);
            root->InvalidateSymbol(drawing, caption);
            OMObjectRec* obj = Live(d->objects, caption);
            LookupSymManager(obj)->SetBounds(obj, r);
            root->InvalidateSymbol(drawing, caption);
        },
        [&] {
            if (graf) window->StopDrawing(graf, &info);
        });
    if (graf) window->StopDrawing(graf, &info);
}

}  // namespace

bool IsBoundToAnything(TDocRoot* root, int16_t drawing, int16_t object) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    if (!d->ends || object == 0) return false;
    return d->ends->ForEachTil(&NamesCaption, object) >= 0;
}

bool CanBindObj(TDocRoot* root, int16_t drawing, int16_t object) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMObjectRec* obj = Live(d->objects, object);
    return obj->shape == kShapeText && obj->firstEnd == 0 && !IsBoundToAnything(root, drawing, object);
}

int16_t FindShortAtEndPoint(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber) {
    tyConnectSpec spec{};
    spec.connection = connection;
    root->BuildConSpec(spec, drawing);
    return endNumber == 1 ? spec.fromEnd : spec.toEnd;
}

void RefreshHandle(TDocRoot* root, int16_t drawing, int16_t vertex) {
    OMDwgRec* d = Drawing(root, drawing);
    const QDPoint p = Live(d->vertices, vertex)->point;
    const QDRect r{Wrap(p.v - kHandleHalf), Wrap(p.h - kHandleHalf), Wrap(p.v + kHandleHalf), Wrap(p.h + kHandleHalf)};
    root->InvalidateRect(drawing, &r);
}

void MarkEndpointAsBound(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber, bool flag) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMConnectRec* con = Live(d->connections, connection);
    const int16_t vertex = endNumber == 1 ? con->firstVertex : con->lastVertex;
    Live(d->vertices, vertex)->boundFlag = flag ? kVertexBoundCaption : 0;
    RefreshHandle(root, drawing, vertex);
}

bool HasBoundTextAtVertex(TDocRoot* root, int16_t drawing, int16_t connection, int16_t n) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMConnectRec* con = Live(d->connections, connection);
    const int16_t first = con->firstVertex, last = con->lastVertex;
    if (n == 1 && (Live(d->vertices, first)->boundFlag & kVertexBoundCaption)) return true;
    return n == CountPointsInCon(root, drawing, connection) && (Live(d->vertices, last)->boundFlag & kVertexBoundCaption);
}

int16_t BoundEndsMask(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = Drawing(root, drawing);
    const OMConnectRec* con = Live(d->connections, connection);
    int16_t mask = 0;
    if (Live(d->vertices, con->firstVertex)->boundFlag & kVertexBoundCaption) mask |= 1;
    if (Live(d->vertices, con->lastVertex)->boundFlag & kVertexBoundCaption) mask |= 2;
    return mask;
}

void BindCaption(TDocRoot* root, int16_t drawing, int16_t end, int16_t object) {
    OMDwgRec* d = Drawing(root, drawing);
    OMShortRec* e = Live(d->ends, end);
    e->boundText = object;
    const int16_t vertex = e->vertex;
    Live(d->vertices, vertex)->boundFlag = kVertexBoundCaption;
    RefreshHandle(root, drawing, vertex);
}

int16_t UnbindCaption(TDocRoot* root, int16_t drawing, int16_t end) {
    OMDwgRec* d = Drawing(root, drawing);
    OMShortRec* e = Live(d->ends, end);
    const int16_t caption = e->boundText;
    e->boundText = 0;
    const int16_t vertex = e->vertex;
    Live(d->vertices, vertex)->boundFlag = 0;
    RefreshHandle(root, drawing, vertex);
    return caption;
}

bool UnbindText(TDocRoot* root, int16_t drawing, int16_t object) {
    OMDwgRec* d = Drawing(root, drawing);
    if (object == 0) return false;
    // A rerouted line keeps its old connection (hidden) until the reroute is
    // committed, and both ends of the pair name the caption: every end that
    // names it lets go, or one would be left naming a freed object.
    bool had = false;
    for (int32_t i = d->ends->GetLowBound(); i < d->ends->GetHighBound(); ++i) {
        OMShortRec* e = d->ends->GetShortPtr(static_cast<int16_t>(i));
        if (!d->ends->IsItemInUse(e) || e->boundText != object) continue;
        UnbindCaption(root, drawing, static_cast<int16_t>(i));
        had = true;
    }
    return had;
}

void MoveBoundText(TDocRoot* root, int16_t drawing, int16_t connection) {
    tyConnectSpec spec{};
    spec.connection = connection;
    root->BuildConSpec(spec, drawing);
    MoveBoundText(root, drawing, spec);
}

void MoveBoundText(TDocRoot* root, int16_t drawing, const tyConnectSpec& spec) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t mask = BoundEndsMask(root, drawing, spec.connection);
    for (int which = 0; which < 2; ++which) {
        if (!(mask & (1 << which))) continue;
        const bool first = which == 0;
        const OMConnectRec con = *Live(d->connections, spec.connection);
        const OMShortRec end = *Live(d->ends, first ? spec.fromEnd : spec.toEnd);
        const OMObjectRec symbol = *Live(d->objects, first ? spec.fromSymbol : spec.toSymbol);
        const OMLineRec e = *Live(d->vertices, first ? con.firstVertex : con.lastVertex);
        const OMLineRec n = *Live(d->vertices, first ? e.next : e.prev);
        // A flag with no caption is the binding feedback: nothing to place.
        if (end.boundText == 0) continue;
        const OMObjectRec* caption = Live(d->objects, end.boundText);
        QDRect dest;
        GetDestRect(caption, dest);
        const int32_t width = int32_t{dest.right} - dest.left, height = int32_t{dest.bottom} - dest.top;
        const QDRect r = PlaceCaption(e.point, n.point, symbol.bounds, width, height, con.lineAttr & 0x0F,
                                      end.arrow != 0, end.bindStyle);
        if (imgEqualRect(r, caption->bounds)) continue;
        MoveCaption(root, drawing, d, end.boundText, r);
    }
}
