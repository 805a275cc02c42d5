#include "editor/SymbolManagerRegistry.h"

#include <new>

#include "document/LineAttributes.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "editor/ComplexSymbolManager.h"
#include "editor/LineSymbolManager.h"
#include "editor/PICTSymbolManager.h"
#include "editor/PolygonalSymbolManager.h"
#include "editor/RegularSymbolManager.h"
#include "editor/TextSymbolManager.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

SymbolManager* gSymbolManager = nullptr;
LineSymbolManager* gLineSymbolManager = nullptr;
PICTSymbolManager* gPICTSymbolManager = nullptr;
RegularSymbolManager* gRegularSymbolManager = nullptr;
PolygonalSymbolManager* gPolygonalSymbolManager = nullptr;
ComplexSymbolManager* gComplexSymbolManager = nullptr;
TextSymbolManager* gTextSymbolManager = nullptr;
SymbolManager* gShapeManagerTable[kShapeTableSize] = {};

namespace {

// The seven managers in the order they are made, initialised and freed.
SymbolManager* AllManagers(int i) {
    switch (i) {
        case 0: return gSymbolManager;
        case 1: return gLineSymbolManager;
        case 2: return gPICTSymbolManager;
        case 3: return gRegularSymbolManager;
        case 4: return gPolygonalSymbolManager;
        case 5: return gComplexSymbolManager;
        case 6: return gTextSymbolManager;
        default: return nullptr;
    }
}
constexpr int kManagerCount = 7;

// A manager already made (by an earlier start-up) is kept: making it again
// would lose the first, and whatever still holds it.
template <class T>
bool Make(T*& global) {
    if (!global) global = new (std::nothrow) T;
    return global != nullptr;
}

}  // namespace

bool InitSymbolManager() {
    const bool made = Make(gSymbolManager) && Make(gLineSymbolManager) && Make(gPICTSymbolManager) &&
                      Make(gRegularSymbolManager) && Make(gPolygonalSymbolManager) &&
                      Make(gComplexSymbolManager) && Make(gTextSymbolManager);
    if (!made) return false;
    for (int i = 0; i < kManagerCount; ++i) AllManagers(i)->ISymbolManager();

    SymbolManager* const regular = gRegularSymbolManager;
    SymbolManager* const polygonal = gPolygonalSymbolManager;
    SymbolManager* const complex = gComplexSymbolManager;
    SymbolManager* const table[kShapeTableSize] = {
        gSymbolManager, gSymbolManager, gTextSymbolManager, gLineSymbolManager,  // 0-3
        regular,        regular,        regular,            polygonal,           // 4-7
        polygonal,      complex,        complex,            complex,             // 8-11
        polygonal,      polygonal,      regular,            regular,             // 12-15
    };
    for (int i = 0; i < kShapeTableSize; ++i) gShapeManagerTable[i] = table[i];
    return true;
}

void DestroySymbolManager() {
    ForgetObject(&gSymbolManager);
    ForgetObject(&gLineSymbolManager);
    ForgetObject(&gPICTSymbolManager);
    ForgetObject(&gRegularSymbolManager);
    ForgetObject(&gPolygonalSymbolManager);
    ForgetObject(&gComplexSymbolManager);
    ForgetObject(&gTextSymbolManager);
    for (SymbolManager*& entry : gShapeManagerTable) entry = nullptr;
}

SymbolManager* LookupSymManager(int16_t shape) {
    SymbolManager* manager = shape >= 0 && shape < kShapeTableSize ? gShapeManagerTable[shape] : gSymbolManager;
    // Before start-up made the managers, or after it failed to, there is no
    // manager to answer: a failure rather than a null manager.
    FailNIL(manager);
    return manager;
}

SymbolManager* LookupSymManager(const OMObjectRec* obj) { return LookupSymManager(int16_t(obj->shape)); }

void SetSymManDocRoot(TDocRoot* root, int16_t drawing) {
    for (int i = 0; i < kManagerCount; ++i)
        if (SymbolManager* m = AllManagers(i)) m->SetDocRoot(root, drawing);
}

