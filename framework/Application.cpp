#include "framework/Application.h"

#include <cstring>
#include <new>

#include "framework/BufferedStream.h"
#include "framework/Command.h"
#include "framework/Document.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/List.h"
#include "framework/MsgFields.h"
#include "framework/Startup.h"
#include "framework/Strings.h"
#include "framework/View.h"
#include "framework/WinIniFix.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/User.h"
#include "shell/MenuBar.h"
#include "shell/MenuHelpers.h"

VApplication* gApplication = nullptr;
bool gExitApplication = false;
bool gAffectingMenus = false;
UFilterProc gFilterToRemove = nullptr;
UId gFilterInstance = 0;
const char* gAppTitle = "Veltrane";
tagRECT gScreenBounds;
bool gLowResourcesShown = false;
bool gCriticalResourcesShown = false;

namespace {

constexpr uint32_t kAppCreateBytes = 187;
constexpr int16_t kErrNoInstance = -4;
constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;
constexpr int16_t kUndoTextList = 256;

}  // namespace

// ---- life of the application object ----

bool VApplication::IApplication(VEvtHandler* nextHandler, int16_t menuBarLayout) {
    bool result = false;
    Protect(
        [&] {
            fMenuBarLayout = menuBarLayout;
            if (!IInstance(nextHandler)) Failure(kErrNoInstance, 0);
            fDocuments = NewList();
            fWindows = NewList();
            fCommandQueue = NewList();
            MakeCustomMsgMap();
            result = InitApp();
            SetTarget(this);
            InstallWinIniFix();
        },
        [&](TryHandler& h) {
            h.propagate = false;
            ForgetObject(&fDocuments);
            ForgetObject(&fWindows);
            ForgetObject(&fCommandQueue);
            if (fInstance) UMSGPOST(gClient, fInstance, umsg::Close, 0, 0);
            result = false;
        });
    return result;
}

void VApplication::Free() {
    if (fCommandQueue) {
        for (int16_t i = fCommandQueue->Size(); i >= 1; --i) {
            auto* command = static_cast<VCommand*>(fCommandQueue->At(i));
            if (command && command->IsReadyToExecute()) {
                fCommandQueue->Remove(command);
                command->Free();
            }
        }
    }
    ForgetObject(&fDocuments);
    ForgetObject(&fWindows);
    ForgetObject(&fCommandQueue);
    if (gApplication == this) gApplication = nullptr;
    VInstance::Free();
}

void VApplication::Run() {
    DoStartupAction();
    MainLoop();
}

void VApplication::Exit() {
    idApp = 0;
    if (gBufferedStreamHandle) ForgetHandle(&gBufferedStreamHandle);
}

bool VApplication::InitApp() {
    InitializeMenus();
    return true;
}

void VApplication::TermApp() { CleanupMenus(); }
void VApplication::InitializeMenus() {}
void VApplication::CleanupMenus() {}
void VApplication::CopyClipboardFromSystem() {}
void VApplication::CopyClipboardToSystem() {}
void VApplication::PostGetMsg(UMsg*) {}
void VApplication::PreMsgDispatch(UMsg*) {}
void VApplication::PostMsgDispatch(UMsg*) {}
void VApplication::HeadMainLoop() {}
void VApplication::AdjustCreateStructs() {}
void VApplication::UnloadMemory() {}

void VApplication::MakeCustomMsgMap() { fCustomMsgMap = 0; }

void VApplication::DoStartupAction() { UMSGSEND(gClient, idApp, umsg::Show, 1, 1); }

void VApplication::LoadMenus(UAppCreate* create) {
    create->menuBarPack = URESCREATEPACK(gClient, idResFile, urestype::Layout, fMenuBarLayout);
}

void VApplication::SetupTheMenus(int32_t) {
    SetUndoText(true, 0);
    if (VEvtHandler* target = GetTarget()) target->DoSetupMenus();
}

void VApplication::SetUndoText(bool undo, int32_t command) {
    const uint8_t flag = undo ? 1 : 0;
    if (flag == fUndoTextFlag && command == fUndoTextCommand) return;
    // Entries of the Undo item's string list: 1 "Undo %s", 2 "Redo %s", 3 "Can't Undo".
    VStr255 entry;
    VGetIndString(entry, kUndoTextList, command == 0 ? 3 : undo ? 1 : 2);
    char text[VString::kMaxLength + 1];
    if (command == 0) {
        _UDSSPRINTF(gClient, text, sizeof text, "%s", entry.GetString());
    } else {
        char name[VString::kMaxLength + 1];
        CommandToName(command, name, sizeof name);
        _UDSSPRINTF(gClient, text, sizeof text, entry.GetString(), name);
    }
    MBSetItemByCommandNumber(kUndoCommand, text);
    fUndoTextFlag = flag;
    fUndoTextCommand = command;
}

