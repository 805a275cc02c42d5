#include "shell/OMApp.h"

#include <cstring>

#include "document/OMDocument.h"
#include "document/OMHeaderRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/List.h"
#include "framework/StrListEntry.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/MacPictReader.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Help.h"
#include "platform/windows/User.h"
#include "shell/AboutBox.h"
#include "shell/Clipboard.h"
#include "shell/CommandLine.h"
#include "shell/DocumentCommands.h"
#include "shell/DocumentUnlocking.h"
#include "shell/FileDialogs.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"
#include "shell/OMAboutCommand.h"
#include "shell/OptionsDialog.h"
#include "shell/ProgramSettings.h"
#include "shell/StatusBox.h"
#include "shell/ToolPalette.h"
#include "shell/WindowMenu.h"
#include "shell/WindowPlacement.h"
#include "text/TextWidget.h"

uint32_t gFontTypeCheck = 0;
uint32_t gPrinterTypeCheck = 0;
uint8_t gIsOpeningForPrint = 0;
bool gShouldIconize = false;

uint32_t VLT_CURSOR_CROSS_AUTO = 0;
uint32_t VLT_CURSOR_SYMBOL_DRAG = 0;
uint32_t VLT_CURSOR_ARROW_AUTO = 0;
uint32_t VLT_CURSOR_ARROW_MANUAL = 0;
uint32_t VLT_CURSOR_CROSS_MANUAL = 0;
uint32_t VLT_CURSOR_RENUMBERING = 0;
uint32_t VLT_CURSOR_WE_ARROW = 0;
uint32_t VLT_CURSOR_NS_ARROW = 0;
uint32_t VLT_CURSOR_NE_ARROW = 0;
uint32_t VLT_CURSOR_NW_ARROW = 0;
uint32_t VLT_CURSOR_MOVE_SYM = 0;

namespace {

constexpr int32_t kQuitCommand = 10;
constexpr int16_t kMenuBarLayout = 2000;
constexpr int32_t kIconId = 6002;
constexpr const char* kHelpFile = "VLT.HLP";
constexpr int16_t kMinWidth = 300, kMinHeight = 200;
constexpr uint32_t kCreateFlags = 0x301E;
constexpr uint32_t kMainWindowCursor = 0x1C040002;
constexpr int16_t kCommandMaps = 3;
constexpr int32_t kMaxDocuments = 10;
// Opening a file that is not there; and the user's cancel, which is never shown.
constexpr int16_t kErrNoSuchFile = 88;
constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;

// The commands of the application.
enum : int32_t {
    kHelp = 1, kAbout = 2, kNew = 300, kOpen = 301, kPrintDrawing = 310, kTile = 469, kStack = 470,
    kShadowAll = 716, kOptions = 718, kHelpMenu = 759, kFirstWindowItem = 9000, kLastWindowItem = 9999,
};

constexpr uint32_t FourChars(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}

// A counter of main-loop turns: the documents' arrays are unlocked every
// 1202nd turn.
int16_t gUnlockTurns = 0;

struct CursorResource {
    uint32_t* handle;
    int32_t id;
};
const CursorResource kCursors[] = {
    {&VLT_CURSOR_CROSS_AUTO, 6101},   {&VLT_CURSOR_SYMBOL_DRAG, 6104}, {&VLT_CURSOR_ARROW_AUTO, 6105},
    {&VLT_CURSOR_ARROW_MANUAL, 6106}, {&VLT_CURSOR_CROSS_MANUAL, 6107}, {&VLT_CURSOR_RENUMBERING, 6110},
    {&VLT_CURSOR_WE_ARROW, 6111},     {&VLT_CURSOR_NS_ARROW, 6112},    {&VLT_CURSOR_NE_ARROW, 6113},
    {&VLT_CURSOR_NW_ARROW, 6114},     {&VLT_CURSOR_MOVE_SYM, 6115},
};

// The index (from 1) of the last argument after the program's name that is
// the print switch ("/p" in any case, and no file of that name); 0 when none
// is.
uint8_t PrintSwitchIndex() {
    int32_t count = 0;
    const char* const* arguments = nullptr;
    uint8_t found = 0;
    if (USYSGETARGS(gClient, &count, &arguments)) {
        for (int32_t i = 1; i < count && i <= 255; ++i) {
            if (IsPrintSwitch(arguments[i])) found = static_cast<uint8_t>(i);
        }
    }
    toolkit::clearStatus(gClient);
    return found;
}

void CopyName(const char* text, char* name, int size) {
    if (!name || size <= 0) return;
    std::strncpy(name, text, static_cast<size_t>(size) - 1);
    name[size - 1] = '\0';
}

}  // namespace

