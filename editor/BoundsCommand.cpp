#include "editor/BoundsCommand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/ConnectionEnds.h"
#include "document/DrawingSize.h"
#include "document/OMConnectRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/TShortArray.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEndClipping.h"
#include "editor/MoveCommand.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/ListArray.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Dialogs.h"

namespace {

constexpr int16_t kListGrowth = 3;
constexpr uint8_t kShapePaletteLine = 3;
constexpr uint8_t kShapeAlwaysSet = 14;

int16_t Width(const QDRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t Height(const QDRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

// The chart window of the drawing readied for drawing while it lives; no
// window, or none to be had, draws nothing.
class DrawingOn {
public:
    DrawingOn(TDocRoot* root, int16_t drawing) : fWindow(root->GetChartWindowFor(drawing)) {
        if (fWindow) fGraf = fWindow->StartDrawing(0, &fInfo);
    }
    ~DrawingOn() {
        if (fWindow && fGraf) fWindow->StopDrawing(fGraf, &fInfo);
    }
    DrawingOn(const DrawingOn&) = delete;
    DrawingOn& operator=(const DrawingOn&) = delete;

private:
    OMChartWindow* fWindow = nullptr;
    UId fGraf = 0;
    VDrawInfo fInfo;
};

VListArray* NewList(uint16_t itemSize) {
    auto* list = new VListArray;
    list->IListArray(itemSize, kListGrowth);
    return list;
}

template <typename Item>
Item* Append(VListArray* list) {
    int16_t index = 0;
    Protect([&] { index = list->InsertItem(); }, [](TryHandler& h) { h.propagate = false; });
    if (index <= 0) FailNIL(nullptr);
    auto* item = static_cast<Item*>(list->GetItemPtr(index));
    *item = Item{};
    item->inUse = 1;
    return item;
}

// The ends and symbols of a line, found through the list of ends of one of
// its symbols: the drawing's own search reads every end of the drawing, and
// a command that touches thousands of lines cannot afford that for each. A
// line that the symbol does not list is searched for in full.
tyConnectSpec LineSpec(TDocRoot* root, int16_t drawing, int16_t connection, int16_t symbol) {
    tyConnectSpec spec{};
    spec.connection = connection;
    OMDwgRec* d = root->GetDwgPtr(drawing);
    if (d && d->objects && d->ends && d->connections && symbol >= d->objects->GetLowBound() &&
        symbol < d->objects->GetHighBound() && connection >= d->connections->GetLowBound() &&
        connection < d->connections->GetHighBound()) {
        TShortArray* ends = d->ends;
        const OMObjectRec* obj = d->objects->GetObjectPtr(symbol);
        // A damaged list that runs in a circle stops after as many steps as
        // there are ends.
        int32_t steps = ends->GetHighBound();
        for (int16_t e = obj->free ? 0 : obj->firstEnd; e > 0 && e < ends->GetHighBound() && steps-- > 0;) {
            const OMShortRec* end = ends->GetShortPtr(e);
            if (!ends->IsItemInUse(const_cast<OMShortRec*>(end))) break;
            if (end->connection != connection) {
                e = end->next;
                continue;
            }
            const OMConnectRec* con = d->connections->GetConnPtr(connection);
            spec.firstVertex = con->firstVertex;
            spec.lastVertex = con->lastVertex;
            const int16_t found = e, partner = end->partner;
            const bool foundIsFrom = end->vertex == spec.firstVertex;
            spec.fromEnd = foundIsFrom ? found : partner;
            spec.toEnd = foundIsFrom ? partner : found;
            // Each end names the symbol at the other side.
            spec.fromSymbol = ends->GetShortPtr(spec.toEnd)->farSymbol;
            spec.toSymbol = ends->GetShortPtr(spec.fromEnd)->farSymbol;
            return spec;
        }
    }
    root->BuildConSpec(spec, drawing);
    return spec;
}

}  // namespace

void ScaleVertexBetween(const QDRect& oldRect, const QDRect& newRect, int16_t& x, int16_t& y) {
    if (imgEqualRect(oldRect, newRect)) return;
    const double fw = Width(oldRect) == 0 || Width(newRect) == 0 ? 1.0 : double(Width(newRect)) / Width(oldRect);
    const double fh =
        Height(oldRect) == 0 || Height(newRect) == 0 ? 1.0 : double(Height(newRect)) / Height(oldRect);
    x = static_cast<int16_t>(oldRect.left + static_cast<int32_t>(std::trunc((x - oldRect.left) * fw)));
    y = static_cast<int16_t>(oldRect.top + static_cast<int32_t>(std::trunc((y - oldRect.top) * fh)));
}

// ---- Lists -------------------------------------------------------------------

void BoundsCommand::MakeObjectList() {
    if (fObjects) {
        fObjects->Free();
        fObjects = nullptr;
    }
    fObjects = NewList(sizeof(BoundsObjectItem));
}

int16_t BoundsCommand::CountObjects() { return fObjects ? static_cast<int16_t>(fObjects->GetHighBound()) : 0; }
BoundsObjectItem* BoundsCommand::ObjectItem(int16_t n) {
    return static_cast<BoundsObjectItem*>(fObjects->GetItemPtr(n));
}
int16_t BoundsCommand::CountConns() { return fConns ? static_cast<int16_t>(fConns->GetHighBound()) : 0; }
BoundsConnItem* BoundsCommand::ConnItem(int16_t n) { return static_cast<BoundsConnItem*>(fConns->GetItemPtr(n)); }

bool BoundsCommand::IBoundsCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange) {
    ICommand(number, handler, canUndo, causesChange);
    MakeObjectList();
    TDocRoot* root = GetDocRootPtr();
    TObjArray* objects = GetObjectArray();
    if (root && objects && root->GetCountOfSymbolsSelected(fDrawing) > 0) {
        objects->ForEachSelectedObject(
            [](void* item, intptr_t data) {
                auto* self = reinterpret_cast<BoundsCommand*>(data);
                const auto* obj = static_cast<const OMObjectRec*>(item);
                if (obj->shape == kShapePaletteLine)
                    self->AddLineObject(obj);
                else
                    self->AddRectObject(obj);
                return true;
            },
            reinterpret_cast<intptr_t>(this));
    }
    return true;
}

BoundsObjectItem* BoundsCommand::AddRectObject(const OMObjectRec* obj) {
    const OMObjectRec copy = *obj;  // the record may move while the list grows
    auto* item = Append<BoundsObjectItem>(fObjects);
    item->object = copy.index;
    item->kind = kRectItem;
    item->oldRect = item->newRect = copy.bounds;
    return item;
}

BoundsObjectItem* BoundsCommand::AddLineObject(const OMObjectRec* obj) {
    const OMObjectRec copy = *obj;
    BoundsObjectItem* item = AddRectObject(&copy);
    item->kind = kLineItem;
    QDPoint a{}, b{};
    GetLinePoints(&copy, GetDocRootPtr(), fDrawing, a, b);
    item->oldStart = item->newStart = a;
    item->oldEnd = item->newEnd = b;
    return item;
}

void BoundsCommand::SetupConns() {
    if (fConns) {
        fConns->Free();
        fConns = nullptr;
    }
    fConns = NewList(sizeof(BoundsConnItem));
    TDocRoot* root = GetDocRootPtr();
    TConnectArray* connections = GetConnectArray();
    FailNIL(connections);
    connections->UnmarkAll(kMarkBoundsLines);
    root->MarkInternalLinesFromMarked(fDrawing, kMarkBoundsInternal, kMarkBoundsObject);
    root->MarkExternalLinesFromMarked(fDrawing, kMarkBoundsExternal, kMarkBoundsObject);
    // The rectangles of each symbol by its index, so that a line finds its
    // two symbols at once however many objects move.
    TObjArray* objects = GetObjectArray();
    struct Rects {
        QDRect oldRect, newRect;
        bool present;
    };
    std::vector<Rects> byIndex(static_cast<size_t>(std::max<int32_t>(objects->GetHighBound(), 1)));
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        const BoundsObjectItem* o = ObjectItem(n);
        if (o->object >= 0 && static_cast<size_t>(o->object) < byIndex.size())
            byIndex[static_cast<size_t>(o->object)] = Rects{o->oldRect, o->newRect, true};
    }
    // The symbol of the list that each line touches, from the symbols' own
    // lists of ends.
    OMDwgRec* d = root->GetDwgPtr(fDrawing);
    std::vector<int16_t> symbolOf(static_cast<size_t>(std::max<int32_t>(connections->GetHighBound(), 1)), 0);
    for (int16_t n = 1; d && d->ends && n <= CountObjects(); ++n) {
        const int16_t object = ObjectItem(n)->object;
        int32_t steps = d->ends->GetHighBound();
        for (int16_t e = objects->GetObjectPtr(object)->firstEnd; e > 0 && e < d->ends->GetHighBound() && steps-- > 0;) {
            const OMShortRec* end = d->ends->GetShortPtr(e);
            if (end->connection > 0 && static_cast<size_t>(end->connection) < symbolOf.size())
                symbolOf[static_cast<size_t>(end->connection)] = object;
            e = end->next;
        }
    }
    struct Context {
        BoundsCommand* self;
        TDocRoot* root;
        std::vector<Rects>* byIndex;
        std::vector<int16_t>* symbolOf;
    } context{this, root, &byIndex, &symbolOf};
    connections->ForEachMarkedCon(
        [](void* record, intptr_t data) {
            auto* c = reinterpret_cast<Context*>(data);
            const auto* con = static_cast<const OMConnectRec*>(record);
            const int16_t symbol = static_cast<size_t>(con->index) < c->symbolOf->size()
                                       ? (*c->symbolOf)[static_cast<size_t>(con->index)]
                                       : int16_t{0};
            const tyConnectSpec spec = LineSpec(c->root, c->self->fDrawing, con->index, symbol);
            auto* item = Append<BoundsConnItem>(c->self->fConns);
            item->manual = IsManualRoute(*con) ? 1 : 0;
            item->oldLine = con->index;
            item->newLine = 0;
            item->fromSymbol = spec.fromSymbol;
            item->toSymbol = spec.toSymbol;
            auto rects = [&](int16_t symbol, QDRect& oldRect, QDRect& newRect) {
                if (symbol > 0 && static_cast<size_t>(symbol) < c->byIndex->size() &&
                    (*c->byIndex)[static_cast<size_t>(symbol)].present) {
                    oldRect = (*c->byIndex)[static_cast<size_t>(symbol)].oldRect;
                    newRect = (*c->byIndex)[static_cast<size_t>(symbol)].newRect;
                }
            };
            rects(spec.fromSymbol, item->fromOld, item->fromNew);
            rects(spec.toSymbol, item->toOld, item->toNew);
        },
        kMarkBoundsLines, reinterpret_cast<intptr_t>(&context));
}

