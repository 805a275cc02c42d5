#include "editor/ObjectUtilities.h"

#include <cstring>

#include "document/LineAttributes.h"
#include "document/MarkPlanes.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "editor/ArrowDirection.h"
#include "editor/BoundText.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "imaging/Geometry.h"
#include "imaging/TextAttributes.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

namespace {

// The new record's styled text: a head, one zero byte of symbol text and
// room the wrapper sizes as sections are added.
constexpr uint32_t kNewTextBlockSize = 59;
constexpr int16_t kNewRunLineHeight = 12, kNewRunAscent = 10;

OMDwgRec* Drawing(TDocRoot* root, int16_t drawing) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    FailNIL(d->objects);
    FailNIL(d->vertices);
    return d;
}

OMObjectRec* Object(OMDwgRec* d, int16_t index) {
    OMObjectRec* o = d->objects->GetObjectPtr(index);
    FailNIL(d->objects->IsItemInUse(o) ? o : nullptr);
    return o;
}

// A defaults lock released on every way out.
class DefaultsLock {
public:
    explicit DefaultsLock(TDocRoot* root) : root_(root), defaults_(root->LockDefaults()) { FailNIL(defaults_); }
    ~DefaultsLock() { root_->UnlockDefaults(); }
    DefaultsLock(const DefaultsLock&) = delete;
    DefaultsLock& operator=(const DefaultsLock&) = delete;
    const OMDefaultRec& operator*() const { return *defaults_; }

private:
    TDocRoot* root_;
    OMDefaultRec* defaults_;
};

int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

VMemDesc* CreateVarText(TDocRoot* root, int16_t drawing, const QDRect* frame, bool numbered) {
    DefaultsLock defaults(root);
    VMemDesc* block = VMemAllocHandle(kNewTextBlockSize);
    FailNIL(block);
    ProtectAndPass(
        [&] {
            auto* p = static_cast<uint8_t*>(VMemLock(block));
            FailNIL(p);
            std::memset(p, 0, kNewTextBlockSize);
            const int16_t symbolTextLength = 1;
            std::memcpy(p, &symbolTextLength, 2);
            newShortMTERec te{};
            if (frame) te.destRect = *frame;
            te.justification = (*defaults).textJustification;
            std::memcpy(p + 20, &te.destRect, sizeof te.destRect);
            std::memcpy(p + 28, &te.justification, sizeof te.justification);
            VMemUnlock(block);

            VVarText text(block);
            if (numbered) text.SetSymbolNumber(root->GetNextSymbolNumber(drawing));
            tyScrpSTElement run{};
            run.start = 0;
            run.lineHeight = kNewRunLineHeight;
            run.ascent = kNewRunAscent;
            run.font = (*defaults).textFont;
            run.face = (*defaults).textStyle;
            run.size = (*defaults).fontSize;
            SetRGBColorByClassic(static_cast<int32_t>((*defaults).textColor), run.color);
            // A run section: its count, then the run.
            uint8_t section[2 + sizeof run];
            const int16_t runs = 1;
            std::memcpy(section, &runs, 2);
            std::memcpy(section + 2, &run, sizeof run);
            text.SetSymbolStyleHandle(section, runs);
        },
        [&] { VMemFreeHandle(block); });
    return block;
}

void Util_CreateVarText(TDocRoot* root, int16_t drawing, int16_t object) {
    OMDwgRec* d = Drawing(root, drawing);
    SymManContext context(root, drawing);
    OMObjectRec* obj = Object(d, object);
    obj->dataSize = 0;
    obj->text = nullptr;
    QDRect frame{};
    LookupSymManager(obj)->CalculateDestRect(obj, frame);
    const int16_t shape = obj->shape;
    VMemDesc* block = CreateVarText(root, drawing, &frame, ShapeCanBeNumbered(shape));
    ProtectAndPass(
        [&] {
            if (shape == kShapeCaption) {
                VVarText text(block);
                newShortMTERec* te = text.GetMTERec(1);
                FailNIL(te);
                const int16_t left = 0;
                std::memcpy(&te->justification, &left, sizeof left);
            }
            obj = Object(d, object);
            obj->dataSize = VMemGetHandleSize(block);
            obj->text = block;
        },
        [&] { VMemFreeHandle(block); });
}

void Util_SetPicture(TDocRoot* root, int16_t drawing, int16_t object, VMemDesc* picture, uint32_t size) {
    OMObjectRec* obj = Object(Drawing(root, drawing), object);
    obj->picture = picture;
    obj->dataSize = size;
}

void Util_MakeLinePts(TDocRoot* root, int16_t drawing, int16_t object, QDPoint start, QDPoint end) {
    OMDwgRec* d = Drawing(root, drawing);
    TLineArray* vertices = d->vertices;
    int16_t first = 0;
    ProtectAndPass(
        [&] {
            first = vertices->InsertLine();
            vertices->UnlockItems();
            const int16_t second = vertices->InsertLine();
            vertices->UnlockItems();
            OMLineRec* a = vertices->GetLinePtr(first);
            a->point = start;
            a->boundFlag = 0;
            a->prev = 0;
            a->next = second;
            a->marks = 0;
            OMLineRec* b = vertices->GetLinePtr(second);
            b->point = end;
            b->boundFlag = 0;
            b->prev = first;
            b->next = 0;
            b->marks = 0;
            Object(d, object)->firstVertex = first;
        },
        [&] {
            if (first) vertices->DeleteLine(first);
        });
}

