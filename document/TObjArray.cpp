/*
 * Holds a drawing's objects as a doubly linked list from head to tail, where 0 means no neighbour,
 * and owns the text or picture block of each. The ForEach methods share Walk, which also repairs
 * lists it finds damaged. Reading happens in two steps: records are placed and reset first, then
 * FixReadIndex translates their links, which needs the reading information of the drawing, end,
 * vertex and object arrays. Writing settles the data size, takes a copy and translates its links
 * to stored indexes.
 */
#include "document/TObjArray.h"

#include <algorithm>

#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "imaging/Geometry.h"
#include "shell/WindowPlacement.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

void TObjArray::IObjArray() { IArray(sizeof(OMObjectRec)); }

void TObjArray::PostAllocItem(int16_t index, void* item) {
    OMObjectRec* r = rec(item);
    r->index = index;
    r->prev = 0;
    r->next = 0;
}

namespace {
bool FreeObjectData(void* item, intptr_t) {
    auto* r = static_cast<OMObjectRec*>(item);
    if (ShapeOwnsNoData(r->shape)) return true;
    // The shape decides which of the two fields holds the block, so a record's shape must not
    // change between picture and text while it owns one. The reference lets the field be cleared
    // before the block is freed.
    VMemDesc*& owned = r->shape == kShapePicture ? r->picture : r->text;
    if (VMemDesc* block = owned) {
        owned = nullptr;
        VMemFreeHandle(block);
    }
    return true;
}
}  // namespace

void TObjArray::FreeData() {
    ForEachSlotIf(FreeObjectData, 0);
    ownsData = 0;
}

int16_t TObjArray::InsertObject() {
    // The lock state is put back on both ways out, so an error while inserting or linking does not
    // leave it changed for the caller.
    uint32_t saved = GetLockState();
    int16_t index = 0;
    ProtectAndPass(
        [&] {
            index = InsertItem();
            LinkObject(index, -2);
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return index;
}

void TObjArray::DeleteObject(int16_t index) {
    // The list is mended first, while the record's prev and next can still be read from its slot.
    UnlinkObject(index);
    DeleteItem(index);
}

// The position after is -1 for the front, -2 or the current tail for the end, or the index of the
// object to follow. In an empty list it is ignored, and the object becomes both head and tail.
void TObjArray::LinkObject(int16_t index, int16_t after) {
    OMObjectRec* r = GetObjectPtr(index);
    r->prev = 0;
    r->next = 0;
    if (head == 0 || tail == 0) {
        // An empty list.
        head = tail = index;
        return;
    }
    if (after == -1) {
        r->next = head;
        GetObjectPtr(head)->prev = index;
        head = index;
    } else if (after == -2 || after == tail) {
        r->prev = tail;
        GetObjectPtr(tail)->next = index;
        tail = index;
    } else {
        OMObjectRec* before = GetObjectPtr(after);
        // Placing 9 after 4 in the list 4, 6 gives 4, 9, 6: next of 4 and prev of 6 both become 9.
        // The tail changes only if nothing follows.
        int16_t following = before->next;
        r->prev = after;
        r->next = following;
        before->next = index;
        if (following != 0)
            GetObjectPtr(following)->prev = index;
        else
            tail = index;
    }
}

// Closes the gap between the neighbours, or moves head or tail when one side is missing. For an
// object already outside the list, both links are 0 and neither end matches, so nothing but its
// own links is written.
void TObjArray::UnlinkObject(int16_t index) {
    OMObjectRec* r = GetObjectPtr(index);
    int16_t prev = r->prev;
    int16_t next = r->next;
    if (prev != 0)
        GetObjectPtr(prev)->next = next;
    else if (head == index)
        head = next;
    if (next != 0)
        GetObjectPtr(next)->prev = prev;
    else if (tail == index)
        tail = prev;
    r = GetObjectPtr(index);
    r->prev = 0;
    r->next = 0;
}

// Follows next or prev and calls proc for the records that which admits. It answers false only
// when proc stops it; a broken list raises an error instead, after the part that can still be
// walked has been kept.
bool TObjArray::Walk(bool forward, Which which, VArrayTestProc proc, intptr_t data) {
    uint32_t saved = GetLockState();
    bool completed = true;
    // Cuts the list after the last good record (before it, walking backward).
    auto cutAfter = [&](int16_t good) {
        if (good == 0) {
            head = tail = 0;
        } else if (forward) {
            GetObjectPtr(good)->next = 0;
            tail = good;
        } else {
            GetObjectPtr(good)->prev = 0;
            head = good;
        }
        // The error is raised after the list has been shortened, so this walk fails, but a later
        // one finds a list that ends properly. With no good record before the break, the list is
        // emptied.
        Failure(kBrokenChainError, 0);
    };
    ProtectAndPass(
        [&] {
            int16_t before = 0;  // the record visited last
            int16_t index = forward ? head : tail;
            int32_t steps = 0;
            while (index != 0) {
                // Taking more steps than the array allows means the links run in a circle, and an
                // index out of range must not be used to fetch a record.
                if (++steps > StepLimit() || !InRange(index)) cutAfter(before);
                OMObjectRec* r = GetObjectPtr(index);
                int16_t back = forward ? r->prev : r->next;
                int16_t onward = forward ? r->next : r->prev;
                if (!IsItemInUse(r)) {
                    // An unused record still in the list is quietly unlinked if its back link
                    // agrees with the path taken and its onward link is 0 or in range. Otherwise
                    // its links cannot be relied on, and the list is cut.
                    if (back != before || (onward != 0 && !InRange(onward))) cutAfter(before);
                    UnlinkObject(index);
                    index = onward;
                    continue;
                }
                // Selected asks for both flags: an object that is selected but hidden is passed
                // over.
                bool wanted = which == Which::All ||
                              (r->visible && (which == Which::Visible || r->selected));
                if (wanted) {
                    if (!proc(r, data)) {
                        completed = false;
                        break;
                    }
                    // The procedure may have changed the list or moved the
                    // storage: go on from the record as it is now, unless it
                    // took the record out.
                    r = GetObjectPtr(index);
                    // Both links 0 means the record was taken out, unless it is the head, which
                    // can be the only object. For a record taken out, the walk goes on with the
                    // onward index read before the call.
                    if (IsItemInUse(r) && (r->prev != 0 || r->next != 0 || head == index))
                        onward = forward ? r->next : r->prev;
                }
                before = index;
                index = onward;
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return completed;
}

bool TObjArray::ForEachObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::All, proc, data);
}
bool TObjArray::ForEachObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::All, proc, data);
}
bool TObjArray::ForEachVisibleObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Visible, proc, data);
}
bool TObjArray::ForEachVisibleObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Visible, proc, data);
}
bool TObjArray::ForEachSelectedObject(VArrayTestProc proc, intptr_t data) {
    return Walk(true, Which::Selected, proc, data);
}
bool TObjArray::ForEachSelectedObjectReversed(VArrayTestProc proc, intptr_t data) {
    return Walk(false, Which::Selected, proc, data);
}