void BoundsCommand::CalculateNewBounds() { SetupConns(); }

// ---- The document --------------------------------------------------------------

TDocRoot* BoundsCommand::GetDocRootPtr() {
    auto* document = dynamic_cast<OMDocument*>(fHandler);
    return document ? document->GetDocRoot() : nullptr;
}

TObjArray* BoundsCommand::GetObjectArray() {
    TDocRoot* root = GetDocRootPtr();
    if (!root || !root->drawings) return nullptr;
    OMDwgRec* d = root->GetDwgPtr(fDrawing);
    return d ? d->objects : nullptr;
}

TConnectArray* BoundsCommand::GetConnectArray() {
    TDocRoot* root = GetDocRootPtr();
    if (!root || !root->drawings) return nullptr;
    OMDwgRec* d = root->GetDwgPtr(fDrawing);
    return d ? d->connections : nullptr;
}

void BoundsCommand::MarkObjects() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    root->UnmarkAll(fDrawing, kMarkBoundsObject);
    root->MarkSelectedSymbols(fDrawing, kMarkBoundsObject);
}

void BoundsCommand::UpdateDocument() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    DrawingOn drawing(root, fDrawing);
    SymManContext context(root, fDrawing);
    FailNIL(GetObjectArray());
    for (int16_t n = 1; n <= CountObjects(); ++n) UpdateObject(*ObjectItem(n));
}

