#include "document/OMDocument.h"

#include <cstdio>
#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMHeaderRec.h"
#include "document/RevertDocCommand.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "editor/OMModality.h"
#include "editor/SetMakeBackupCommand.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/SaveDocCommand.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Status.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"
#include "shell/OptionsDialog.h"
#include "shell/ToolPalette.h"
#include "shell/WindowMenu.h"
#include "text/OMPrintNoteCommand.h"

int16_t gUntitledDocCounter = 0;

namespace {
constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;
constexpr int16_t kTextTool = 2;
constexpr int32_t kCmdSave = 304, kCmdSaveAs = 305, kCmdRevert = 306, kCmdMakeBackup = 307;
constexpr int32_t kCmdOptions = 718, kCmdPrintNotecards = 311;

// A close is refused in these modal states.
bool BlocksClose(int32_t state) { return state == 4 || state == 5 || state == 6; }

// Whether any object of any drawing, shown or hidden, has a notecard.
bool DocumentHasNotecards(TDocRoot* root) {
    bool found = false;
    if (!root->drawings) return false;
    root->drawings->ForEachSlot(
        [](void* item, intptr_t data) {
            auto* dwg = static_cast<OMDwgRec*>(item);
            if (!dwg->objects) return;
            dwg->objects->ForEachSlot(
                [](void* object, intptr_t found) {
                    if (!imgEmptyRect(static_cast<OMObjectRec*>(object)->noteRect))
                        *reinterpret_cast<bool*>(found) = true;
                },
                data);
        },
        reinterpret_cast<intptr_t>(&found));
    return found;
}
}  // namespace

OMDocument::OMDocument() {
    fModality = new OMModalityHandler;
    fModality->IModalityHandler(this);
}

bool OMDocument::IOMDocument(VFileSpec* spec) {
    IDocument(spec);
    if (spec) {
        auto* file = new VFile(spec);
        file->FreeSpecOnDestroy(true);
        auto* stream = new VFileStream;
        stream->InitFileStream(true, file);
        stream->SetBufferSize(kDocumentStreamBuffer);
        fFileStream = stream;
    }
    return true;
}

void OMDocument::Free() {
    ForgetObject(&fDocRoot);
    if (VStream* stream = fFileStream) {
        fFileStream = nullptr;
        // Closing a stream that is not open does nothing; the stream's file
        // and its file spec go with it.
        stream->KillStream();
        stream->Free();
    }
    // The handler outlives the document's own storage by a moment.
    OMModalityHandler* handler = fModality;
    fModality = nullptr;
    VDocument::Free();
    if (handler) handler->Free();
}

int32_t OMDocument::GetClassID() const { return 2105; }
const char* OMDocument::GetClassName() const { return "OMDocument"; }

void OMDocument::Close() {
    if (fModality && BlocksClose(fModality->GetCurrentModalState())) Failure(kErrCancelled, kMsgCancelled);
    if (fModality) fModality->CancelModality(false);
    VDocument::Close();
}

void OMDocument::DoMakeDocRoot(bool) {
    // A root that cannot be set up is not kept: the document stays without
    // one and the failure goes on.
    auto* root = new TDocRoot;
    ProtectAndPass([&] { root->IDocRoot(this); }, [&] { root->Free(); });
    fDocRoot = root;
}

void OMDocument::DoInitialState() {
    if (fDocRoot) return;
    DoMakeDocRoot(false);
    if (!fDocRoot->IUsingDefaults()) Failure(ustatus::kMemFull, 0);
}

void OMDocument::DoMakeViews(bool) {
    FailNIL(fDocRoot);
    OMHeaderRec* header = fDocRoot->LockHeader();
    FailNIL(header);
    const int16_t current = header->currentDrawing;
    fDocRoot->UnlockHeader();
    OMChartWindow* window = fDocRoot->MakeChartWindowFor(current);
    if (fFileStream) {
        if (auto* stream = dynamic_cast<VFileStream*>(fFileStream)) {
            if (VFileSpec* spec = stream->GetFileSpec()) SetTitleFromFile(*spec);
        }
    }
    // The charts are laid out on the current printer's pages.
    fDocRoot->HandlePageSetup();
    if (window) MBAddWindow(window->fInstance);
}

void OMDocument::DoSetupMenus() {
    VDocument::DoSetupMenus();
    bool backup = false;
    if (fDocRoot) {
        if (OMDefaultRec* d = fDocRoot->LockDefaults()) {
            backup = d->makeBackup != 0;
            fDocRoot->UnlockDefaults();
        }
    }
    MBCheckByCommandNumber(kCmdMakeBackup, backup);
    if (fChangeCount != 0) {
        MBEnableByCommandNumber(kCmdRevert, fFileStream != nullptr);
        MBEnableByCommandNumber(kCmdSave, !IsReadOnly());
    } else {
        MBEnableByCommandNumber(kCmdRevert, false);
        MBEnableByCommandNumber(kCmdSave, false);
    }
}