void TObjArray::ForEachMarkedObject(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlot(proc, planes, data);
}
void TObjArray::ForEachMarkedObjectReversed(VArrayProc proc, uint16_t planes, intptr_t data) {
    ForEachMarkedSlotReversed(proc, planes, data);
}

// ---- Input and output ----

namespace {
// The four supplement bytes are laid out by shape, so the same shape must choose the conversion
// for reading and for writing.
const uint8_t* SupplementConvertStr(uint8_t shape) {
    switch (shape) {
        case kShapePaletteLine:
        case kShapePolygon:
            return kObjectLineSupplementConvertStr;
        case kShapeOffPage:
            return kObjectOffPageSupplementConvertStr;
        case kShapePicture:
            return kObjectPictureSupplementConvertStr;
        default:
            return kObjectRawSupplementConvertStr;
    }
}

bool HasVertexList(uint8_t shape) { return shape == kShapePaletteLine || shape == kShapePolygon; }

bool IsSpecial(uint8_t shape) { return shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial; }

// A drawing as stored mapped to its drawing now: the target the read names
// for it, else the slot its record was read into; 0 stays 0.
int16_t MapDrawing(tyReadingStruct* reading, int16_t stored) {
    if (int16_t target = reading->GetTargetDwgFor(stored)) return target;
    return reading->root->drawings->GetReadIndex(stored);
}
}  // namespace

bool TObjArray::Read1Item(int16_t, void* record, tyReadingStruct* reading) {
    OMObjectRec* r = rec(record);
    // The base part is read first because it brings the shape, which selects how the supplement
    // after it is converted.
    if (!ReadImage(reading, r, kOMObjectRecBaseSize, kOMObjectRecConvertStr, RW_Func_ObjRead1Item)) return false;
    if (!ReadImage(reading, r->supplement, 4, SupplementConvertStr(r->shape), RW_Func_ObjRead1Item)) return false;
    // A stored handle means nothing here.
    if (r->shape == kShapePicture) r->picturePlace = 0;
    r->picture = nullptr;
    return true;
}