void BoundsCommand::UpdateObject(BoundsObjectItem item) {
    TDocRoot* root = GetDocRootPtr();
    TObjArray* objects = GetObjectArray();
    OMObjectRec* obj = objects->GetObjectPtr(item.object);
    if (imgEqualRect(item.newRect, item.oldRect) && obj->shape != kShapeAlwaysSet) return;
    root->InvalidateSymbol(fDrawing, item.object);
    obj = objects->GetObjectPtr(item.object);
    if (item.kind == kLineItem)
        SetLinePoints(obj, root, fDrawing, fDone ? item.oldStart : item.newStart, fDone ? item.oldEnd : item.newEnd);
    else
        LookupSymManager(obj)->SetBounds(obj, fDone ? item.oldRect : item.newRect);
    root->InvalidateSymbol(fDrawing, item.object);
}

// ---- Lines -----------------------------------------------------------------------

void BoundsCommand::FollowingCopy(BoundsConnItem& item) {
    TDocRoot* root = GetDocRootPtr();
    tyConnectSpec spec{};
    DuplicateConnection(root, fDrawing, LineSpec(root, fDrawing, item.oldLine, item.fromSymbol), spec);
    const int16_t copy = spec.connection;
    item.newLine = copy;
    const QDPoint fromMove{static_cast<int16_t>(item.fromNew.top - item.fromOld.top),
                           static_cast<int16_t>(item.fromNew.left - item.fromOld.left)};
    const QDPoint toMove{static_cast<int16_t>(item.toNew.top - item.toOld.top),
                         static_cast<int16_t>(item.toNew.left - item.toOld.left)};
    const bool fromSized = Width(item.fromNew) != Width(item.fromOld) || Height(item.fromNew) != Height(item.fromOld);
    const bool toSized = Width(item.toNew) != Width(item.toOld) || Height(item.toNew) != Height(item.toOld);
    const bool fromMoved = fromMove.v != 0 || fromMove.h != 0;
    const bool toMoved = toMove.v != 0 || toMove.h != 0;
    auto last = [&] { return CountPointsInCon(root, fDrawing, copy); };
    auto change = [&](int16_t n, auto how) {
        tagPOINT p{};
        GetPtFromCon(root, fDrawing, copy, n, p);
        int16_t x = static_cast<int16_t>(p.x), y = static_cast<int16_t>(p.y);
        how(x, y);
        SmartSetPtInCon(root, fDrawing, copy, n, tagPOINT{x, y});
    };
    constexpr int16_t kFirstEnd = 1, kLastEnd = 2;
    if (fromSized)
        change(1, [&](int16_t& x, int16_t& y) { ScaleVertexBetween(item.fromOld, item.fromNew, x, y); });
    if (toSized) {
        change(last(), [&](int16_t& x, int16_t& y) { ScaleVertexBetween(item.toOld, item.toNew, x, y); });
        ClipOneEnd(root, fDrawing, kLastEnd, copy);
    }
    if (fromMoved)
        change(1, [&](int16_t& x, int16_t& y) {
            x = static_cast<int16_t>(x + fromMove.h);
            y = static_cast<int16_t>(y + fromMove.v);
        });
    if (toMoved) {
        change(last(), [&](int16_t& x, int16_t& y) {
            x = static_cast<int16_t>(x + toMove.h);
            y = static_cast<int16_t>(y + toMove.v);
        });
        ClipOneEnd(root, fDrawing, kLastEnd, copy);
    }
    ClipOneEnd(root, fDrawing, kFirstEnd, copy);
    ClipOneEnd(root, fDrawing, kLastEnd, copy);
}