// ---- life of the application object ----

bool OMApp::IOMApp(VEvtHandler* nextHandler) {
    fQuitCommand = kQuitCommand;
    gFontTypeCheck = FourChars("FONT");
    gPrinterTypeCheck = FourChars("PRNT");
    const bool result = IApplication(nextHandler, kMenuBarLayout);
    InitVLTColors();
    return result;
}

bool OMApp::CreateInstance() {
    UFilterRec filter{};
    CreateFilter(&filter);
    filter.word[0] |= 0x00000200;
    filter.word[2] |= 0x02000000;
    filter.word[3] |= 0x01800000;

    UAppCreate create{};
    create.flags = kCreateFlags;
    create.minWidth = kMinWidth;
    create.minHeight = kMinHeight;
    create.field65 = 65;
    create.field112 = 112;
    create.helpFile = kHelpFile;
    create.cursor = kMainWindowCursor;
    create.title = gAppTitle;
    create.resFile = idResFile;
    create.iconPack = URESCREATEPACK(gClient, idResFile, urestype::Icon, kIconId);
    create.menuBarPack = URESCREATEPACK(gClient, idResFile, urestype::Layout, fMenuBarLayout);
    toolkit::clearStatus(gClient);

    GetAllPreferences(&create);

    // Printing from the command line: the window is made neither iconized nor zoomed.
    if (const uint8_t index = PrintSwitchIndex()) {
        create.flags &= ~static_cast<uint32_t>(uappflag::Iconized | uappflag::Zoomed);
        gIsOpeningForPrint = index;
    }

    URect& f = create.frame;
    if (f.left != 0 || f.top != 0 || f.right != 0 || f.bottom != 0) {
        // A frame at the far end of the coordinates moves back so that its
        // smallest size still fits, rather than wrapping into a negative side.
        if (f.right - f.left < kMinWidth) {
            if (f.left > INT16_MAX - kMinWidth) f.left = INT16_MAX - kMinWidth;
            f.right = static_cast<int16_t>(f.left + kMinWidth);
        }
        if (f.bottom - f.top < kMinHeight) {
            if (f.top > INT16_MAX - kMinHeight) f.top = INT16_MAX - kMinHeight;
            f.bottom = static_cast<int16_t>(f.top + kMinHeight);
        }
    }

    // The window is never made iconized: it is iconized once it is shown.
    gShouldIconize = (create.flags & uappflag::Iconized) != 0;
    create.flags &= ~static_cast<uint32_t>(uappflag::Iconized);

    UInstRec rec{ucomptype::Application, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)), &create, 0};
    const UId inst = UINSTCREATE(gClient, 0, &rec, &filter, 0);
    idApp = inst;
    fInstance = inst;
    // Without its window the application cannot run: that is no success.
    if (!inst) return false;

    if (!gIsOpeningForPrint) {
        UFilterRec moves{};
        UINSTFILTERCLEAR(gClient, &moves);
        moves.word[0] = 0x1000;
        moves.word[1] = 0x30;
        moves.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "GAPPMOVEORSIZEFILTER"));
        if (moves.proc) UINSTADDFILTER(gClient, inst, &moves, 4);
    }

    URect content{};
    if (UWNDGETCONTENT(gClient, inst, &content, 4))
        gAppRect = tagRECT{content.left, content.top, content.right, content.bottom};
    URect screen{};
    if (USYSGETSCREENINFO(gClient, &screen) == 1)
        gScreenBounds = tagRECT{screen.left, screen.top, screen.right, screen.bottom};

    for (const CursorResource& cursor : kCursors) *cursor.handle = URESLOADCURSOR(gClient, idResFile, cursor.id);
    toolkit::clearStatus(gClient);
    return true;
}

