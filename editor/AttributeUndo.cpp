#include "editor/AttributeUndo.h"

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
#include "editor/ArrowDirection.h"
#include "editor/BoundText.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/DrawInfo.h"
#include "framework/Array.h"
#include "framework/Failure.h"

namespace {

constexpr uint8_t kSolidWhite = 2, kSolidColour = 12;

AttrUndoEntry* Append(const AttrRecordContext& c, int16_t index) {
    const int16_t n = c.undo->InsertItem();
    auto* e = static_cast<AttrUndoEntry*>(c.undo->GetItemPtr(n));
    e->line = c.line;
    e->kind = c.kind;
    e->index = index;
    e->oldValue = 0;
    e->oldPattern = 0;
    return e;
}

tyConnectSpec Ends(TDocRoot* root, int16_t drawing, int16_t connection) {
    tyConnectSpec spec{};
    spec.connection = connection;
    root->BuildConSpec(spec, drawing);
    return spec;
}

// A palette line's arrowheads for a direction: 1 at its left end, 2 at the
// other, 3 both, 0 none; the first segment tells which end is left.
void SetPaletteArrows(OMDwgRec* d, OMObjectRec* o, uint32_t direction) {
    if (direction == kArrowBoth || direction == kArrowNone) {
        o->arrowAtFirst = o->arrowAtLast = direction == kArrowBoth ? 1 : 0;
        return;
    }
    const OMLineRec* first = d->vertices->GetLinePtr(o->firstVertex);
    const QDPoint a = first->point;
    const QDPoint b = d->vertices->GetLinePtr(first->next)->point;
    const bool firstIsLeft = a.h < b.h || (a.h == b.h && a.v < b.v);
    const bool atLeft = direction == kArrowLeft;
    o->arrowAtFirst = o->arrowAtLast = 0;
    if (atLeft == firstIsLeft)
        o->arrowAtFirst = 1;
    else
        o->arrowAtLast = 1;
}

// A shape change that keeps the shape itself, only refitting the text.
constexpr uint32_t kKeepShape = 255;

// The text's frame for the object's shape, and its text laid out again in
// the chart window when the drawing has one.
void FitTextToShape(TDocRoot* root, int16_t drawing, int16_t index) {
    TDocRoot* savedRoot = nullptr;
    int16_t savedDrawing = 0;
    GetSymManDocRoot(savedRoot, savedDrawing);
    SetSymManDocRoot(root, drawing);
    ProtectAndPass(
        [&] {
            OMObjectRec* o = root->GetObjectPtr(drawing, index);
            SymbolManager* manager = LookupSymManager(o);
            if (!manager) return;
            QDRect frame{};
            manager->CalculateDestRect(o, frame);
            SetDestRect(o, frame);
            OMChartWindow* window = root->GetChartWindowFor(drawing);
            if (!window) return;
            VDrawInfo drawInfo;
            const UId graf = window->StartDrawing(0, &drawInfo);
            if (!graf) return;
            ProtectAndPass([&] { manager->RecalculateText(root->GetObjectPtr(drawing, index)); },
                           [&] { window->StopDrawing(graf, &drawInfo); });
            window->StopDrawing(graf, &drawInfo);
        },
        [&] { SetSymManDocRoot(savedRoot, savedDrawing); });
    SetSymManDocRoot(savedRoot, savedDrawing);
}

// Applies value to the entry's item: the new value when putBack is false,
// else the entry's old one. Answers whether the item was touched.
bool Apply(const AttrUndoEntry& e, const tyAttributesChangeInfo& info, bool putBack) {
    const uint32_t v = putBack ? e.oldValue : info.value;
    TDocRoot* root = info.root;
    OMDwgRec* d = root->GetDwgPtr(info.drawing);
    if (e.line) {
        OMConnectRec* c = info.connections->GetConnPtr(e.index);
        switch (e.kind) {
        case kAttrPenColor: c->penColor = v; return true;
        case kAttrPenPattern: c->penPattern = static_cast<uint8_t>(v); return true;
        case kAttrThickness:
            c->lineAttr = putBack ? static_cast<uint8_t>(v)
                                  : static_cast<uint8_t>((c->lineAttr & ~(kLineThickness | kLineHairline)) |
                                                         (v & (kLineThickness | kLineHairline)));
            return true;
        case kAttrDashed:
            if (putBack)
                c->lineAttr = static_cast<uint8_t>((c->lineAttr & ~kLineDashed) | (v & kLineDashed));
            else
                c->lineAttr ^= kLineDashed;
            return true;
        case kAttrArrow: {
            const tyConnectSpec s = Ends(root, info.drawing, e.index);
            if (s.fromEnd) d->ends->GetShortPtr(s.fromEnd)->arrow = (v & 1) ? 1 : 0;
            if (s.toEnd) d->ends->GetShortPtr(s.toEnd)->arrow = (v & 2) ? 1 : 0;
            return true;
        }
        case kAttrBindStyle: {
            const tyConnectSpec s = Ends(root, info.drawing, e.index);
            if (s.fromEnd) d->ends->GetShortPtr(s.fromEnd)->bindStyle = static_cast<uint8_t>(v);
            if (s.toEnd) d->ends->GetShortPtr(s.toEnd)->bindStyle = static_cast<uint8_t>(v);
            MoveBoundText(root, info.drawing, s);
            return true;
        }
        default: return false;
        }
    }
    OMObjectRec* o = info.objects->GetObjectPtr(e.index);
    const bool paletteLine = o->shape == kShapePaletteLine;
    switch (e.kind) {
    case kAttrFillColor:
        o->fillColor = v;
        if (putBack)
            o->fillPattern = e.oldPattern;
        else if (o->fillPattern == kSolidWhite)
            o->fillPattern = kSolidColour;
        return true;
    case kAttrPenColor: o->penColor = v; return true;
    case kAttrFillPattern: o->fillPattern = static_cast<uint8_t>(v); return true;
    case kAttrThickness:
        o->lineAttr = putBack ? static_cast<uint8_t>(v)
                              : static_cast<uint8_t>((o->lineAttr & ~(kLineThickness | kLineHairline)) |
                                                     (v & (kLineThickness | kLineHairline)));
        return true;
    case kAttrPenPattern: o->penPattern = static_cast<uint8_t>(v); return true;
    case kAttrArrow:
        if (!paletteLine) return false;
        SetPaletteArrows(d, o, v);
        return true;
    case kAttrDashed:
        if (!paletteLine) return false;
        if (putBack)
            o->lineAttr = static_cast<uint8_t>((o->lineAttr & ~kLineDashed) | (v & kLineDashed));
        else
            o->lineAttr ^= kLineDashed;
        return true;
    case kAttrNumberShown: o->numbered = static_cast<uint8_t>(v); return true;
    case kAttrShape:
        root->InvalidateSymbol(info.drawing, e.index);
        if (putBack || v != kKeepShape) o->shape = static_cast<uint8_t>(v);
        FitTextToShape(root, info.drawing, e.index);
        return true;
    case kAttrTextBackground: o->textBackground = static_cast<uint8_t>(v); return true;
    default: return false;
    }
}

void ApplyAndRepaint(void* entry, intptr_t info, bool putBack) {
    const auto& e = *static_cast<AttrUndoEntry*>(entry);
    const auto& i = *reinterpret_cast<tyAttributesChangeInfo*>(info);
    if (!Apply(e, i, putBack)) return;
    if (e.line)
        i.root->InvalidateLine(i.drawing, e.index);
    else
        i.root->InvalidateSymbol(i.drawing, e.index);
}

}  // namespace