void BoundsCommand::RerouteOne(BoundsConnItem& item) {
    TDocRoot* root = GetDocRootPtr();
    const int16_t fromH = static_cast<int16_t>(item.fromNew.left - item.fromOld.left);
    const int16_t fromV = static_cast<int16_t>(item.fromNew.top - item.fromOld.top);
    const int16_t toH = static_cast<int16_t>(item.toNew.left - item.toOld.left);
    const int16_t toV = static_cast<int16_t>(item.toNew.top - item.toOld.top);
    const bool resized = Width(item.fromNew) != Width(item.fromOld) || Height(item.fromNew) != Height(item.fromOld) ||
                         Width(item.toNew) != Width(item.toOld) || Height(item.toNew) != Height(item.toOld);
    if (item.manual && fNumber != kCmdChangeShape && fromH == toH && fromV == toV && !resized) {
        item.newLine =
            DuplicateAndOffsetCon(root, fDrawing, LineSpec(root, fDrawing, item.oldLine, item.fromSymbol), fromH, fromV);
    } else {
        const uint8_t pathType = GetConnectArray()->GetConnPtr(item.oldLine)->pathType;
        if (pathType != kPathManual)
            item.newLine = RerouteOneConn(root, fDrawing, LineSpec(root, fDrawing, item.oldLine, item.fromSymbol),
                                          pathType);
        else
            FollowingCopy(item);
    }
    MoveBoundText(root, fDrawing, LineSpec(root, fDrawing, item.newLine, item.fromSymbol));
    HideCon(root, fDrawing, item.oldLine, true);
    ShowCon(root, fDrawing, item.newLine, true);
}