void VApplication::CommandToName(int32_t, char* name, int size) {
    if (size <= 0) return;
    std::strncpy(name, "Command", static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
}

// ---- instance creation ----

void VApplication::CreateFilter(UFilterRec* filter) {
    VInstance::CreateFilter(filter);
    fPreviousFilter = filter->proc;
    filter->proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "CBPROC_VAPP_"));
}

bool VApplication::CreateInstance() {
    UFilterRec filter{};
    CreateFilter(&filter);
    filter.word[1] |= 0x00100200;
    filter.word[2] |= 0x02000000;
    filter.word[3] |= 0x01800000;
    UAppCreate create{};
    create.flags = 0x0000301E;
    create.title = gAppTitle;
    create.resFile = URESOPENMODULE(gClient, gClient.module, 1);
    UInstRec rec{ucomptype::Application, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)), &create, 0};
    const UId inst = UINSTCREATE(gClient, 0, &rec, &filter, 0);
    idApp = inst;
    fInstance = inst;
    if (!inst) return false;
    URect screen{};
    if (USYSGETSCREENINFO(gClient, &screen) == 1) {
        gScreenBounds = tagRECT{screen.left, screen.top, screen.right, screen.bottom};
    }
    return true;
}

void VApplication::FillInstStruct(UInstRec* rec, VInstInfo* info) {
    UId block = UMEMALLOC(gClient, 0, kAppCreateBytes);
    FailID(block);
    ProtectAndPass(
        [&] {
            void* bytes = UMEMLOCK(gClient, block);
            FailNIL(bytes);
            auto* create = new (bytes) UAppCreate{};
            create->flags = 0x0000301E;
            create->title = gAppTitle;
            LoadMenus(create);
            rec->component = ucomptype::Application;
            rec->create = create;
            info->block[0] = block;
        },
        [&] {
            UMEMUNLOCK(gClient, block);
            UMEMFREE(gClient, block);
        });
}

void VApplication::PostCreate() { idApp = fInstance; }

// ---- messages and commands reaching the application ----

bool VApplication::DoActionMsg(int32_t command, UMsg*) {
    if (command == fQuitCommand) {
        UMSGPOST(gClient, UAPPGETSELF(gClient), umsg::Close, 0, 0);
    } else if (VEvtHandler* target = GetTarget()) {
        target->DoMenuCommand(command);
    }
    return true;
}

void VApplication::DoMenuCommand(int32_t command) {
    if (command == fQuitCommand) {
        gExitApplication = true;
    } else {
        VInstance::DoMenuCommand(command);
    }
}

void VApplication::DoSetupMenus() { VInstance::DoSetupMenus(); }

bool VApplication::DoUnspecifiedMsg(UMsg* msg) {
    switch (MsgType(msg)) {
    case umsg::Close: return Quit();
    case umsg::Clipboard: {
        const intptr_t what = MsgParam(msg, 1);
        if (what == 1025) CopyClipboardToSystem();
        if (what == 1026) CopyClipboardFromSystem();
        return true;
    }
    case umsg::SessionEnd: {
        const intptr_t flags = MsgParam(msg, 1);
        bool quit = false;
        const bool asked = (flags & 0xFFFF) == 1 && ((flags >> 16) & 0x3) == 0x3;
        if (asked &&
            UDLGMESSAGE(gClient, idApp, "Do you want to end your Windows session and exit Veltrane?", "", 0x24) ==
                uanswer::Yes) {
            quit = Quit();
        }
        msg->reply = asked && !quit ? 1 : 0;
        msg->replied = true;
        return true;
    }
    default: return true;
    }
}

bool VApplication::Quit() {
    bool closed = true;
    Protect(
        [&] {
            while (fDocuments && fDocuments->Size() > 0) {
                auto* document = static_cast<VDocument*>(fDocuments->At(1));
                if (!document) break;
                document->CloseAndFree();
            }
        },
        [&](TryHandler& h) {
            if (gLastError == kErrCancelled && gLastMessage == kMsgCancelled) {
                h.propagate = false;
                closed = false;
            }
        });
    return closed;
}

// ---- lists and the target ----

void VApplication::AddWindow(VView* window) {
    if (fWindows && window && fWindows->FindIndex(window) < 0) fWindows->Append(window);
}

void VApplication::DeleteWindow(VView* window) {
    if (fWindows && window) fWindows->Remove(window);
}

VView* VApplication::GetFrontWindow() { return GetActiveWindow(); }

VView* VApplication::GetActiveWindow() {
    const UId active = UWNDGETACTIVE(gClient);
    if (!active) return nullptr;
    auto* object = reinterpret_cast<VInstance*>(UINSTGETUSERDATA(gClient, active));
    return object ? dynamic_cast<VView*>(object) : nullptr;
}

