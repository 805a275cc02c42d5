// The validation pass run on the records just read, before the document or
// the paste is let through. Each walk along a list takes at most as many
// steps as its array has slots, so a list that runs in a circle is refused
// instead of walked for ever; the whole pass is linear in the records read
// but for damaged lists, which are cut off at that limit.

#include "document/DocumentValidation.h"

#include <utility>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "framework/Failure.h"

namespace {

// One damaged record: what is wrong with it is stacked under the check that
// found it, and the read fails with that check's error.
[[noreturn]] void Refuse(tyReadingStruct* reading, int16_t check, int16_t what, int16_t checkError) {
    reading->PushError(check, what);
    Failure(checkError, 0);
}

bool KnownShape(uint8_t shape) {
    return shape <= kShapeLastCustom || (shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial);
}

// A template, so that each typed array's own look-up is the one used.
template <class Records>
bool NoneOrInUse(Records* array, int16_t index) {
    return index == 0 || (array && array->IsSlotInUse(index));
}

// Who holds each record of one array: an end is in at most one symbol's
// list, a vertex on at most one route or line. Slots are counted from the
// array's low bound; 0 is nobody.
class Holders {
public:
    explicit Holders(OmbrelArray* array) {
        if (!array) return;
        low_ = array->GetLowBound();
        const int32_t slots = array->GetHighBound() - low_;
        held_.assign(static_cast<size_t>(slots > 0 ? slots : 0), 0);
    }
    int16_t Of(int16_t index) const { return Inside(index) ? held_[static_cast<size_t>(index - low_)] : int16_t{0}; }
    // Gives the record to holder; false when it has one already.
    bool Claim(int16_t index, int16_t holder) {
        if (!Inside(index) || held_[static_cast<size_t>(index - low_)] != 0) return false;
        held_[static_cast<size_t>(index - low_)] = holder;
        return true;
    }

private:
    bool Inside(int16_t index) const { return index >= low_ && index - low_ < static_cast<int32_t>(held_.size()); }
    int32_t low_ = 0;
    std::vector<int16_t> held_;
};

// Walks a doubly linked list from first along next; true when it ends (at 0)
// within the array, at last when last is given, with every record in use,
// linked back to the one before it (none before first) and not yet held by
// anyone: each is then given to holder. Records is the array the list lives
// in, Links gives a record's (prev, next).
template <class Records, class Links>
bool ListHolds(Records* records, int16_t first, int16_t last, Holders& holders, int16_t holder, Links&& links) {
    if (first == 0) return last == 0;
    if (!records) return false;
    int32_t limit = records->GetHighBound() - records->GetLowBound();
    int16_t before = 0;
    int16_t index = first;
    for (int32_t steps = 0; index != 0; ++steps) {
        if (steps >= limit || !records->IsSlotInUse(index)) return false;
        auto [prev, next] = links(index);
        if (prev != before || !holders.Claim(index, holder)) return false;
        if (index == last) return next == 0;
        before = index;
        index = next;
    }
    return last == 0;
}

// A vertex list: a route from its first to its last vertex, or a line's or
// polygon's from its first vertex to the end.
bool VertexListHolds(TLineArray* vertices, int16_t first, int16_t last, Holders& holders, int16_t holder) {
    return ListHolds(vertices, first, last, holders, holder, [&](int16_t i) {
        OMLineRec* v = vertices->GetLinePtr(i);
        return std::pair{v->prev, v->next};
    });
}

// A symbol's list of ends from first along next to last, which ends it.
bool EndListHolds(TShortArray* ends, int16_t first, int16_t last, Holders& holders, int16_t holder) {
    if (first == 0 || last == 0) return first == 0 && last == 0;
    return ListHolds(ends, first, last, holders, holder, [&](int16_t i) {
        OMShortRec* e = ends->GetShortPtr(i);
        return std::pair{e->prev, e->next};
    });
}

// Lines and polygons hold their vertices under this name; routes under
// their connection's index.
constexpr int16_t kLineOrPolygon = -1;

class DrawingCheck {
public:
    DrawingCheck(TDocRoot* root, tyReadingStruct* reading, OMDwgRec* d)
        : root_(root), reading_(reading), d_(*d), endOwners_(d->ends), vertexHolders_(d->vertices),
          endsNaming_(d->connections) {}