void BoundsCommand::RerouteConns() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    // Only the drawing's own chart window is drawn on; without one the lines
    // still follow, unseen.
    DrawingOn drawing(root, fDrawing);
    for (int16_t n = 1; n <= CountConns(); ++n) {
        Protect([&] { RerouteOne(*ConnItem(n)); },
                [&](TryHandler&) {
                    UDLGMESSAGE(gClient, idApp, "We failed trying to reroute a manual line", "Debug", 0);
                    const BoundsConnItem item = *ConnItem(n);
                    Protect(
                        [&] {
                            if (item.oldLine) HideCon(root, fDrawing, item.oldLine, true);
                            if (item.newLine) ShowCon(root, fDrawing, item.newLine, true);
                        },
                        [](TryHandler& h) { h.propagate = false; });
                });
    }
}

void BoundsCommand::CommitConns() {
    TDocRoot* root = GetDocRootPtr();
    if (!root) return;
    for (int16_t n = 1; n <= CountConns(); ++n) {
        const BoundsConnItem item = *ConnItem(n);
        if (item.newLine == 0 || item.newLine == item.oldLine) continue;
        tyConnectSpec spec = LineSpec(root, fDrawing, fDone ? item.oldLine : item.newLine, item.fromSymbol);
        root->RemoveConnection(spec, fDrawing);
    }
}

void BoundsCommand::UndoConns() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    DrawingOn drawing(root, fDrawing);
    for (int16_t n = 1; n <= CountConns(); ++n) {
        const BoundsConnItem item = *ConnItem(n);
        if (item.newLine == 0 || item.newLine == item.oldLine) continue;
        const int16_t shown = fDone ? item.oldLine : item.newLine;
        const int16_t hidden = fDone ? item.newLine : item.oldLine;
        MoveBoundText(root, fDrawing, LineSpec(root, fDrawing, shown, item.fromSymbol));
        HideCon(root, fDrawing, hidden, true);
        ShowCon(root, fDrawing, shown, true);
    }
}

// ---- Doing and undoing ---------------------------------------------------------

void BoundsCommand::Refuse() {
    fCanUndo = false;
    fCausesChange = false;
}

void BoundsCommand::MoveOrRefuse(bool testLines, const char* refusal) {
    if (CountObjects() == 0) {
        Refuse();
        return;
    }
    MarkObjects();
    CalculateNewBounds();
    if (!NewBoundsFitDrawing(testLines)) {
        ShowOffTheDrawing(refusal);
        Refuse();
        return;
    }
    ApplyOrPutBack();
}