void GetSymManDocRoot(TDocRoot*& root, int16_t& drawing) {
    root = gSymbolManager ? gSymbolManager->GetDocRoot() : nullptr;
    drawing = gSymbolManager ? gSymbolManager->GetDrawing() : 0;
}

SymManContext::SymManContext(TDocRoot* root, int16_t drawing) {
    GetSymManDocRoot(fSavedRoot, fSavedDrawing);
    SetSymManDocRoot(root, drawing);
}

SymManContext::~SymManContext() { SetSymManDocRoot(fSavedRoot, fSavedDrawing); }

namespace {

OMDwgRec* DrawingOf(TDocRoot* root, int16_t drawing) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    return d;
}

}  // namespace

OMObjectRec* FindObject(OMDwgRec* drawing, int16_t index) {
    TObjArray* objects = drawing ? drawing->objects : nullptr;
    if (!objects || index < objects->GetLowBound() || index >= objects->GetHighBound()) return nullptr;
    OMObjectRec* obj = objects->GetObjectPtr(index);
    return obj->free == 0 ? obj : nullptr;
}

OMLineRec* FindVertex(OMDwgRec* drawing, int16_t index) {
    TLineArray* vertices = drawing ? drawing->vertices : nullptr;
    if (!vertices || index < vertices->GetLowBound() || index >= vertices->GetHighBound()) return nullptr;
    OMLineRec* vertex = vertices->GetLinePtr(index);
    return vertex->free == 0 ? vertex : nullptr;
}

int16_t GetShape(TDocRoot* root, int16_t drawing, int16_t object) {
    const OMObjectRec* obj = FindObject(DrawingOf(root, drawing), object);
    FailNIL(obj);
    return obj->shape;
}

bool CanConnectToSymbol(TDocRoot* root, int16_t drawing, int16_t object) {
    SymManContext context(root, drawing);
    const OMObjectRec* obj = FindObject(DrawingOf(root, drawing), object);
    FailNIL(obj);
    return LookupSymManager(obj)->CanConnectTo(obj);
}

bool CanHaveLowerLevel(TDocRoot* root, int16_t drawing, int16_t object) {
    const OMObjectRec* obj = FindObject(DrawingOf(root, drawing), object);
    FailNIL(obj);
    return ShapeCanHaveLowerLevel(obj->shape);
}

bool GetLinePoints(const OMObjectRec* obj, TDocRoot* root, int16_t drawing, QDPoint& first, QDPoint& second) {
    if (obj->shape != kShapePaletteLine && obj->shape != kShapePolygon) return false;
    OMDwgRec* d = DrawingOf(root, drawing);
    const OMLineRec* a = FindVertex(d, obj->firstVertex);
    FailNIL(a);
    const OMLineRec* b = FindVertex(d, a->next);
    FailNIL(b);
    first = a->point;
    second = b->point;
    return true;
}

void SetLinePoints(OMObjectRec* obj, TDocRoot* root, int16_t drawing, QDPoint first, QDPoint second) {
    if (obj->shape != kShapePaletteLine) return;
    OMDwgRec* d = DrawingOf(root, drawing);
    OMLineRec* a = FindVertex(d, obj->firstVertex);
    FailNIL(a);
    OMLineRec* b = FindVertex(d, a->next);
    FailNIL(b);
    a->point = first;
    b->point = second;
    // Grown side by side rather than as a rectangle, so that a level or
    // upright hairline keeps its place.
    const int32_t t = GetThickness(obj->lineAttr);
    QDRect r;
    imgPt2Rect(first, second, r);
    obj->bounds = QDRect{static_cast<int16_t>(r.top - t), static_cast<int16_t>(r.left - t),
                         static_cast<int16_t>(r.bottom + t), static_cast<int16_t>(r.right + t)};
}

int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer) {
    return LookupSymManager(obj)->GetSymbolNumber(obj, buffer);
}
