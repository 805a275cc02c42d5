// Marking a whole document, or one drawing, for a transfer through the
// clipboard, and counting what such a transfer will write. The writer takes
// the records that carry the plane; the drawing records must carry it as
// well as their contents, or their contents are never reached.

#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"

namespace {

struct EveryContext {
    uint16_t planes;
    bool mark;
};

void MarkUnmark1Drawing(void* item, intptr_t data) {
    auto* c = reinterpret_cast<EveryContext*>(data);
    auto* d = static_cast<OMDwgRec*>(item);
    OmbrelArray* arrays[] = {d->objects, d->ends, d->connections, d->vertices};
    for (OmbrelArray* a : arrays) {
        if (!a) continue;
        if (c->mark) a->MarkAll(c->planes);
        else a->UnmarkAll(c->planes);
    }
}

void MarkUnmarkEverything(TDocRoot* root, uint16_t planes, bool mark) {
    if (!root->drawings) return;
    if (mark) root->drawings->MarkAll(planes);
    else root->drawings->UnmarkAll(planes);
    EveryContext c{planes, mark};
    root->drawings->ForEachSlot(&MarkUnmark1Drawing, reinterpret_cast<intptr_t>(&c));
}

struct HandyStruct {
    TDocRoot* root;
    int32_t count;
    int32_t bytes;
    uint16_t planes;
    OmbrelArray* array;
};

void OMArrayCountItems(void*, intptr_t data) { reinterpret_cast<HandyStruct*>(data)->count += 1; }
void OMObjectArrayCountItems(void*, intptr_t data) { reinterpret_cast<HandyStruct*>(data)->count += 2; }

void GetMarkedCountOfDrawing(void* item, intptr_t data) {
    auto* h = reinterpret_cast<HandyStruct*>(data);
    auto* d = static_cast<OMDwgRec*>(item);
    h->count += 1;
    if (d->objects) {
        h->array = d->objects;
        d->objects->ForEachMarkedSlot(&OMObjectArrayCountItems, h->planes, data);
    }
    OmbrelArray* others[] = {d->ends, d->connections, d->vertices};
    for (OmbrelArray* a : others) {
        if (!a) continue;
        h->array = a;
        a->ForEachMarkedSlot(&OMArrayCountItems, h->planes, data);
    }
}

}  // namespace

void TDocRoot::UnmarkEverything(uint16_t planes) { MarkUnmarkEverything(this, planes, false); }
void TDocRoot::MarkEverything(uint16_t planes) { MarkUnmarkEverything(this, planes, true); }

void TDocRoot::MarkDrawing(int16_t drawing, uint16_t planes) {
    if (!drawings || drawing < drawings->GetLowBound() || drawing >= drawings->GetHighBound()) return;
    OMDwgRec* d = drawings->GetDwgPtr(drawing);
    if (d && drawings->IsItemInUse(d)) drawings->MarkItem(d, planes);
}

int32_t TDocRoot::GetIOCountOfAllMarked(uint16_t planes, int32_t* bytes) {
    HandyStruct h{this, 0, 0, planes, nullptr};
    if (drawings) drawings->ForEachMarkedSlot(&GetMarkedCountOfDrawing, planes, reinterpret_cast<intptr_t>(&h));
    if (bytes) *bytes = h.bytes;
    return h.count;
}