void OMApp::FillInstStruct(UInstRec* rec, VInstInfo* info) {
    VApplication::FillInstStruct(rec, info);
    if (rec->create) static_cast<UAppCreate*>(const_cast<void*>(rec->create))->flags = 22;
}

void OMApp::AdjustCreateStructs() {}

bool OMApp::InitApp() {
    StartSplash();
    InitSymbolManager();
    const bool result = VApplication::InitApp();
    PP_Init();
    gClipboard = new Clipboard;
    gClipboard->IClipboard();
    UTWINIT(gClient);
    if (result) InitBrushMgr();
    return result;
}

void OMApp::MakeCustomMsgMap() { fCustomMsgMap = 0; }

void OMApp::InitializeMenus() {
    MBStartup();
    SetupMenuToMode(menumode::Document, false);
    SetupMenuToMode(menumode::Application, true);
}

void OMApp::CleanupMenus() { MBEnd(); }

void OMApp::Exit() {
    idApp = 0;
    VApplication::Exit();
}

// ---- start-up and the main loop ----

void OMApp::DoStartupAction() {
    if (gIsOpeningForPrint) {
        EndSplash();
        gExitApplication = true;
        Protect([] { ProcessCommandLine(); }, [](TryHandler& h) { h.propagate = false; });
        // The start-up is this run's one turn: a window shown while a
        // document was read (the missing-fonts window) has taken every
        // message that was waiting, and the main loop could wait for ever
        // for one more. The turn ends here, and with it print mode.
        TailMainLoop();
        return;
    }
    Protect(
        [&] {
            gPaletteID = NewDrawPalette();
            EndSplash();
            if (gShouldIconize) {
                UMSGSEND(gClient, idApp, umsg::Size, 1, 0);
                gShouldIconize = false;
            }
            UMSGSEND(gClient, idApp, umsg::Activate, 1, 0);
            UWNDUPDATE(gClient, idApp);
            // The main window's content settles (menu bar and all) once it is
            // shown: the palette is put back at its place from there, or it
            // would stand off it by that much at every start.
            PlacePalette(gPaletteID);
            toolkit::clearStatus(gClient);
            if (ProcessCommandLine()) {
                // Ctrl held at start asks for a document to open instead of a new one.
                BYTE keys[256];
                GetKeyboardState(keys);
                DoMenuCommand((keys[0x11] & 0x80) ? kOpen : kNew);
            }
        },
        [](TryHandler& h) { h.propagate = false; });
}

void OMApp::TailMainLoop() {
    // A box opened at depth 0 closes at the end of the turn that opened it,
    // even when the work that opened it failed.
    if (gStatusAlert) EndStatusAlert(false);
    VApplication::TailMainLoop();
    if (gExitApplication && fCommandQueue && fCommandQueue->Size() == 0) {
        VTerm();
        UMODEXIT(gClient, ExitStatus());
    }
    if (gUnlockTurns++ > 1200) {
        gUnlockTurns = 0;
        UnlockAllDocuments();
    }
    gShouldIgnoreWindowDeactivate = false;
}

// ---- menus and commands ----

void OMApp::DoSetupMenus() {
    VApplication::DoSetupMenus();
    MBEnableWindowsInSpecialMenu();
    if (const UId active = UWNDGETACTIVE(gClient)) MBCheckWindowName(active);
    toolkit::clearStatus(gClient);
    SetupMenuToMode(menumode::Application, true);
    const int16_t documents = fDocuments ? fDocuments->Size() : 0;
    if (documents > 0) {
        MBEnableByCommandNumber(kNew, documents < kMaxDocuments);
        MBEnableByCommandNumber(kOpen, documents < kMaxDocuments);
        MBEnableByCommandNumber(kPrintDrawing, true);
        MBEnableByCommandNumber(kShadowAll, true);
    } else {
        SetupMenuToModeTriple(nullptr, nullptr);
        MBEnableByCommandNumber(kPrintDrawing, false);
        MBEnableByCommandNumber(kShadowAll, false);
    }
    MBEnableByCommandNumber(kOptions, true);
}

