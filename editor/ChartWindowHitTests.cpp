// The chart window's combined hit tests and the drag-border test. Both
// combined tests clear the record, take the point into canvas coordinates
// and run the document root's four tests in their own order, stopping at
// the first hit.
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/HitTestStruct.h"
#include "editor/LineHitTest.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Windows.h"

namespace {

// Clears the record and fills what every test reads. False when the window
// has no drawing to test.
bool Prepare(OMChartWindow* window, hitTestStruct& hit, UId graf, tagPOINT point) {
    hit = hitTestStruct{};
    hit.graf = graf;
    UPoint p{static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)};
    Client c;
    if (window->fInstance) UWNDCONVERTPT(c, window->fInstance, &p, ucoord::Content, ucoord::Canvas);
    hit.where = QDPoint{p.y, p.x};
    TDocRoot* root = window->GetDocRoot();
    if (!root) return false;
    hit.dwg = root->GetDwgPtr(window->GetDwgIndex());
    return hit.dwg != nullptr;
}

}  // namespace

bool OMChartWindow::DoHitTestAll(hitTestStruct& hit, UId graf, tagPOINT point, int32_t, UMsg*) {
    if (!Prepare(this, hit, graf, point)) return false;
    TDocRoot* root = GetDocRoot();
    const int16_t drawing = GetDwgIndex();
    bool found = false;
    if (root->HitTestSelectedLines(drawing, hit)) {
        hit.partCode = static_cast<int16_t>((hit.partCode & ~0xFF) | 1);
        found = true;
    } else if (root->HitTestSelectedSymbols(drawing, hit)) {
        hit.selected = 1;
        found = true;
    } else if (root->HitTestLines(drawing, hit)) {
        found = true;
    } else if (root->HitTestSymbols(drawing, hit)) {
        hit.selected = root->IsSelected(drawing, hit.index) ? 1 : 0;
        found = true;
    }
    hit.hit = found ? 1 : 0;
    return found;
}

bool OMChartWindow::DoHitTestAllSymbolsFirst(hitTestStruct& hit, UId graf, tagPOINT point, int32_t, UMsg*) {
    if (!Prepare(this, hit, graf, point)) return false;
    TDocRoot* root = GetDocRoot();
    const int16_t drawing = GetDwgIndex();
    bool found = false;
    if (root->HitTestSelectedSymbols(drawing, hit)) {
        hit.selected = 1;
        found = true;
    } else if (root->HitTestSelectedLines(drawing, hit)) {
        hit.partCode = static_cast<int16_t>((hit.partCode & ~0xFF) | 1);
        found = true;
    } else if (root->HitTestSymbols(drawing, hit)) {
        hit.selected = root->IsSelected(drawing, hit.index) ? 1 : 0;
        found = true;
    } else if (root->HitTestLines(drawing, hit)) {
        found = true;
    }
    hit.hit = found ? 1 : 0;
    return found;
}

bool CheckInShapeDragBorder(const hitTestStruct& hit, TDocRoot* root, int16_t drawing) {
    if (!hit.hit || !root) return false;
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    if (!dwg || !dwg->objects || !(hit.index >= dwg->objects->GetLowBound() && hit.index < dwg->objects->GetHighBound())) return false;
    OMObjectRec* obj = dwg->objects->GetObjectPtr(hit.index);
    if (!dwg->objects->IsItemInUse(obj) || obj->shape == kShapePaletteLine) return false;
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager) return false;
    SymManContext context(root, drawing);
    // The region of the shape shrunk by the band; the bounds are put back
    // whatever the region costs.
    const QDRect kept = obj->bounds;
    imgInsetRect(obj->bounds, 2, 2);
    const UId region = manager->GetRgn(obj, hit.graf);
    obj->bounds = kept;
    if (!region) return true;
    const bool inside = UGRAFPTINRGN(gClient, region, UPoint{hit.where.h, hit.where.v});
    UGRAFRELEASE(gClient, region);
    return !inside;
}
