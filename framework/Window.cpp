#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Document.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "shell/WindowPlacement.h"

namespace {

constexpr uint32_t kPlainStyle = 0x0000301E;
constexpr uint32_t kFramedStyle = 0x2004301E;
constexpr uint32_t kVisibleStyles = 0x00000001 | 0x00400000;
// What the window's filter receives: close, activate, target, action,
// destroy, draw, keys and mouse.
constexpr uint32_t kWindowFlags = 0x200;
constexpr uint32_t kWindowMask = 0x003EF081 | 0x8;

constexpr UFixed kScale100 = 0x00010000, kScale75 = 0x0000C000, kScale50 = 0x00008000, kScale200 = 0x00020000;

}  // namespace

bool VWindow::IWindow(VDocument* document, int32_t layout) {
    const bool made = IView(document, idApp, layout);
    if (layout) KeepInApplicationArea();
    BeInDocument(document);
    return made;
}

bool VWindow::IWindow(VDocument* document, const tagRECT& frame, const char* title, bool framed, bool showAtStart,
                      VCanvasDescription* canvas) {
    fFrame = frame;
    fTitle.SetString(title);
    fFramed = framed;
    fShowAtStart = showAtStart;
    const bool made = IView(document, idApp, frame, canvas);
    if (frame.left || frame.top || frame.right || frame.bottom) {
        UMSGSEND(gClient, GetInst(), umsg::Move, UPackPoint(frame.left, frame.top), 0);
        // The size is the frame's less one pixel each way.
        const int32_t width = int32_t{frame.right} - frame.left - 1;
        const int32_t height = int32_t{frame.bottom} - frame.top - 1;
        UMSGSEND(gClient, GetInst(), umsg::Size,
                 UPackPoint(static_cast<int16_t>(width), static_cast<int16_t>(height)), 3);
        KeepInApplicationArea();
    }
    if (fShowAtStart) {
        ShowHide(true);
        Select();
    }
    BeInDocument(document);
    return made;
}

void VWindow::Free() {
    // A window freed without Destroy (one whose layout could not be loaded,
    // or whose instance the toolkit destroyed) must not stay listed.
    if (fDocument) fDocument->DeleteWindow(this);
    if (gApplication) gApplication->DeleteWindow(this);
    VView::Free();
}

void VWindow::Close() { ShowHide(false); }

void VWindow::CloseAndFree() {
    Close();
    Destroy();
}

bool VWindow::CloseByUser() {
    // Once the document is closed this window may be gone: nothing below
    // touches the object after the call that closes it.
    VDocument* document = fDocument;
    const bool closesDocument = fClosesDocument;
    Protect(
        [&] {
            if (!document) {
                CloseAndFree();
            } else if (closesDocument) {
                document->CloseAndFree();
            } else {
                document->CloseWindow(this);
            }
        },
        [&](TryHandler& h) { h.propagate = false; });
    return false;
}

void VWindow::WindowRectChange(const tagRECT&, int32_t, UMsg*) {}

void VWindow::Select() {
    UMSGSEND(gClient, GetInst(), umsg::Activate, 1, 0);
    if (GetWindowState(GetInst()) == 1) UMSGSEND(gClient, GetInst(), umsg::Size, 0, 0);
}

void VWindow::ShowHide(bool show) {
    if (UWNDISVISIBLE(gClient, GetInst()) != show) UMSGSEND(gClient, GetInst(), umsg::Show, show ? 1 : 0, 0);
}

void VWindow::SetTitle(const char* title) {
    UMSGSEND(gClient, GetInst(), umsg::SetText, 0, reinterpret_cast<intptr_t>(title ? title : ""));
}

int32_t VWindow::CustomizeInstCreate(UId&, UInstRec*, UWndCreate*, UFilterRec*) { return 0; }

bool VWindow::Scale(int32_t command) {
    UFixed scale = kScale100;
    switch (command) {
    case 484: scale = kScale75; break;
    case 485: scale = kScale50; break;
    case 487: scale = kScale200; break;
    default: break;
    }
    if (fCanvas) fCanvas->SetScales(scale, scale);
    UWNDINVALIDATERECT(gClient, GetInst(), nullptr);
    return true;
}