void OMApp::DoMenuCommand(int32_t command) {
    if (command >= kFirstWindowItem && command <= kLastWindowItem) {
        MBHandleWindowCommand(command);
        return;
    }
    switch (command) {
    case kHelp:
    case kHelpMenu:
        WinHelp(UINSTGETNATIVE(gClient, idApp), kHelpFile, HELP_INDEX);
        break;
    case kAbout: {
        auto* about = new OMAboutCommand;
        about->IOMAboutCommand(command, this);
        PostCommand(about);
        break;
    }
    case kNew: {
        auto* create = new VNewDocumentCommand;
        create->INewDocumentCommand(command);
        PostCommand(create);
        break;
    }
    case kOpen: {
        auto* chosen = new VFileSpec;
        if (!ChooseDocument(command, chosen)) {
            chosen->Free();
            break;
        }
        VList* files = NewList();
        files->Append(chosen);
        auto* open = new VOpenDocCommand;
        open->IOpenDocCommand(command, files);
        PostCommand(open);
        break;
    }
    case kTile: UMSGSEND(gClient, idApp, umsg::Arrange, 1, 0); break;
    case kStack: UMSGSEND(gClient, idApp, umsg::Arrange, 2, 0); break;
    case kOptions: DoOptionsDialog(nullptr); break;
    default: VApplication::DoMenuCommand(command); break;
    }
}

void OMApp::SetUndoText(bool undo, int32_t command) { VApplication::SetUndoText(undo, command); }

void OMApp::ShowError(int16_t error, int32_t message) { VApplication::ShowError(error, message); }

void OMApp::CommandToName(int32_t command, char* name, int size) {
    int32_t number = command;
    if (command >= 556 && command <= 591) {
        number = 556;  // fill patterns
    } else if (command >= 499 && command <= 534) {
        number = 499;  // pen patterns
    } else if (command > 10000) {
        number = 398;  // fonts
    }
    VStrListSpec spec;
    const char* text = spec.LookupCommand(number, kCommandMaps);
    toolkit::clearStatus(gClient);
    CopyName(text ? text : "Unknown", name, size);
}

// ---- the end ----

bool OMApp::Quit() {
    const bool closed = VApplication::Quit();
    if (closed) {
        UMSGSEND(gClient, idApp, umsg::Show, 0, 0);
        TermApp();
    }
    return closed;
}

void OMApp::TermApp() {
    SaveAllPreferences();
    if (const uint32_t native = UINSTGETNATIVE(gClient, idApp)) WinHelp(native, kHelpFile, HELP_QUIT);
    toolkit::clearStatus(gClient);
    ForgetObject(&gClipboard);
    DestroySymbolManager();
    DestroyBrushMgr();
    UTWTERM(gClient);
    VApplication::TermApp();
}

// ---- documents ----

VDocument* OMApp::OpenNew(int32_t command) {
    OMDocument* document = nullptr;
    Protect(
        [&] {
            document = DoMakeDocument(KindOfDocument(command, nullptr), nullptr);
            FailNIL(document);
            document->DoInitialState();
            document->DoMakeViews(false);
            VStr255 title;
            document->UntitledName(title, true);
            document->SetTitle(title);
            document->DoPostMakeViews(false);
            document->SetChangeCount(0);
        },
        [&](TryHandler&) {
            // The half-made document goes, whatever its closing says; the
            // failure that stopped it is the one passed on.
            if (!document) return;
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            Protect([&] { document->Close(); }, [](TryHandler& inner) { inner.propagate = false; });
            document->Free();
            document = nullptr;
            gLastError = error;
            gLastMessage = message;
        });
    return document;
}

