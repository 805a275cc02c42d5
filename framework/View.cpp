#include "framework/View.h"

#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Messages.h"

bool VView::IView(VEvtHandler* nextHandler, UId parentInst, const tagRECT&, VCanvasDescription* canvas) {
    fDocument = nullptr;
    fCanvas = canvas;
    fParentInst = parentInst;
    fLayout = 0;
    bool made = IInstance(nextHandler);
    if (fCanvas) fCanvas->fView = this;
    return made;
}

bool VView::IView(VEvtHandler* nextHandler, UId parentInst, int32_t layout) {
    fDocument = nullptr;
    fCanvas = nullptr;
    fParentInst = parentInst;
    fLayout = layout;
    return IInstance(nextHandler);
}

void VView::Free() {
    ForgetObject(&fCanvas);
    VInstance::Free();
}

bool VView::DoKeyDown(int16_t, int32_t, int32_t, UMsg*) { return true; }
bool VView::DoKeyUp(int16_t, int32_t, int32_t, UMsg*) { return true; }
bool VView::DoMouseUp(tagPOINT, int32_t, UMsg*) { return true; }
bool VView::DoMouseDown(tagPOINT, int32_t, UMsg*) { return true; }
bool VView::DoMouseDrag(tagPOINT, int32_t, UMsg*) { return true; }
bool VView::DoMouseMove(tagPOINT, int32_t, UMsg*) { return true; }

UId VView::GetParentInst() { return fParentInst; }

bool VView::DoUnspecifiedMsg(UMsg* msg) {
    const int32_t type = MsgType(msg);
    switch (type) {
    case umsg::Activate: {
        const bool active = MsgParam(msg, 1) != 0;
        Activate(active);
        if (active) UMSGSETFOCUS(gClient, GetInst());
        return true;
    }
    case umsg::Focus:
        if (MsgParam(msg, 1) != 0 && gApplication) gApplication->SetTarget(this);
        return true;
    case umsg::Draw: return HandleDrawMsg(msg);
    case umsg::KeyDown:
    case umsg::KeyUp: {
        const auto ch = static_cast<int16_t>(MsgParam(msg, 1) & 0xFFFF);
        const auto vkey = static_cast<int32_t>(MsgParam(msg, 2));
        const auto modifiers = static_cast<int32_t>(MsgParam(msg, 0));
        return type == umsg::KeyDown ? DoKeyDown(ch, vkey, modifiers, msg) : DoKeyUp(ch, vkey, modifiers, msg);
    }
    case umsg::MouseDouble:
    case umsg::MouseDown:
    case umsg::MouseUp:
    case umsg::MouseDrag:
    case umsg::MouseMove: {
        // Presses and releases count for the left button only.
        const bool pressOrRelease = type == umsg::MouseDouble || type == umsg::MouseDown || type == umsg::MouseUp;
        if (pressOrRelease && !(MsgParam(msg, 2) & 0x20)) return true;
        const intptr_t packed = MsgParam(msg, 1);
        const tagPOINT pt{UPointX(packed), UPointY(packed)};
        const auto modifiers = static_cast<int32_t>(MsgParam(msg, 0));
        switch (type) {
        case umsg::MouseDouble: return DoMouseDouble(pt, modifiers, msg);
        case umsg::MouseDown: return DoMouseDown(pt, modifiers, msg);
        case umsg::MouseDrag: return DoMouseDrag(pt, modifiers, msg);
        case umsg::MouseMove: return DoMouseMove(pt, modifiers, msg);
        default: return DoMouseUp(pt, modifiers, msg);
        }
    }
    default: return VInstance::DoUnspecifiedMsg(msg);
    }
}

bool VView::HandleDrawMsg(UMsg* msg) {
    const auto graf = static_cast<UId>(MsgParam(msg, 1));
    auto* rec = reinterpret_cast<UDrawRec*>(MsgParam(msg, 2));
    // The view's context is the message's while it draws, whatever happens.
    struct Borrow {
        VView& view;
        UId kept;
        Borrow(VView& v, UId graf) : view(v), kept(v.fDrawingContext) {
            view.fDrawingContext = graf;
            ++view.fDrawingDepth;
        }
        ~Borrow() {
            if (view.fDrawingDepth > 0) --view.fDrawingDepth;
            view.fDrawingContext = kept;
        }
    } borrow(*this, graf);
    if (!rec) return true;
    if (rec->flags & 0x2) {
        DrawMargins(graf, rec, msg);
    } else if (rec->flags) {
        Draw(graf, rec, msg);
    }
    return true;
}

void VView::Draw(UId, UDrawRec*, UMsg*) {}
void VView::DrawMargins(UId, UDrawRec*, UMsg*) {}

UId VView::StartDrawing(int16_t flag, void*) {
    if (fDrawingDepth == 0) {
        const UId graf = UWNDOPENDC(gClient, GetInst(), flag ? 1 : 0);
        FailUCS();
        FailID(graf);
        fDrawingContext = graf;
    }
    ++fDrawingDepth;
    return fDrawingContext;
}

void VView::StopDrawing(UId graf, void*) {
    if (graf == fDrawingContext) {
        if (fDrawingDepth > 0) --fDrawingDepth;
        if (fDrawingDepth == 0 && graf) {
            UWNDCLOSEDC(gClient, GetInst(), graf, 0);
            fDrawingContext = 0;
        }
    } else if (graf) {
        UWNDCLOSEDC(gClient, GetInst(), graf, 0);
    }
}

VCanvasDescription* VView::SetCanvasDescription(VCanvasDescription* canvas) {
    if (!canvas || !fCanvas || canvas == fCanvas) return nullptr;
    VCanvasDescription* old = fCanvas;
    old->fView = nullptr;
    fCanvas = canvas;
    canvas->fView = this;
    canvas->ResetCanvas();
    return old;
}

void VView::BeInDocument(VDocument* document) {
    if (document && document != fDocument) fDocument = document;
}

VDocument* VView::GetDocument() { return fDocument; }