void VApplication::AddDocument(VDocument* document) {
    if (fDocuments && document) fDocuments->Append(document);
}

void VApplication::DeleteDocument(VDocument* document) {
    if (fDocuments && document) fDocuments->Remove(document);
}

VDocument* VApplication::GetFrontDocument() {
    VView* window = GetFrontWindow();
    return window ? window->GetDocument() : nullptr;
}

VEvtHandler* VApplication::GetTarget() { return fTarget; }

void VApplication::SetTarget(VEvtHandler* target) {
    if (!target) target = this;
    if (target == fTarget) return;
    if (fTarget) fTarget->ResignedTarget();
    fTarget = target;
    target->BecameTarget();
}

void VApplication::Beep(int16_t) {
    MessageBeep(0);
    toolkit::clearStatus(gClient);
}

void VApplication::ShowError(int16_t error, int32_t message) {
    if (message == 1) return;  // the user cancelled: nothing to report
    char text[256];
    if (message == 2) {
        char name[256];
        CommandToName(gLastCommand, name, sizeof name);
        _UDSSPRINTF(gClient, text, sizeof text, "Could not complete the %s command (%d).", name, error);
    } else {
        _UDSSPRINTF(gClient, text, sizeof text, "Error: %d Message: %ld", error, static_cast<long>(message));
    }
    UDLGMESSAGE(gClient, idApp, text, "VLT", 0x1010);
}

// ---- the main loop ----

void VApplication::MainLoop() {
    UMsg msg;
    Protect(
        [&] {
            while (UMSGGET(gClient, &msg, 0, kUMsgWait)) {
                HeadMainLoop();
                PostGetMsg(&msg);
                if ((fCustomMsgMap == 0 || UMSGMAP(gClient, 0, &msg, fCustomMsgMap)) &&
                    UMSGMAP(gClient, 0, &msg, 0)) {
                    PreMsgDispatch(&msg);
                    UMSGDISPATCH(gClient, &msg);
                    PostMsgDispatch(&msg);
                }
                if (gFilterToRemove && gFilterInstance) {
                    UINSTDELETEFILTER(gClient, gFilterInstance, gFilterToRemove, 0);
                    gFilterToRemove = nullptr;
                    gFilterInstance = 0;
                }
                ProcessCommands();
                TailMainLoop();
            }
        },
        [&](TryHandler& h) {
            h.propagate = false;
            ShowError(gLastError, gLastMessage);
            RetryException(h);
        });
}

void VApplication::TailMainLoop() {
    const UINT free = GetFreeSystemResources(1);
    if (free < 35 && !gLowResourcesShown) {
        gLowResourcesShown = true;
        UDLGMESSAGE(gClient, idApp,
                    "System Resources are getting low. Try closing other applications or restarting Windows "
                    "before continuing.",
                    gAppTitle, 0x2040);
    }
    if (free < 20 && !gCriticalResourcesShown) {
        gCriticalResourcesShown = true;
        UDLGMESSAGE(gClient, idApp,
                    "System Resources are critically low! Please save your work immediately and restart Windows.",
                    gAppTitle, 0x2010);
    }
}

// ---- the command queue ----

void VApplication::PostCommand(VCommand* command) {
    if (command && fCommandQueue) fCommandQueue->Append(command);
}

VCommand* VApplication::RetrieveCommand() {
    if (!fCommandQueue) return nullptr;
    for (int16_t i = 1; i <= fCommandQueue->Size(); ++i) {
        auto* command = static_cast<VCommand*>(fCommandQueue->At(i));
        if (command && command->IsReadyToExecute()) {
            if (!command->IsRecurring()) fCommandQueue->Remove(command);
            return command;
        }
    }
    return nullptr;
}

void VApplication::ProcessCommands() {
    VCommand* previous = nullptr;
    VCommand* command = RetrieveCommand();
    while (command) {
        // A recurring command ready again waits for the next turn.
        if (command == previous) break;
        Protect(
            [&] {
                previous = command;
                command->Process();
            },
            [&](TryHandler& h) {
                h.propagate = false;
                ShowError(gLastError, gLastMessage);
            });
        command = RetrieveCommand();
    }
}

void VApplication::PerformCommand(VCommand* command) {
    if (!command) return;
    Protect(
        [&] {
            if (command->NeedsToUnloadAllSegments()) UnloadMemory();
            command->DoIt();
            command->fDone = true;
            command->Completed();
        },
        [&](TryHandler&) {
            command->Completed();
            if (command->ShouldFreeOnCompletion()) command->Free();
        });
    if (command->ShouldFreeOnCompletion()) command->Free();
}

// ---- menus ----

void AppActivateMenus() {
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return;
    UMENURELEASEMENUBAR(gClient, bar);
    MBDisableUncheckAll();
    if (gApplication) gApplication->SetupTheMenus(0);
}
