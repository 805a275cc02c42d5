// The preference window's life: IPrefWindow loads layout 9900 and finds its
// parts; pages are added; StartRunning shows the first page and runs the
// window modally; StopRunning closes the pages that were shown, builds the
// combined command on OK, frees the pages and posts the command; the caller
// then frees the window. A failure while the window runs (a page whose
// layout cannot be loaded) stops the run as Cancel would and is passed on,
// so nothing of a half-run window is left behind. A page chosen in the list
// that cannot be loaded is reported and the window goes on running.

#include "framework/PrefWindow.h"

#include "framework/Application.h"
#include "framework/Document.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/List.h"
#include "framework/MsgFields.h"
#include "framework/PrefCommand.h"
#include "framework/PrefPanel.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"

namespace {

constexpr int16_t kErrNoInstance = -3;
constexpr int32_t kApplicationModal = 2;
constexpr uint32_t kListStyle = 0x2021;
constexpr URect kListRect{15, 20, 125, 252};

// The preference window a control belongs to: the instance just below the
// application on the way up holds the window object.
VPrefWindow* WindowOf(UId inst) {
    Client quiet;
    UId top = inst;
    while (top) {
        const UId parent = UINSTGETREL(quiet, top, urel::Parent);
        if (!parent || quiet.code != 0) return nullptr;
        if (parent == idApp) break;
        top = parent;
    }
    if (!top) return nullptr;
    auto* object = reinterpret_cast<VInstance*>(UINSTGETUSERDATA(quiet, top));
    return quiet.code == 0 ? dynamic_cast<VPrefWindow*>(object) : nullptr;
}

}  // namespace

bool VPrefWindow::IPrefWindow(int32_t commandNumber, VDocument* document, const tagRECT&, const char*, bool, bool,
                              bool, VCanvasDescription*) {
    fCurrentPanel = 0;
    fCommandNumber = commandNumber;
    if (!IWindow(document, kPrefWindowLayout)) return false;
    InitPrefWindow();
    return true;
}

void VPrefWindow::InitPrefWindow() {
    fPanels = NewList();
    fClosesDocument = false;
    const UId window = GetInst();
    fOKButton = FindInstance(window, kPrefOK);
    fCancelButton = FindInstance(window, kPrefCancel);
    fFactoryButton = FindInstance(window, kPrefFactorySettings);
    fPanelArea = FindInstance(window, kPrefPanelArea);

    UListCreate list{};
    list.style = kListStyle;
    list.rect = kListRect;
    list.columns = 1;
    list.icons = true;
    UInstRec listRec{ucomptype::List, 0, &list, 0};
    UFilterRec listFilter{};
    UINSTFILTERCLEAR(gClient, &listFilter);
    listFilter.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "VPREF_LIST_CALLBACK"));
    fPanelList = UINSTCREATE(gClient, window, &listRec, &listFilter, 0);
    FailID(fPanelList);

    // A void the size of the largest page. It is kept hidden: shown, it
    // would lie over the window's controls and take their clicks.
    UVoidCreate area{URect{0, 0, 640, 480}};
    UInstRec voidRec{ucomptype::Void, 0, &area, 0};
    if (const UId blank = UINSTCREATE(gClient, window, &voidRec, nullptr, 0))
        UMSGSEND(gClient, blank, umsg::Show, 0, 0);
    FailUCS();
}

void VPrefWindow::CreateFilter(UFilterRec* filter) {
    VWindow::CreateFilter(filter);
    filter->proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "CBPROC_INTERCEPT_VINST_"));
}

bool VPrefWindow::DoUnspecifiedMsg(UMsg* msg) {
    // The close box while the window runs is Cancel: the window must live
    // until its run has returned to StartRunning.
    if (MsgType(msg) == umsg::Close && fRunning) {
        UWNDEXECEND(gClient, GetInst(), 0);
        return false;
    }
    return VWindow::DoUnspecifiedMsg(msg);
}

void VPrefWindow::Free() {
    // Pages added to a window that never ran are freed with it.
    if (fPanels) FreePanels();
    ForgetObject(&fPanels);
    VWindow::Free();
}

