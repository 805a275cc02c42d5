/*
 * Restyles whole texts while keeping one spare text record for each symbol that has text.
 * AddRectObject takes the copy before anything changes, the first UpdateDocument restyles the live
 * record, and later runs swap the two. Whichever record is in the item at the end is freed by
 * Commit or Free.
 */
#include "editor/ChangeTextCommand.h"

#include <utility>

#include "document/DrawingSize.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "text/TextStyleApply.h"

bool ChangeTextCommand::IChangeTextCommand(int32_t number, VEvtHandler* handler,
                                           const tyCurrentFontInfo& attributes) {
    fTextAttributes = attributes;
    fApplied = 0;
    // The resize block is never read: the rectangles follow the text.
    return IResizeCommand(number, handler, true, true, tyResizeStruct{});
}

BoundsObjectItem* ChangeTextCommand::AddRectObject(const OMObjectRec* obj) {
    // A palette line's text field is not read. An item left without a copy only has its rectangle
    // updated later.
    VMemDesc* text = obj->shape == kShapePaletteLine ? nullptr : obj->text;
    const uint32_t size = obj->dataSize;
    BoundsObjectItem* item = ResizeCommand::AddRectObject(obj);
    if (text) {
        VMemDesc* copy = VMemDupHandle(text);
        FailNIL(copy);
        item->savedRecord = copy;
        item->savedSize = size;
    }
    return item;
}

void ChangeTextCommand::CalculateNewBounds() { SetupConns(); }

void ChangeTextCommand::UpdateDocument() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    TObjArray* objects = GetObjectArray();
    FailNIL(objects);
    OMChartWindow* window = root->GetChartWindowFor(fDrawing);
    VDrawInfo drawInfo;
    const UId graf = window ? window->StartDrawing(0, &drawInfo) : 0;
    auto endDrawing = [&] {
        if (window && graf) window->StopDrawing(graf, &drawInfo);
    };
    // On a failure ProtectAndPass runs endDrawing and passes the failure on; on success the call
    // at the end does it, so drawing stops once either way.
    ProtectAndPass(
        [&] {
            SymManContext context(root, fDrawing);
            for (int16_t n = 1; n <= CountObjects(); ++n) {
                BoundsObjectItem* item = ObjectItem(n);
                if (!item->savedRecord) {
                    UpdateObject(*item);
                    continue;
                }
                // Restyling only ever happens when the command is first done;
                // putting a failed first run back exchanges instead.
                if (!fApplied && !fDone) {
                    const int16_t object = item->object;
                    const bool caption = objects->GetObjectPtr(object)->shape == kShapeCaption;
                    QDRect rect = item->newRect;
                    // Only a caption passes a rectangle, so only its newRect can be altered by the
                    // restyling.
                    ApplyStyleToWholeVarTextHandle(object, root, fDrawing, fTextAttributes, caption ? &rect : nullptr);
                    // Fetched again because the item list may have moved during the restyling.
                    item = ObjectItem(n);
                    if (caption) {
                        Dwg_CheckRectBoundsOnDrawing(root, fDrawing, rect, true);
                        item->newRect = rect;
                    }
                } else {
                    OMObjectRec* obj = objects->GetObjectPtr(item->object);
                    // The record and its size must change places together, or dataSize would
                    // describe the other text.
                    std::swap(item->savedRecord, obj->text);
                    std::swap(item->savedSize, obj->dataSize);
                }
                root->InvalidateSymbol(fDrawing, item->object);
                UpdateObject(*ObjectItem(n));
            }
        },
        endDrawing);
    // Reached only when every item succeeded, so a failed first run leaves it 0.
    fApplied = 1;
    endDrawing();
}

void ChangeTextCommand::FreeSavedRecords() {
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        if (!item->savedRecord) continue;
        VMemFreeHandle(item->savedRecord);
        // Cleared so that a Free after Commit finds nothing left to release.
        item->savedRecord = nullptr;
        item->savedSize = 0;
    }
}

void ChangeTextCommand::Commit() {
    FreeSavedRecords();
    ResizeCommand::Commit();
}

void ChangeTextCommand::Free() {
    // A command refused or failed is never committed: its copies go here.
    FreeSavedRecords();
    ResizeCommand::Free();
}