    // Connections before ends: an end is checked against the route its
    // connection holds.
    void Run() {
        CheckObjects();
        CheckVertices();
        CheckConnections();
        CheckEnds();
        if (d_.objects) RebuildZOrder(d_.objects);
    }

private:
    template <class A, class Visit>
    void EachJustRead(A* array, Visit&& visit) {
        if (!array) return;
        for (int32_t i = array->GetLowBound(); i < array->GetHighBound(); ++i) {
            auto index = static_cast<int16_t>(i);
            if (!array->IsSlotInUse(index)) continue;
            auto* r = array->GetRecord(index);
            if (r->rwMarks & kRWRead) visit(index, r);
        }
    }

    void CheckObjects() {
        TDwgArray* drawings = root_->drawings;
        EachJustRead(d_.objects, [&](int16_t index, OMObjectRec* r) {
            auto refuse = [&](int16_t what) {
                Refuse(reading_, RW_Func_ValidateObjIndexes, what, RW_Error_ValidateObjIndexes);
            };
            if (!KnownShape(r->shape)) refuse(RW_Error_InvalidShape);
            // The drawing that holds the object is known for certain.
            r->drawing = d_.index;
            if (!NoneOrInUse(drawings, r->lowerLevel)) refuse(RW_Error_BadDwgIndex);
            if (!EndListHolds(d_.ends, r->firstEnd, r->lastEnd, endOwners_, index)) refuse(RW_Error_BadShortIndex);
            if ((r->shape == kShapePaletteLine || r->shape == kShapePolygon) &&
                !VertexListHolds(d_.vertices, r->firstVertex, 0, vertexHolders_, kLineOrPolygon))
                refuse(RW_Error_BadLineIndex);
            if (r->shape == kShapeOffPage) {
                if (!NoneOrInUse(drawings, r->targetDrawing)) refuse(RW_Error_BadDwgIndex);
                // The target object only means something in a drawing that
                // has objects; elsewhere it is kept as it came.
                TObjArray* targets = r->targetDrawing ? root_->GetDwgPtr(r->targetDrawing)->objects : nullptr;
                if (targets && !NoneOrInUse(targets, r->targetObject)) refuse(RW_Error_BadObjIndex);
            }
        });
    }

    void CheckConnections() {
        EachJustRead(d_.connections, [&](int16_t index, OMConnectRec* r) {
            if (!NoneOrInUse(d_.vertices, r->firstVertex) || !NoneOrInUse(d_.vertices, r->lastVertex) ||
                !VertexListHolds(d_.vertices, r->firstVertex, r->lastVertex, vertexHolders_, index))
                Refuse(reading_, RW_Func_ValidateConnIndexes, RW_Error_BadLineIndex, RW_Error_ValidateConnIndexes);
        });
    }

    // An end of a connection is one of a pair: the two name each other and
    // the same connection, each lies in one symbol's list and names the
    // other's symbol, and each meets the connection's own route. Removing the
    // connection frees exactly the pair; anything else would leave records
    // naming freed ones.
    void CheckEnds() {
        EachJustRead(d_.ends, [&](int16_t index, OMShortRec* r) {
            auto refuse = [&](int16_t what) {
                Refuse(reading_, RW_Func_ValidateShortIndexes, what, RW_Error_ValidateShortIndexes);
            };
            if (!NoneOrInUse(d_.connections, r->connection)) refuse(RW_Error_BadConnIndex);
            if (!NoneOrInUse(d_.objects, r->farSymbol) || !NoneOrInUse(d_.objects, r->boundText))
                refuse(RW_Error_BadObjIndex);
            if (!NoneOrInUse(d_.ends, r->partner) || !NoneOrInUse(d_.ends, r->prev) ||
                !NoneOrInUse(d_.ends, r->next))
                refuse(RW_Error_BadShortIndex);
            if (!NoneOrInUse(d_.vertices, r->vertex)) refuse(RW_Error_BadLineIndex);
            if (r->connection == 0) return;
            if (r->partner == 0 || r->partner == index || d_.ends->GetShortPtr(r->partner)->partner != index ||
                endOwners_.Of(index) == 0 || endOwners_.Of(r->partner) == 0)
                refuse(RW_Error_BadShortIndex);
            if (d_.ends->GetShortPtr(r->partner)->connection != r->connection ||
                (!endsNaming_.Claim(r->connection, index) && endsNaming_.Of(r->connection) != r->partner))
                refuse(RW_Error_BadConnIndex);
            if (r->farSymbol != endOwners_.Of(r->partner)) refuse(RW_Error_BadObjIndex);
            if (r->vertex == 0 || vertexHolders_.Of(r->vertex) != r->connection) refuse(RW_Error_BadLineIndex);
        });
    }

