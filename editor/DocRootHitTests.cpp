// What lies under a point of a drawing: the document root's tests of
// symbols, of selected symbols' handles and of connecting lines, each
// filling the chart window's hit-test record. Symbols are asked through
// their managers, front to back; lines segment by segment.
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "editor/HitTestStruct.h"
#include "editor/LineHitTest.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

namespace {

struct SymbolSearch {
    hitTestStruct* hit;
    int16_t found;
};

struct LineSearch {
    OMDwgRec* dwg;
    hitTestStruct* hit;
    int16_t found;
};

// One connection against the record's point; true (and the record filled)
// on a hit.
bool DidHitLine(OMDwgRec* dwg, const OMConnectRec* con, hitTestStruct& hit) {
    if (!con->visible || con->selected != static_cast<uint8_t>(hit.partCode & 0xFF)) return false;
    // The quick refusal: far from the route's rectangle.
    const QDRect& b = con->bounds;
    const int32_t v = hit.where.v, h = hit.where.h;
    if (v < b.top - 5 || v >= b.bottom + 5 || h < b.left - 5 || h >= b.right + 5) return false;
    TLineArray* vertices = dwg->vertices;
    if (!vertices || con->firstVertex == 0) return false;
    const int32_t limit = vertices->GetHighBound() - vertices->GetLowBound();
    int32_t steps = 0;
    const OMLineRec* from = vertices->GetLinePtr(con->firstVertex);
    int16_t segment = 1;
    for (int16_t next = from->next; next != 0; ++segment) {
        if (++steps > limit) Failure(kBrokenChainError, 0);
        const OMLineRec* to = vertices->GetLinePtr(next);
        const int16_t answer = HitOneLine(from->point, to->point, hit.where);
        if (answer != 0) {
            hit.onVertex = answer == 3 ? 0 : 1;
            hit.partNumber = static_cast<int16_t>(answer == 2 ? segment + 1 : segment);
            hit.index = con->index;
            hit.isLine = 1;
            return true;
        }
        from = to;
        next = to->next;
    }
    return false;
}

// The lines whose selected byte equals the switch; the index of the one
// hit, 0 for none.
int16_t RunLineTest(OMDwgRec* dwg, hitTestStruct& hit, uint8_t selectedOnly) {
    hit.partCode = static_cast<int16_t>((hit.partCode & ~0xFF) | selectedOnly);
    if (!dwg->connections) return 0;
    LineSearch search{dwg, &hit, 0};
    dwg->connections->ForEachCon(
        [](void* item, intptr_t data) {
            auto* s = reinterpret_cast<LineSearch*>(data);
            auto* con = static_cast<OMConnectRec*>(item);
            if (!DidHitLine(s->dwg, con, *s->hit)) return true;
            s->found = con->index;
            return false;
        },
        reinterpret_cast<intptr_t>(&search));
    return search.found;
}

}  // namespace

int16_t DoLineHitTest(OMDwgRec* dwg, hitTestStruct& hit) { return RunLineTest(dwg, hit, 0); }

int16_t DoSelectedLineHitTest(OMDwgRec* dwg, hitTestStruct& hit) { return RunLineTest(dwg, hit, 1); }

bool TDocRoot::HitTestSymbols(int16_t drawing, hitTestStruct& hit) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->objects) return false;
    SymManContext context(this, drawing);
    SymbolSearch search{&hit, 0};
    dwg->objects->ForEachVisibleObjectReversed(
        [](void* item, intptr_t data) {
            auto* s = reinterpret_cast<SymbolSearch*>(data);
            auto* obj = static_cast<OMObjectRec*>(item);
            SymbolManager* manager = LookupSymManager(obj);
            if (!manager || !(manager->HitTest(obj, *s->hit) & kHitOnShape)) return true;
            s->found = obj->index;
            return false;
        },
        reinterpret_cast<intptr_t>(&search));
    if (search.found) {
        hit.index = search.found;
        hit.isLine = 0;
    }
    hit.hit = search.found != 0;
    return search.found != 0;
}

bool TDocRoot::HitTestSelectedSymbols(int16_t drawing, hitTestStruct& hit) {
    OMDwgRec* dwg = GetDwgPtr(drawing);
    if (!dwg->objects) return false;
    SymManContext context(this, drawing);
    SymbolSearch search{&hit, 0};
    dwg->objects->ForEachObjectReversed(
        [](void* item, intptr_t data) {
            auto* s = reinterpret_cast<SymbolSearch*>(data);
            auto* obj = static_cast<OMObjectRec*>(item);
            if (!obj->visible || !obj->selected) return true;
            SymbolManager* manager = LookupSymManager(obj);
            if (!manager) return true;
            const int32_t answer = manager->HitTestHandles(obj, *s->hit);
            if (!(answer & kHitAnyHandle)) return true;
            s->hit->partCode = obj->shape == kShapePaletteLine ? 0 : static_cast<int16_t>(answer);
            s->found = obj->index;
            return false;
        },
        reinterpret_cast<intptr_t>(&search));
    if (!search.found) return false;
    hit.index = search.found;
    hit.isLine = 0;
    return true;
}

bool TDocRoot::HitTestLines(int16_t drawing, hitTestStruct& hit) {
    return DoLineHitTest(GetDwgPtr(drawing), hit) != 0;
}

bool TDocRoot::HitTestSelectedLines(int16_t drawing, hitTestStruct& hit) {
    return DoSelectedLineHitTest(GetDwgPtr(drawing), hit) != 0;
}