void OMDocument::DoMenuCommand(int32_t command) {
    switch (command) {
    case kCmdSave:
    case kCmdSaveAs: {
        auto* save = new VSaveDocCommand;
        save->ISaveDocCommand(command, this);
        if (gApplication) gApplication->PostCommand(save);
        return;
    }
    case kCmdRevert: {
        auto* revert = new VRevertDocCommand;
        ProtectAndPass([&] { revert->IVRevertDocCommand(command, fDocRoot, 0); }, [&] { revert->Free(); });
        if (gApplication)
            gApplication->PostCommand(revert);
        else
            revert->Free();
        return;
    }
    case kCmdOptions: DoOptionsDialog(this); return;
    case kCmdPrintNotecards: {
        if (!fDocRoot) return;
        fDocRoot->PrepareDocForSavePrint();
        if (!DocumentHasNotecards(fDocRoot)) {
            ReportNoNotecardsToPrint();
            return;
        }
        auto* print = new OMPrintNoteCommand;
        print->IOMPrintNoteCommand(command, fDocRoot, 0, 0, true);
        if (gApplication)
            gApplication->PostCommand(print);
        else
            print->Free();
        return;
    }
    case kCmdMakeBackup: {
        auto* backup = new SetMakeBackupCommand;
        backup->ICommand(command, this, true, true);
        if (gApplication) gApplication->PostCommand(backup);
        return;
    }
    default: break;
    }
    if (command >= kFirstToolCmd && command <= kLastToolCmd)
        SetCurrentTool(static_cast<int16_t>(command - kFirstToolCmd), 0, 0, false);
    VDocument::DoMenuCommand(command);
}

void OMDocument::GetDefaultsRecord(OMDefaultRec& out) {
    FailNIL(fDocRoot);
    OMDefaultRec* d = fDocRoot->LockDefaults();
    FailNIL(d);
    std::memcpy(&out, d, sizeof out);
    fDocRoot->UnlockDefaults();
}

void OMDocument::SetDefaultsRecord(const OMDefaultRec& in) {
    FailNIL(fDocRoot);
    OMDefaultRec* d = fDocRoot->LockDefaults();
    FailNIL(d);
    std::memcpy(d, &in, sizeof in);
    fDocRoot->UnlockDefaults();
}

void OMDocument::UntitledName(VStr255& out, bool count) {
    if (count) ++gUntitledDocCounter;
    char text[32];
    std::snprintf(text, sizeof text, "Untitled %d", gUntitledDocCounter);
    out.SetString(text);
}

void OMDocument::GetTitle(VStr255& out) { out = fTitle; }

void OMDocument::SetTitleFromFile(const VFileSpec& spec) {
    char name[VFileSpec::kMaxName + 1] = "";
    spec.GetFileName(name, sizeof name);
    const char* slash = std::strrchr(name, '/');
    SetTitle(VStr255(slash ? slash + 1 : name));
}

void OMDocument::SetTitle(const VStr255& title) {
    fTitle = title;
    if (!fDocRoot || !fDocRoot->drawings) return;
    if (OMChartWindow* window = fDocRoot->GetChartWindowFor(TDocRoot::kChartDrawing)) window->SetTitle(fTitle.GetString());
}

int16_t OMDocument::GetCurrentTool() {
    fCurrentTool = gLastSymbolHit;
    OMModality* modality = fModality ? fModality->GetCurrentModality() : nullptr;
    return modality ? modality->TweakCurrentTool(fCurrentTool) : fCurrentTool;
}

int32_t OMDocument::GetCurrentModifierTool() { return GetCurrentMode(); }
int32_t OMDocument::GetCurrentMode() { return fModality ? fModality->GetCurrentModalState() : 0; }
OMModality* OMDocument::GetCurrentModeInfo() { return fModality ? fModality->GetCurrentModality() : nullptr; }

void OMDocument::SetCurrentTool(int16_t tool, int16_t, int32_t, bool update) {
    if (tool != fCurrentTool) EndUseOfTool(fCurrentTool);
    if (fModality && fModality->ShouldCancelOnSelectTool()) fModality->CancelModality(true);
    fCurrentTool = tool;
    if (update) PaletteSetCurrent(gPaletteID, tool, false);
}

void OMDocument::EndUseOfTool(int16_t tool) {
    if (tool != kTextTool || !fDocRoot || !fDocRoot->drawings) return;
    OMChartWindow* window = fDocRoot->GetChartWindowFor(TDocRoot::kChartDrawing);
    if (!window || !window->GetEditText()) return;
    VDrawInfo info;
    if (const UId graf = window->StartDrawing(0, &info)) {
        ProtectAndPass([&] { window->CloseEditing(graf); }, [&] { window->StopDrawing(graf, &info); });
        window->StopDrawing(graf, &info);
    }
}

bool OMDocument::EnterModalState(OMModality* modality) {
    fModality->EnterNewModality(modality);
    return true;
}

void OMDocument::ExitModalState(bool flag) { fModality->CancelModality(flag); }

bool OMDocument::ReportWindowActivate(const ModeTriple* mode, int32_t value) {
    if (mode) {
        if (gLastMode.document) CheckModalStateChange(&gLastMode, mode, 1, value);
        if (mode->document != gLastMode.document || mode->drawing != gLastMode.drawing ||
            mode->object != gLastMode.object) {
            SetupMenuToModeTriple(&gLastMode, mode);
            gLastMode = *mode;
        }
    } else {
        SetupMenuToModeTriple(nullptr, nullptr);
        gLastMode = ModeTriple{};
    }
    return true;
}

bool OMDocument::CheckModalStateChange(const ModeTriple*, const ModeTriple*, int32_t, int32_t) { return true; }