void VPrefWindow::AddPrefPanel(VPrefPanel* panel) {
    if (!fPanelList || !panel || !fPanels) return;
    const UId icon = URESCREATEPACK(gClient, idResFile, urestype::Icon, panel->fIcon);
    toolkit::clearStatus(gClient);
    UListItem item{icon, panel->fName, nullptr};
    UMSGSEND(gClient, fPanelList, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&item));
    FailUCS();
    panel->fWindow = this;
    panel->fDocument = fDocument;
    fPanels->Append(panel);
}

int16_t VPrefWindow::GetPanelCount() { return fPanels ? fPanels->Size() : 0; }

VPrefPanel* VPrefWindow::GetPanelByIndex(int16_t number) {
    if (number < 1 || number > GetPanelCount()) return nullptr;
    return static_cast<VPrefPanel*>(fPanels->At(number));
}

bool VPrefWindow::StartRunning() {
    if (GetPanelCount() == 0) return false;
    InitializePanels();
    bool ok = false;
    Protect(
        [&] {
            fRunning = true;
            ShowPanel(1);
            UMSGSEND(gClient, fPanelList, umsg::Click, 0, 0);
            UMSGSEND(gClient, GetInst(), umsg::Activate, 1, 0);
            ShowHide(true);
            const intptr_t result = UWNDEXEC(gClient, GetInst(), idApp, 0, kApplicationModal);
            FailUCS();
            ok = result == 1;
            fRunning = false;
        },
        [&](TryHandler&) {
            fRunning = false;
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            Protect(
                [&] {
                    ShowHide(false);
                    StopRunning(false);
                },
                [](TryHandler& inner) { inner.propagate = false; });
            gLastError = error;
            gLastMessage = message;
        });
    ShowHide(false);
    StopRunning(ok);
    return ok;
}

void VPrefWindow::StopRunning(bool ok) {
    VPrefCommand* command = nullptr;
    if (GetPanelCount() > 0) {
        UMSGSEND(gClient, GetInst(), umsg::Show, 0, 0);
        for (int16_t i = 1; i <= GetPanelCount(); ++i) {
            VPrefPanel* panel = GetPanelByIndex(i);
            if (panel && panel->fInstance) panel->Close();
        }
        if (ok) command = BuildCommandOnOK();
        FreePanels();
    }
    fCurrentPanel = 0;
    if (command && gApplication) {
        gApplication->PostCommand(command);
    } else if (command) {
        command->Free();
    }
}

void VPrefWindow::ShowPanel(int16_t number) {
    if (number == fCurrentPanel) return;
    VPrefPanel* panel = GetPanelByIndex(number);
    if (!panel) return;
    if (VPrefPanel* current = GetPanelByIndex(fCurrentPanel)) {
        if (current->fInstance) UMSGSEND(gClient, current->fInstance, umsg::Show, 0, 0);
        current->Suspend();
    }
    fCurrentPanel = number;
    const bool fresh = panel->fInstance == 0;
    if (fresh) {
        ProtectAndPass([&] { CreatePanel(panel, number); }, [&] { fCurrentPanel = 0; });
    }
    UMSGSEND(gClient, panel->fInstance, umsg::Show, 1, 0);
    if (fresh) {
        panel->Open();
    } else {
        panel->Resume();
    }
}

void VPrefWindow::FactorySettings() {
    if (VPrefPanel* panel = GetPanelByIndex(fCurrentPanel)) panel->FactorySettings();
}

void VPrefWindow::InitializePanels() {
    for (int16_t i = 1; i <= GetPanelCount(); ++i) {
        if (VPrefPanel* panel = GetPanelByIndex(i)) {
            panel->fWindow = this;
            panel->fDocument = fDocument;
            panel->Initialize();
        }
    }
}