bool VWindow::Activate(bool active) { return VEvtHandler::Activate(active); }
void VWindow::DoFocus(bool focused) { VEvtHandler::DoFocus(focused); }

void VWindow::Destroy() {
    if (gApplication && gApplication->GetTarget() == this) gApplication->SetTarget(fNextHandler);
    if (fDocument) {
        fDocument->DeleteWindow(this);
    } else if (gApplication) {
        gApplication->DeleteWindow(this);
    }
    fDocument = nullptr;
    // The destroy message frees this object.
    VInstance::Destroy();
}

bool VWindow::DoUnspecifiedMsg(UMsg* msg) {
    if (MsgType(msg) == umsg::Close) {
        Activate(false);
        return CloseByUser();
    }
    return VView::DoUnspecifiedMsg(msg);
}

void VWindow::CreateFilter(UFilterRec* filter) {
    UINSTFILTERCLEAR(gClient, filter);
    filter->word[0] = kWindowMask;
    filter->word[1] = kWindowFlags;
    filter->user = 0;
    filter->proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "CBPROC_VINST_"));
}

bool VWindow::CreateInstance() {
    UFilterRec filter{};
    CreateFilter(&filter);
    filter.word[1] |= kWindowFlags;
    UId inst = 0;
    if (fLayout) {
        const UId pack = URESCREATEPACK(gClient, idResFile, urestype::Layout, fLayout);
        if (!pack) return false;
        inst = UINSTLOAD(gClient, idApp, pack, &filter, 0);
    } else {
        UWndCreate create{};
        create.style = fFramed ? kFramedStyle : kPlainStyle;
        if (fCanvas) {
            create.style |= 0x4000;
            create.canvas = fCanvas->fCanvas;
        }
        create.value = 0x1011;
        create.frame = URect{fFrame.left, fFrame.top, fFrame.right, fFrame.bottom};
        create.cursor = kUCursorArrow;
        create.title = fTitle.GetString();
        UInstRec rec{ucomptype::Window, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)), &create, 0};
        UId parent = idApp;
        CustomizeInstCreate(parent, &rec, &create, &filter);
        // Made hidden: IWindow shows it.
        if (create.style & kVisibleStyles) {
            create.style &= ~kVisibleStyles;
            fShowAtStart = true;
        }
        if (!parent) parent = idApp;
        inst = UINSTCREATE(gClient, parent, &rec, &filter, 0);
    }
    FailID(inst);
    fInstance = inst;
    UINSTSETUSERDATA(gClient, inst, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)));
    PostCreate();
    return true;
}

void VWindow::FillInstStruct(UInstRec*, VInstInfo*) {}

void VWindow::BeInDocument(VDocument* document) {
    if (fDocument && fDocument != document) {
        fDocument->DeleteWindow(this);
        fDocument = nullptr;
    }
    if (document) {
        if (gApplication) gApplication->DeleteWindow(this);
        document->AddWindow(this);
        fNextHandler = document;
    } else {
        if (gApplication) gApplication->AddWindow(this);
        fNextHandler = gApplication;
    }
    VView::BeInDocument(document);
}

void VWindow::KeepInApplicationArea() {
    URect area{}, frame{};
    if (!UWNDGETCONTENT(gClient, idApp, &area, ucoord::Content)) return;
    if (!UWNDGETFRAME(gClient, GetInst(), &frame, ucoord::Parent)) return;
    tagRECT moved{frame.left, frame.top, frame.right, frame.bottom};
    const tagRECT bounds{area.left, area.top, area.right, area.bottom};
    tagPOINT shift;
    if (ForceInRect(&moved, &bounds, &shift))
        UMSGSEND(gClient, GetInst(), umsg::Move,
                 UPackPoint(static_cast<int16_t>(frame.left - shift.x), static_cast<int16_t>(frame.top - shift.y)), 0);
}