VDocument* OMApp::OpenOld(int32_t command, VFileSpec* spec, bool forPrinting) {
    if (!spec) return nullptr;

    // A file already open comes to the front in its chart window; no second
    // copy is made, and the request's file spec is let go.
    if (VDocument* open = FindDocument(spec)) {
        spec->Free();
        auto* document = dynamic_cast<OMDocument*>(open);
        TDocRoot* root = document ? document->GetDocRoot() : nullptr;
        if (!root) return nullptr;
        OMHeaderRec* header = root->LockHeader();
        FailNIL(header);
        ProtectAndPass(
            [&] {
                if (OMChartWindow* window = root->GetChartWindowFor(header->currentDrawing)) window->Select();
            },
            [&] { root->UnlockHeader(); });
        root->UnlockHeader();
        return nullptr;
    }

    OMDocument* document = nullptr;
    Protect(
        [&] {
            if (!CanOpenDocument(command, spec)) Failure(kErrNoSuchFile, 0);
            document = DoMakeDocument(command, spec);
            FailNIL(document);
            document->ReadDocument(forPrinting);
            document->DoMakeViews(forPrinting);
            document->DoPostMakeViews(forPrinting);
            document->SetChangeCount(0);
        },
        [&](TryHandler&) {
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            if (document) {
                // The document owns the file spec now: freeing it frees
                // that too. Its windows, when it got so far, close first and
                // never ask to save what was only half read.
                document->SetChangeCount(0);
                Protect([&] { document->Close(); }, [](TryHandler& inner) { inner.propagate = false; });
                document->Free();
                document = nullptr;
            } else {
                spec->Free();
            }
            gLastError = error;
            gLastMessage = message;
        });
    return document;
}

void OMApp::OpenOld(int32_t command, VList* specs, bool forPrinting) {
    if (!specs) return;
    while (specs->Size() > 0) {
        auto* spec = dynamic_cast<VFileSpec*>(specs->At(1));
        specs->Remove(specs->At(1));
        FailNIL(spec);
        OpenOld(command, spec, forPrinting);
    }
}

bool OMApp::CanOpenDocument(int32_t, VFileSpec* spec) {
    const bool exists = spec && spec->DoesExist();
    toolkit::clearStatus(gClient);
    return exists;
}

bool OMApp::ChooseDocument(int32_t, VFileSpec* chosen) {
    FailNIL(chosen);
    chosen->DestroySpec();
    VFileSpec* picked = nullptr;
    if (!DoOpenDlg(kOpen, &picked)) return false;
    // The chosen file spec takes the dialog's folder and name; the
    // folder is counted once more for it before the dialog's copy goes.
    UId path = 0;
    char name[VFileSpec::kMaxName + 1] = "";
    ProtectAndPass(
        [&] {
            picked->GetPathIDandName(&path, name, sizeof name);
            chosen->SetPathIDandName(UFILEUSEPATH(gClient, path), name);
        },
        [&] { picked->Free(); });
    picked->Free();
    return true;
}

int32_t OMApp::KindOfDocument(int32_t command, VFileSpec*) { return command; }

OMDocument* OMApp::DoMakeDocument(int32_t, VFileSpec* spec) {
    auto* document = new OMDocument;
    document->IOMDocument(spec);
    return document;
}

VDocument* OMApp::FindDocument(VFileSpec* spec) {
    if (!spec || !fDocuments) return nullptr;
    VDocument* found = nullptr;
    Protect(
        [&] {
            for (int16_t i = 1; i <= fDocuments->Size() && !found; ++i) {
                auto* document = dynamic_cast<VDocument*>(fDocuments->At(i));
                auto* stream = document ? dynamic_cast<VFileStream*>(document->fFileStream) : nullptr;
                VFileSpec* file = stream ? stream->GetFileSpec() : nullptr;
                if (!file) continue;
                UId pathA = 0, pathB = 0;
                char nameA[VFileSpec::kMaxName + 1] = "", nameB[VFileSpec::kMaxName + 1] = "";
                file->GetPathIDandName(&pathA, nameA, sizeof nameA);
                spec->GetPathIDandName(&pathB, nameB, sizeof nameB);
                Client quiet;
                if (UFILESAMEFILE(quiet, pathA, nameA, pathB, nameB)) found = document;
            }
        },
        [&](TryHandler& h) {
            // A cancelled look counts as not found.
            if (gLastError == kErrCancelled && gLastMessage == kMsgCancelled) h.propagate = false;
        });
    return found;
}

void OMApp::PrintDocuments(VList*) {}
