#include "framework/Document.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Command.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/List.h"
#include "framework/UndoRedoCommand.h"
#include "framework/Window.h"
#include "platform/toolkit/Dialogs.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"

namespace {
constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;
}  // namespace

bool VDocument::IDocument(VFileSpec*) {
    IEvtHandler(gApplication);
    fFileStream = nullptr;
    fWindows = NewList();
    if (gApplication) gApplication->AddDocument(this);
    return true;
}

void VDocument::Free() {
    if (gApplication) gApplication->DeleteDocument(this);
    ForgetObject(&fWindows);
    if (gLastMode.document == this) gLastMode = ModeTriple{};
    // Closing an unchanged document asks nothing and abandons nothing, so an
    // undoable command that changed nothing may still be kept here.
    Abandon();
    VEvtHandler::Free();
}

void VDocument::Close() {
    if (fChangeCount != 0) {
        const int16_t answer = PoseSaveDialog();
        if (answer == uanswer::Yes) {
            SaveDocument(kSaveCommand);
        } else if (answer == uanswer::No) {
            Abandon();
        } else {
            // Cancel; and an answer that is neither Yes nor No keeps the
            // changes as well.
            Failure(kErrCancelled, kMsgCancelled);
        }
    }
    while (fWindows && fWindows->Size() > 0) {
        auto* window = static_cast<VWindow*>(fWindows->At(1));
        fWindows->Remove(window);
        if (window) window->CloseAndFree();
    }
    if (gApplication) gApplication->ProcessCommands();
}

void VDocument::CloseAndFree() {
    Close();
    Free();
}

void VDocument::CloseWindow(VWindow* window) {
    if (!window || !fWindows || fWindows->FindIndex(window) < 0) return;
    if (fWindows->Size() > 1) {
        window->CloseAndFree();
    } else {
        CloseAndFree();
    }
}

void VDocument::Abandon() { ForgetObject(&fLastCommand); }

void VDocument::DoInitialState() {}
void VDocument::DoMakeViews(bool) {}

void VDocument::DoPostMakeViews(bool forPrinting) {
    if (!forPrinting) ShowWindows();
}

int16_t VDocument::PoseSaveDialog() {
    return static_cast<int16_t>(UDLGMESSAGE(gClient, idApp, "Do you wish to save this document?", gAppTitle, 0x33));
}

void VDocument::SaveDocument(int32_t) {
    if (!gApplication) return;
    gApplication->Beep(0);
    gApplication->Beep(0);
}

void VDocument::RevertDocument() {
    if (gApplication) gApplication->Beep(0);
}

int32_t VDocument::GetChangeCount() { return fChangeCount; }
void VDocument::SetChangeCount(int32_t count) { fChangeCount = count; }
void VDocument::ReadDocument(bool) {}

void VDocument::ShowWindows() {
    if (!fWindows) return;
    for (int16_t i = 1; i <= fWindows->Size(); ++i)
        if (auto* window = static_cast<VWindow*>(fWindows->At(i))) window->Select();
}

VDocument* VDocument::FindDocument(VFileSpec*) { return nullptr; }

void VDocument::SetupUndoMenu() {
    if (fLastCommand && fLastCommand->CanBeUndone()) {
        if (gApplication) gApplication->SetUndoText(fLastCommand->fDone, fLastCommand->fNumber);
        MBEnableByCommandNumber(kUndoCommand, true);
    } else {
        MBEnableByCommandNumber(kUndoCommand, false);
    }
}

void VDocument::CommitLastCommand() {
    VCommand* last = fLastCommand;
    if (!last) return;
    bool completed = false;
    Protect(
        [&] {
            if (last->fDone || last->CommitIfUndone()) last->Commit();
            completed = true;
            last->Completed();
            fLastCommand = nullptr;
            if (last->ShouldFreeOnCompletion()) last->Free();
        },
        [&](TryHandler&) {
            fLastCommand = nullptr;
            if (!completed) last->Completed();
            if (last->ShouldFreeOnCompletion()) last->Free();
        });
}

VCommand* VDocument::GetLastCommand() { return fLastCommand; }

void VDocument::AddWindow(VWindow* window) {
    if (fWindows && window && fWindows->FindIndex(window) < 0) fWindows->Append(window);
}

void VDocument::DeleteWindow(VWindow* window) {
    if (fWindows && window) fWindows->Remove(window);
}

void VDocument::DoSetupMenus() {
    VEvtHandler::DoSetupMenus();
    SetupUndoMenu();
}

void VDocument::DoMenuCommand(int32_t command) {
    if (command != kUndoCommand) {
        VEvtHandler::DoMenuCommand(command);
        return;
    }
    auto* undoRedo = new VUndoRedoCommand;
    undoRedo->IUndoRedoCommand(kUndoCommand, this);
    if (gApplication) {
        gApplication->PostCommand(undoRedo);
    } else {
        undoRedo->Free();
    }
}

void VDocument::PerformCommand(VCommand* command) {
    if (!command) return;
    if (command->WillCauseChange() || command->CanBeUndone()) {
        // A commit that fails stops this command too: it is let go as a
        // failing DoIt would be, or nothing would ever free it.
        Protect([&] { CommitLastCommand(); },
                [&](TryHandler&) {
                    command->Completed();
                    if (command->ShouldFreeOnCompletion()) command->Free();
                });
    }
    Protect(
        [&] {
            if (command->NeedsToUnloadAllSegments() && gApplication) gApplication->UnloadMemory();
            command->DoIt();
            command->fDone = true;
        },
        [&](TryHandler&) {
            if (command == fLastCommand) fLastCommand = nullptr;
            command->Completed();
            if (command->ShouldFreeOnCompletion()) command->Free();
        });
    // Never back to 0, which would mean unchanged; held at the top.
    if (command->WillCauseChange())
        fChangeCount = static_cast<int32_t>(std::clamp<int64_t>(int64_t{fChangeCount} + 1, 1, INT32_MAX));
    if (command->CanBeUndone()) {
        fLastCommand = command;
    } else {
        command->Completed();
        if (command->ShouldFreeOnCompletion()) command->Free();
    }
}