VArray* NewAttrUndoArray() {
    auto* undo = new VArray;
    undo->IArray(sizeof(AttrUndoEntry), 10, 10);
    return undo;
}

bool AddSelectedObjectToUndoArray(void* object, intptr_t context) {
    const auto& c = *reinterpret_cast<AttrRecordContext*>(context);
    auto* o = static_cast<OMObjectRec*>(object);
    if (c.kind == kAttrShape && o->shape == kShapePaletteLine) return true;
    const int16_t index = o->index;
    AttrUndoEntry* e = Append(c, index);
    o = c.root->GetObjectPtr(c.drawing, index);
    switch (c.kind) {
    case kAttrFillColor:
        e->oldValue = o->fillColor;
        e->oldPattern = o->fillPattern;
        break;
    case kAttrPenColor: e->oldValue = o->penColor; break;
    case kAttrFillPattern: e->oldValue = o->fillPattern; break;
    case kAttrThickness:
    case kAttrDashed: e->oldValue = o->lineAttr; break;
    case kAttrPenPattern: e->oldValue = o->penPattern; break;
    case kAttrArrow:
        if (o->shape == kShapePaletteLine)
            e->oldValue = static_cast<uint32_t>(ObjArrowDirection(c.root->GetDwgPtr(c.drawing), o));
        break;
    case kAttrNumberShown: e->oldValue = o->numbered; break;
    case kAttrShape: e->oldValue = o->shape; break;
    case kAttrTextBackground: e->oldValue = o->textBackground; break;
    default: break;
    }
    return true;
}

bool AddSelectedConnToUndoArray(void* connection, intptr_t context) {
    const auto& c = *reinterpret_cast<AttrRecordContext*>(context);
    const int16_t index = static_cast<OMConnectRec*>(connection)->index;
    AttrUndoEntry* e = Append(c, index);
    const OMConnectRec* con = c.root->GetDwgPtr(c.drawing)->connections->GetConnPtr(index);
    switch (c.kind) {
    case kAttrPenColor: e->oldValue = con->penColor; break;
    case kAttrThickness:
    case kAttrDashed: e->oldValue = con->lineAttr; break;
    case kAttrPenPattern: e->oldValue = con->penPattern; break;
    case kAttrArrow: {
        const tyConnectSpec s = Ends(c.root, c.drawing, index);
        OMDwgRec* d = c.root->GetDwgPtr(c.drawing);
        const int32_t from = s.fromEnd ? d->ends->GetShortPtr(s.fromEnd)->arrow : 0;
        const int32_t to = s.toEnd ? d->ends->GetShortPtr(s.toEnd)->arrow : 0;
        e->oldValue = static_cast<uint32_t>(ArrowDirection(from, to));
        break;
    }
    case kAttrBindStyle: {
        const tyConnectSpec s = Ends(c.root, c.drawing, index);
        if (s.fromEnd) e->oldValue = c.root->GetDwgPtr(c.drawing)->ends->GetShortPtr(s.fromEnd)->bindStyle;
        break;
    }
    default: break;
    }
    return true;
}

void ChangeAttrs(void* entry, intptr_t info) { ApplyAndRepaint(entry, info, false); }
void PutBackOldAttrs(void* entry, intptr_t info) { ApplyAndRepaint(entry, info, true); }