void BoundsCommand::PutBack() {
    TDocRoot* root = GetDocRootPtr();
    if (!root) return;
    const bool done = fDone;
    fDone = true;  // UpdateDocument takes the old rectangles
    Protect([&] { UpdateDocument(); }, [](TryHandler& h) { h.propagate = false; });
    fDone = done;
    for (int16_t n = 1; n <= CountConns(); ++n) {
        BoundsConnItem item = *ConnItem(n);
        Protect(
            [&] {
                if (item.newLine != 0 && item.newLine != item.oldLine) {
                    root->InvalidateLine(fDrawing, item.newLine);
                    tyConnectSpec spec = LineSpec(root, fDrawing, item.newLine, item.fromSymbol);
                    root->RemoveConnection(spec, fDrawing);
                }
                ConnItem(n)->newLine = 0;
                ShowCon(root, fDrawing, item.oldLine, true);
                MoveBoundText(root, fDrawing, LineSpec(root, fDrawing, item.oldLine, item.fromSymbol));
            },
            [](TryHandler& h) { h.propagate = false; });
    }
    Refuse();
}

void BoundsCommand::ApplyOrPutBack() {
    ProtectAndPass(
        [&] {
            UpdateDocument();
            RerouteConns();
        },
        [&] { PutBack(); });
}

bool BoundsCommand::NewBoundsFitDrawing(bool testLines) {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(fDrawing);
    FailNIL(d);
    QDRect all{};
    root->FindBounds(fDrawing, all);
    all.top = std::max<int16_t>(all.top, 0);
    all.left = std::max<int16_t>(all.left, 0);
    int16_t limitAcross = 0, limitDown = 0;
    Dwg_GetPageLimit(root, fDrawing, limitAcross, limitDown);
    const QDRect drawing{0, 0, d->drawingHeight, d->drawingWidth};
    QDRect grown = drawing;
    bool grows = false;
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        const BoundsObjectItem& item = *ObjectItem(n);
        if (item.kind == kLineItem && !testLines) continue;
        QDRect r{};
        imgUnionRect(all, item.newRect, r);
        // As the drawing's own test: a rectangle of no width or height
        // counts one pixel.
        if (r.top != 0 || r.left != 0 || r.bottom != 0 || r.right != 0) {
            if (r.right == r.left) r.right = static_cast<int16_t>(r.right + 1);
            if (r.bottom == r.top) r.bottom = static_cast<int16_t>(r.bottom + 1);
        }
        if (r.top < 0 || r.left < 0) return false;
        if (r.bottom <= drawing.bottom && r.right <= drawing.right) continue;
        QDRect both{};
        imgUnionRect(r, drawing, both);
        int16_t across = 0, down = 0;
        Dwg_CalculatePagesToFit(root, fDrawing, both, across, down);
        if (across > limitAcross || down > limitDown) return false;
        imgUnionRect(grown, r, grown);
        grows = true;
    }
    // Every item fits: now the drawing takes the pages they need, once.
    if (grows) Dwg_CheckRectBoundsOnDrawing(root, fDrawing, grown, false);
    return true;
}

void BoundsCommand::DoIt() {
    if (CountObjects() == 0) {
        Refuse();
        return;
    }
    MarkObjects();
    CalculateNewBounds();
    ApplyOrPutBack();
}

void BoundsCommand::UndoIt() {
    UpdateDocument();
    UndoConns();
}

void BoundsCommand::RedoIt() {
    UpdateDocument();
    UndoConns();
}

void BoundsCommand::Commit() {
    CommitConns();
    if (TConnectArray* connections = GetConnectArray()) connections->UnmarkAll(kMarkBoundsLines);
}

void BoundsCommand::Free() {
    if (fConns) fConns->Free();
    if (fObjects) fObjects->Free();
    fConns = fObjects = nullptr;
    VCommand::Free();
}