int16_t Util_Create1Object(TDocRoot* root, int16_t drawing, int16_t shape, bool line, const QDRect& r) {
    OMDwgRec* d = Drawing(root, drawing);
    const int16_t index = d->objects->InsertObject();
    ProtectAndPass(
        [&] {
            DefaultsLock lock(root);
            const OMDefaultRec& defaults = *lock;
            d = root->GetDwgPtr(drawing);
            OMObjectRec* obj = Object(d, index);
            obj->bounds = r;
            obj->shape = static_cast<uint8_t>(shape);
            obj->textBackground = defaults.textBackground;
            obj->selected = 0;
            obj->visible = 1;
            obj->reserved1 = 0;
            obj->lineAttr = defaults.lineAttr;
            obj->penPattern = defaults.penPattern;
            obj->penColor = defaults.penColor;
            obj->numbered = d->restricted ? 0 : 1;
            obj->fillPattern = defaults.fillPattern;
            obj->fillColor = defaults.fillColor;
            obj->textColor = defaults.textColor;
            obj->noteRect = QDRect{0, 0, 0, 0};
            obj->noteScrollV = obj->noteScrollH = 0;
            obj->noteWindowPlace = 0;
            obj->noteWindow = nullptr;
            obj->dataSize = 0;
            obj->firstEnd = obj->lastEnd = 0;
            obj->lowerLevel = 0;
            obj->drawing = drawing;
            obj->text = nullptr;
            obj->picture = nullptr;
            obj->textPlace = 0;
            obj->reserved2[0] = obj->reserved2[1] = 0;
            if (shape == kShapePaletteLine) {
                const QDPoint start{r.top, r.left}, end{r.bottom, r.right};
                QDRect bounds;
                imgPt2Rect(start, end, bounds);
                const int16_t grow = GetThickness(defaults.lineAttr);
                imgInsetRect(bounds, Wrap(-grow), Wrap(-grow));
                obj->bounds = bounds;
                // Left and right: the start point when both lie on one upright.
                const bool startIsLeft = start.h <= end.h;
                obj->arrowAtFirst = obj->arrowAtLast = 0;
                switch (defaults.arrowDirection) {
                case kArrowLeft: (startIsLeft ? obj->arrowAtFirst : obj->arrowAtLast) = 1; break;
                case kArrowRight: (start.h > end.h ? obj->arrowAtFirst : obj->arrowAtLast) = 1; break;
                case kArrowBoth: obj->arrowAtFirst = obj->arrowAtLast = 1; break;
                default: break;
                }
                obj->firstVertex = 0;
                Util_MakeLinePts(root, drawing, index, start, end);
            } else if (shape == kShapePicture) {
                Util_SetPicture(root, drawing, index, nullptr, 0);
            } else if (ShapeCanHaveText(shape)) {
                Util_CreateVarText(root, drawing, index);
            }
            root->GetDwgPtr(drawing)->objects->MarkItem(Object(root->GetDwgPtr(drawing), index), kMarkNewObject);
        },
        [&] {
            // No half-made symbol stays in the drawing.
            Protect([&] { Util_Delete1Object(root, drawing, index); }, [](TryHandler& h) { h.propagate = false; });
        });
    return index;
}

void Util_Delete1Object(TDocRoot* root, int16_t drawing, int16_t object) {
    OMDwgRec* d = Drawing(root, drawing);
    OMObjectRec* obj = Object(d, object);
    if (OMNotecardWindow* notecard = obj->noteWindow) {
        notecard->CloseByUser();
        d = Drawing(root, drawing);
        obj = Object(d, object);
        obj->noteWindow = nullptr;
    }
    const int16_t shape = obj->shape;
    VMemDesc* block = nullptr;
    int16_t firstVertex = 0, secondVertex = 0;
    switch (shape) {
    case kShapeCaption:
        UnbindText(root, drawing, object);
        obj = Object(d, object);
        block = obj->text;
        obj->text = nullptr;
        break;
    case kShapePaletteLine:
        firstVertex = obj->firstVertex;
        obj->firstVertex = 0;
        // Read before anything is freed: a freed vertex is no guide.
        if (firstVertex != 0) {
            OMLineRec* v = d->vertices->GetLinePtr(firstVertex);
            if (d->vertices->IsItemInUse(v)) secondVertex = v->next;
        }
        break;
    case kShapePicture:
        block = obj->picture;
        obj->picture = nullptr;
        break;
    default:
        block = obj->text;
        obj->text = nullptr;
        break;
    }
    d->objects->DeleteObject(object);
    if (block) VMemFreeHandle(block);
    for (int16_t v : {firstVertex, secondVertex}) {
        if (v == 0) continue;
        if (d->vertices->IsItemInUse(d->vertices->GetLinePtr(v))) d->vertices->DeleteLine(v);
    }
}

bool SelectionHasChildren(TDocRoot* root, int16_t drawing) {
    bool found = false;
    Protect(
        [&] {
            OMDwgRec* d = Drawing(root, drawing);
            d->objects->ForEachSelectedObject(
                [](void* item, intptr_t data) {
                    if (static_cast<OMObjectRec*>(item)->lowerLevel == 0) return true;
                    *reinterpret_cast<bool*>(data) = true;
                    return false;
                },
                reinterpret_cast<intptr_t>(&found));
        },
        [&](TryHandler& h) {
            found = false;
            h.propagate = false;
        });
    return found;
}
