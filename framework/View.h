// A view: an instance that shows part of a document. It turns the toolkit's
// activation, target, draw, key and mouse messages into handler calls, keeps
// the drawing context open on it, and may own a canvas description.
#pragma once

#include <cstdint>

#include "framework/Instance.h"
#include "framework/Points.h"
#include "platform/toolkit/Windows.h"

class VCanvasDescription;
class VDocument;

class VView : public VInstance {
public:
    VDocument* fDocument = nullptr;
    VCanvasDescription* fCanvas = nullptr;  // owned
    UId fParentInst = 0;                    // where the view's instance is made
    UId fDrawingContext = 0;                // open while the view draws
    int16_t fDrawingDepth = 0;              // nested StartDrawing calls holding it
    int32_t fLayout = 0;                    // layout resource, 0 when made from records

    // A view made from records, with its canvas (may be null). The frame is
    // for the windows to keep.
    bool IView(VEvtHandler* nextHandler, UId parentInst, const tagRECT& frame, VCanvasDescription* canvas);
    // A view loaded from a layout.
    bool IView(VEvtHandler* nextHandler, UId parentInst, int32_t layout);
    void Free() override;

    bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    UId GetParentInst() override;

    // Draws a draw message: the margins for a margin draw, else the content.
    virtual bool HandleDrawMsg(UMsg* msg);
    virtual void Draw(UId graf, UDrawRec* rec, UMsg* msg);
    virtual void DrawMargins(UId graf, UDrawRec* rec, UMsg* msg);
    // Nested calls share one context: the first opens it (flag 0 through the
    // canvas, 1 in window coordinates), the matching last StopDrawing closes
    // it. Raises the toolkit's status, and -3, when there is no context.
    virtual UId StartDrawing(int16_t flag, void* info);
    virtual void StopDrawing(UId graf, void* info);
    // Replaces the view's canvas description by another and applies it;
    // answers the old one, detached and not freed. A view without a canvas
    // keeps none.
    virtual VCanvasDescription* SetCanvasDescription(VCanvasDescription* canvas);
    virtual void BeInDocument(VDocument* document);
    virtual VDocument* GetDocument();
};