VPrefCommand* VPrefWindow::BuildCommandOnOK() {
    auto* combined = new VPrefCommand;
    VEvtHandler* handler = fDocument ? static_cast<VEvtHandler*>(fDocument) : gApplication;
    ProtectAndPass(
        [&] {
            combined->IPrefCommand(fCommandNumber, handler, true, true);
            for (int16_t i = 1; i <= GetPanelCount(); ++i)
                if (VPrefPanel* panel = GetPanelByIndex(i)) combined->AddCommand(panel->GetCommand());
        },
        [&] { combined->Free(); });
    if (combined->GetCommandCount() == 0) {
        combined->Free();
        return nullptr;
    }
    return combined;
}

void VPrefWindow::CleanupPanels() {
    for (int16_t i = 1; i <= GetPanelCount(); ++i)
        if (VPrefPanel* panel = GetPanelByIndex(i)) panel->Cleanup();
}

void VPrefWindow::FreePanels() {
    if (!fPanels) return;
    while (fPanels->Size() > 0) {
        VObject* first = fPanels->At(1);
        fPanels->Remove(first);
        if (first) first->Free();
    }
}

void VPrefWindow::CreatePanel(VPrefPanel* panel, int16_t) {
    const UId pack = URESCREATEPACK(gClient, idResFile, urestype::Layout, panel->fLayout);
    if (!pack) Failure(kErrNoInstance, 0);
    const UId inst = UINSTLOAD(gClient, fPanelArea, pack, nullptr, 0);
    if (!inst) Failure(kErrNoInstance, 0);
    panel->fInstance = inst;
}

UId VPrefWindow::FindInstance(UId root, intptr_t data) {
    UId found = 0;
    Protect([&] { found = VPref_FindChild(root, data); },
            [&](TryHandler& h) {
                h.propagate = false;
                Client quiet;
                UDLGMESSAGE(quiet, idApp, "VPref GetChildByData==NULL", "ERROR: VPrefs", 0);
                found = 0;
            });
    return found;
}

UId VPref_FindChild(UId root, intptr_t data) {
    UId child = UINSTGETREL(gClient, root, urel::FirstChild);
    FailUCS();
    for (; child; child = UINSTGETREL(gClient, child, urel::NextSibling)) {
        if (UINSTGETUSERDATA(gClient, child) == data) return child;
        if (UINSTGETREL(gClient, child, urel::FirstChild))
            if (const UId inner = VPref_FindChild(child, data)) return inner;
    }
    return 0;
}

int32_t VPREF_BUTTON_CALLBACK(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) != 2 || MsgType(msg) != umsg::Click) return 1;
    VPrefWindow* window = WindowOf(MsgInst(msg));
    if (!window || !window->IsRunning()) return 1;
    Client quiet;
    switch (UINSTGETUSERDATA(quiet, MsgInst(msg))) {
    case kPrefOK: UWNDEXECEND(quiet, window->GetInst(), 1); break;
    case kPrefCancel: UWNDEXECEND(quiet, window->GetInst(), 0); break;
    case kPrefFactorySettings:
        Protect([&] { window->FactorySettings(); },
                [](TryHandler& h) {
                    h.propagate = false;
                    if (gApplication) gApplication->ShowError(gLastError, gLastMessage);
                });
        break;
    default: break;
    }
    return 1;
}

int32_t VPREF_LIST_CALLBACK(UMsg* msg, intptr_t) {
    if (!msg || MsgType(msg) != umsg::Selected) return 1;
    VPrefWindow* window = WindowOf(MsgInst(msg));
    if (!window || !window->IsRunning()) return 1;
    Client quiet;
    const intptr_t row = UMSGSEND(quiet, MsgInst(msg), umsg::GetState, 0, 0);
    if (row < 0) return 1;
    Protect([&] { window->ShowPanel(static_cast<int16_t>(row + 1)); },
            [](TryHandler& h) {
                h.propagate = false;
                if (gApplication) gApplication->ShowError(gLastError, gLastMessage);
            });
    return 1;
}

void RegisterPrefWindowProcs() {
    Client c;
    UMODREGISTERPROC(c, "VPREF_BUTTON_CALLBACK", reinterpret_cast<UProc>(&VPREF_BUTTON_CALLBACK));
    UMODREGISTERPROC(c, "VPREF_LIST_CALLBACK", reinterpret_cast<UProc>(&VPREF_LIST_CALLBACK));
}