bool TObjArray::FinishReadItem(int16_t newIndex, void* record, tyReadingStruct* reading) {
    if (!OmbrelArray::FinishReadItem(newIndex, record, reading)) return false;
    bool placed = true;
    Protect(
        [&] {
            OMObjectRec* r = GetObjectPtr(newIndex);
            reading->OffsetRect(&r->bounds);
            // Selection comes from the read and not from the file, and each object read is made
            // visible whatever was stored.
            r->selected = reading->selectFlag;
            r->visible = 1;
            r->noteWindow = nullptr;
            r->noteWindowPlace = 0;
            r->text = nullptr;
            r->textPlace = 0;
        },
        [&](TryHandler& h) {
            placed = false;
            h.propagate = false;
        });
    return placed;
}

// Translates one object's references once the records of its drawing are in place. The arrays it
// refers to must still hold their reading information, or the stored indexes cannot be looked up.
// A raised error is answered as false.
bool TObjArray::FixReadIndex(void* record, OmbrelFixContext* context) {
    tyReadingStruct* reading = context->reading;
    int16_t self = rec(record)->index;
    bool fixed = true;
    Protect(
        [&] {
            TDocRoot* root = reading->root;
            // When the read names a target for the current drawing, the object belongs to that
            // one, and its ends and vertices are looked up in the target's arrays. Otherwise the
            // drawing being read is used.
            int16_t target = reading->GetTargetDwgFor(reading->currentDrawing);
            OMDwgRec* d = target ? root->GetDwgPtr(target) : reading->GetCurrDrawing();
            OMObjectRec* r = GetObjectPtr(self);
            r->drawing = d->index;
            r->lowerLevel = MapDrawing(reading, r->lowerLevel);
            if (d->ends) {
                r->firstEnd = d->ends->GetReadIndex(r->firstEnd);
                r->lastEnd = d->ends->GetReadIndex(r->lastEnd);
            }
            if (HasVertexList(r->shape) && d->vertices) {
                r->firstVertex = d->vertices->GetReadIndex(r->firstVertex);
            } else if (r->shape == kShapeOffPage) {
                r->targetDrawing = MapDrawing(reading, r->targetDrawing);
                if (r->targetDrawing != 0 && root->drawings->IsSlotInUse(r->targetDrawing)) {
                    OMDwgRec* t = root->GetDwgPtr(r->targetDrawing);
                    if (t->objects) {
                        // An object index has meaning only within its own drawing, so it is
                        // translated by the target drawing's object array and not by this one.
                        int16_t object = t->objects->GetReadIndex(r->targetObject);
                        GetObjectPtr(self)->targetObject = object;
                    }
                }
            }
            r = GetObjectPtr(self);
            r->prev = GetReadIndex(r->prev);
            r->next = GetReadIndex(r->next);
            if (r->next == 0) tail = self;
            if (r->prev == 0) {
                // Joins the objects read to the list already there. With 1, 2, 3 present,
                // linkPoint 3 and new objects 4, 5, object 4 gets prev 3, object 3 gets next 4,
                // and tail has become 5. Without a usable linkPoint, the first object read becomes
                // the head.
                if (linkPoint != self && IsSlotInUse(linkPoint)) {
                    GetObjectPtr(linkPoint)->next = self;
                    GetObjectPtr(self)->prev = linkPoint;
                } else {
                    head = self;
                }
            }
            r = GetObjectPtr(self);
            // An object linked to itself would keep a walk on the same record, so it is refused
            // after all its links are settled.
            if (r->prev == self || r->next == self) Failure(RW_Error_BadObjIndex, 1);
        },
        [&](TryHandler& h) {
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void TObjArray::FreeReadingInfo() {
    // Sets linkPoint back to one below the low bound, so the next read does not attach its objects
    // to a place left from this one.
    linkPoint = static_cast<int16_t>(GetLowBound() - 1);
    OmbrelArray::FreeReadingInfo();
}

// Beyond the general test, an object is written only if what it refers to exists: its neighbours
// are 0 or in use, its drawing is in use, and a shape with a vertex list has a first vertex that
// is 0 or in use.
bool TObjArray::ShouldWriteItem(void* record, tyWritingStruct* writing) {
    if (!OmbrelArray::ShouldWriteItem(record, writing)) return false;
    OMObjectRec* r = rec(record);
    auto linkInUse = [&](int16_t link) { return link == 0 || IsSlotInUse(link); };
    TDocRoot* root = docRoot ? docRoot : writing->root;
    bool wanted = linkInUse(r->prev) && linkInUse(r->next);
    OMDwgRec* d = nullptr;
    if (wanted && root && root->drawings && root->drawings->IsSlotInUse(r->drawing))
        d = root->GetDwgPtr(r->drawing);
    wanted = wanted && d != nullptr;
    if (wanted && HasVertexList(r->shape))
        wanted = r->firstVertex == 0 || (d->vertices && d->vertices->IsSlotInUse(r->firstVertex));
    // Clearing all sixteen mark bits keeps a refused object from still looking like one to be
    // written when links to it are translated.
    if (!wanted) rwUnmarkItem(record, 0xFFFF);
    return wanted;
}

// Order matters here: the size is settled in the document's own record, then the copy is taken so
// that it carries that size, and only then are the copy's slots replaced by stored indexes.
void* TObjArray::PrepareToWriteItem(int16_t index, void* record, tyWritingStruct* writing) {
    OMObjectRec* item = rec(record);
    if (item->shape == kShapePicture) {
        // A picture's data, as much as its block holds: the text step writes
        // exactly this many bytes of it.
        uint32_t size = item->picture ? std::min(item->dataSize, VMemGetHandleSize(item->picture)) : 0;
        GetObjectPtr(index)->dataSize = size;
    } else if (item->shape != kShapePaletteLine && !IsSpecial(item->shape)) {
        // Its head and the sections before the last, as much as the block holds.
        uint32_t size = 0;
        if (item->text) {
            VVarText text(item->text);
            size = static_cast<uint32_t>(VVarText::kHeadSize + text.GetOffset(9));
            // The computed length is also held to the block's real size, so offsets that reach too
            // far cannot make the write run past its end.
            size = std::min(size, VMemGetHandleSize(item->text));
        }
        GetObjectPtr(index)->dataSize = size;
    }
    auto* copy = rec(OmbrelArray::PrepareToWriteItem(index, GetObjectPtr(index), writing));
    // Palette lines and the special shapes carry no data: a size stored for
    // them would send a reader past bytes that are not there.
    if (copy->shape == kShapePaletteLine || IsSpecial(copy->shape)) copy->dataSize = 0;
    OMDwgRec* d = writing->GetCurrDrawing();
    FailNullPtr(d, RW_Error_NoReadIndexInfo, 0);
    TDwgArray* drawings = writing->root->drawings;
    if (d->ends) {
        // The first end is searched forward and the last one backward, like the prev and next
        // links below, so that ends left out of the write are skipped towards the inside.
        copy->firstEnd = d->ends->GetIOIndex(copy->firstEnd, 1);
        copy->lastEnd = d->ends->GetIOIndex(copy->lastEnd, -1);
    }
    auto drawingIO = [&](int16_t drawing) {
        int16_t io = drawings->GetIOIndex(drawing, 0);
        // Negative results are stored as 0, so a missing drawing reads back as none.
        return io < 0 ? int16_t{0} : io;
    };
    copy->drawing = drawingIO(copy->drawing);
    copy->lowerLevel = drawingIO(copy->lowerLevel);
    copy->prev = GetIOIndex(copy->prev, -1);
    copy->next = GetIOIndex(copy->next, 1);
    if (HasVertexList(copy->shape) && d->vertices) {
        copy->firstVertex = d->vertices->GetIOIndex(copy->firstVertex, 2);
    } else if (copy->shape == kShapeOffPage) {
        // The target object is translated before the target drawing, because finding the right
        // object array needs the drawing's slot, which is replaced just after.
        if (copy->targetDrawing != 0 && drawings->IsSlotInUse(copy->targetDrawing)) {
            OMDwgRec* t = writing->root->GetDwgPtr(copy->targetDrawing);
            if (t->objects) copy->targetObject = t->objects->GetIOIndex(copy->targetObject, 2);
        }
        copy->targetDrawing = drawings->GetIOIndex(copy->targetDrawing, 2);
    }
    writing->OffsetRect(&copy->bounds);
    copy->selected = 0;
    // An open notecard is written where its window stands now.
    OMObjectRec* own = GetObjectPtr(index);
    if (OMNotecardWindow* notecard = own->noteWindow) {
        tagRECT normal{};
        // The window's normal rectangle goes into both the document's record and the copy, so the
        // two agree after a save. If there is no window handle or the query fails, the last known
        // rectangle is written.
        if (notecard->fInstance && GetNormWindowRect(notecard->fInstance, &normal)) {
            imgPreferredToImgRect(normal, own->noteRect);
            copy->noteRect = own->noteRect;
        }
    }
    // The places of the handles mean nothing in a file.
    copy->noteWindowPlace = 0;
    copy->textPlace = 0;
    if (copy->shape == kShapePicture) copy->picturePlace = 0;
    return copy;
}

// Writes the base and then the four supplement bytes, the order in which Read1Item takes them
// back.
bool TObjArray::Write1Item(int16_t, void* record, tyWritingStruct* writing) {
    OMObjectRec* r = rec(record);
    if (!WriteImage(writing, r, kOMObjectRecBaseSize, kOMObjectRecConvertStr, RW_Func_ObjWrite1Item)) return false;
    return WriteImage(writing, r ? r->supplement : nullptr, 4, r ? SupplementConvertStr(r->shape) : nullptr,
                      RW_Func_ObjWrite1Item);
}