    void CheckVertices() {
        EachJustRead(d_.vertices, [&](int16_t, OMLineRec* r) {
            if (!NoneOrInUse(d_.vertices, r->next) || !NoneOrInUse(d_.vertices, r->prev))
                Refuse(reading_, RW_Func_ValidateLineIndexes, RW_Error_BadLineIndex, RW_Error_ValidateLineIndexes);
        });
    }

    TDocRoot* root_;
    tyReadingStruct* reading_;
    OMDwgRec d_;  // a copy: the arrays' pointers and the index
    Holders endOwners_;      // each end's symbol
    Holders vertexHolders_;  // each vertex's connection, or kLineOrPolygon
    Holders endsNaming_;     // the first end met of each connection
};

}  // namespace

bool RebuildZOrder(TObjArray* objects) {
    const int32_t low = objects->GetLowBound();
    const int32_t high = objects->GetHighBound();
    std::vector<uint8_t> met(static_cast<size_t>(high > low ? high - low : 0), 0);
    std::vector<int16_t> order;
    order.reserve(static_cast<size_t>(objects->Size()));
    bool changed = false;
    int16_t before = 0;
    for (int16_t index = objects->head; index != 0;) {
        if (!objects->IsSlotInUse(index) || met[index - low]) {
            changed = true;
            break;
        }
        OMObjectRec* r = objects->GetObjectPtr(index);
        if (r->prev != before) changed = true;
        met[index - low] = 1;
        order.push_back(index);
        before = index;
        index = r->next;
    }
    for (int32_t i = low; i < high; ++i) {
        if (objects->IsSlotInUse(i) && !met[i - low]) {
            order.push_back(static_cast<int16_t>(i));
            changed = true;
        }
    }
    int16_t head = order.empty() ? int16_t{0} : order.front();
    int16_t tail = order.empty() ? int16_t{0} : order.back();
    if (objects->head != head || objects->tail != tail) changed = true;
    if (!changed) return false;
    for (size_t k = 0; k < order.size(); ++k) {
        OMObjectRec* r = objects->GetObjectPtr(order[k]);
        r->prev = k == 0 ? int16_t{0} : order[k - 1];
        r->next = k + 1 == order.size() ? int16_t{0} : order[k + 1];
    }
    objects->head = head;
    objects->tail = tail;
    return true;
}

void TDocRoot::ValidateDrawings(tyReadingStruct* reading) {
    if (!drawings) return;
    auto refuse = [&] {
        Refuse(reading, RW_Func_ReadDrawings, RW_Error_BadDwgIndex, RW_Error_ValidateDwgIndexes);
    };
    for (int32_t i = drawings->GetLowBound(); i < drawings->GetHighBound(); ++i) {
        auto index = static_cast<int16_t>(i);
        if (!drawings->IsSlotInUse(index)) continue;
        OMDwgRec* d = GetDwgPtr(index);
        // A pasted drawing record only lends the arrays of the drawing
        // pasted into, which are checked through that drawing.
        if (d->rwMarks & kRWTemporary) continue;
        if (d->rwMarks & kRWRead) {
            if (!NoneOrInUse(drawings, d->prevDrawing) || !NoneOrInUse(drawings, d->nextDrawing) ||
                !NoneOrInUse(drawings, d->parentDrawing))
                refuse();
            if (d->parentDrawing != 0 && !NoneOrInUse(GetDwgPtr(d->parentDrawing)->objects, d->parentObject))
                refuse();
        }
        if (!d->objects && !d->ends && !d->connections && !d->vertices) continue;
        DrawingCheck(this, reading, d).Run();
    }
    // The chain of drawings ends within the array.
    int32_t limit = drawings->GetHighBound() - drawings->GetLowBound();
    int16_t index = drawings->head;
    for (int32_t steps = 0; index > 1; ++steps) {
        if (steps >= limit || !drawings->IsSlotInUse(index)) refuse();
        index = GetDwgPtr(index)->nextDrawing;
    }
}
