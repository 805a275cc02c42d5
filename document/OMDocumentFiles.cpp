// The chart document's file: opening it and saving it.

#include <cstdio>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/SafeSave.h"
#include "document/TDocRoot.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Memory.h"
#include "shell/Preferences.h"

namespace {
constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;
constexpr int32_t kCmdSave = 304;
constexpr int32_t kStyleOkCancel = 1;
constexpr int32_t kStyleAbortRetryIgnore = 0x32;  // exclamation icon
constexpr int32_t kStyleYesNoCancel = 0x33;       // exclamation icon
constexpr int32_t kStyleWarning = 0x30;           // OK, exclamation icon
constexpr uint32_t kMovable = 1;

[[noreturn]] void GiveUp() { Failure(kErrCancelled, kMsgCancelled); }

// Whether a block the size of the file can be had, asking the user what to
// do while it cannot: Retry looks again, Ignore goes on without it.
void CheckMemoryFor(uint32_t size) {
    for (;;) {
        Client c;
        UId block = UMEMALLOC(c, kMovable, size > 0 ? size : 1);
        const bool had = block != 0 && c.code == 0;
        if (block) UMEMFREE(c, block);
        if (had) return;
        int answer = UDLGMESSAGE(gClient, idApp,
                                 "You do not have enough memory available for this operation.\n\nTry closing other "
                                 "documents or windows before continuing.",
                                 "File Open Error", kStyleAbortRetryIgnore);
        if (answer == uanswer::Retry) continue;
        if (answer == uanswer::Ignore) return;
        GiveUp();
    }
}
}  // namespace

void OMDocument::ReadDocument(bool) {
    // A document is read into a root of its own.
    ForgetObject(&fDocRoot);
    DoMakeDocRoot(false);
    auto* stream = dynamic_cast<VFileStream*>(fFileStream);
    VFile* file = stream ? stream->GetFile() : nullptr;
    VFileSpec* spec = file ? file->GetFileSpec() : nullptr;
    FailNIL(spec);
    bool opened = false;
    ProtectAndPass(
        [&] {
            // A pipe or a device would keep the program waiting at the
            // first open, and holds no document anyway.
            Client c;
            UFileAttrs kind;
            if (UFILEGETATTRS(c, spec->GetPathid(), spec->GetPathName(), &kind, 0) &&
                (kind.flags & ufile::kFlagSpecial)) {
                UDLGMESSAGE(gClient, idApp,
                            "This is not a file on the disk but a device or a pipe.  It can not be opened as a "
                            "document.",
                            "File Open Error", kStyleWarning);
                GiveUp();
            }
            fValue = static_cast<int32_t>(file->GetModTime());
            fFlag1 = 0;
            int16_t readOnly = 0;  // no messages
            const int16_t access = file->CanWriteTo(&readOnly);
            fFlag1 = static_cast<uint8_t>(readOnly);
            if (access == kCannotRead) GiveUp();
            if (access == kWriteAccessDenied) {
                int answer = UDLGMESSAGE(gClient, idApp,
                                         "You do not have access to write to this file.  Would you like to open "
                                         "this file read-only?",
                                         "File Open Error", kStyleOkCancel);
                if (answer != uanswer::Ok) GiveUp();
                fFlag1 = 1;
            }
            UFileAttrs attrs;
            UFILEGETATTRS(gClient, spec->GetPathid(), spec->GetPathName(), &attrs, ufile::kAttrSize);
            FailUCS();
            // A file larger than 32 bits can count is no document of ours.
            if (!(attrs.flags & ufile::kFlagSizeValid)) Failure(VFILE_ERROR_ILLEGAL_ATTR, 0);
            if (VPrefGetBool(gSystemGroup, "CheckMemoryBeforeLoadingFile", 1, true)) CheckMemoryFor(attrs.size);

            stream->Open(kStreamRead);
            opened = true;
            if (!fDocRoot->ReadDocument(stream)) GiveUp();
            opened = false;
            stream->Close();
        },
        [&] {
            if (!opened) return;
            int16_t error = gLastError;
            int32_t message = gLastMessage;
            Protect([&] { stream->Close(); }, [](TryHandler& h) { h.propagate = false; });
            gLastError = error;
            gLastMessage = message;
        });
}

int16_t OMDocument::PoseSaveDialog() {
    char text[sizeof fTitle + 64];
    std::snprintf(text, sizeof text, "Save this document before closing?\r\r%s", fTitle.GetString());
    int answer = UDLGMESSAGE(gClient, idApp, text, gAppTitle, kStyleYesNoCancel);
    return static_cast<int16_t>(answer);
}

void OMDocument::SaveDocument(int32_t command) {
    FailNIL(fDocRoot);
    fDocRoot->PrepareDocForSavePrint();
    CommitLastCommand();
    SaveFile(command, !fFileStream || command != kCmdSave, false);
}

void OMDocument::RevertDocument() {}

void OMDocument::SaveFile(int32_t command, bool askForName, bool) {
    FailNIL(fDocRoot);
    bool backup = false;
    if (OMDefaultRec* d = fDocRoot->LockDefaults()) {
        backup = d->makeBackup != 0;
        fDocRoot->UnlockDefaults();
    }
    auto* stream = dynamic_cast<VFileStream*>(fFileStream);
    if (!stream || !stream->GetFile() || !stream->GetFileSpec()) askForName = true;
    if (!DoNewWriteDocument(this, askForName, backup, command)) GiveUp();
    SetChangeCount(0);
    stream = dynamic_cast<VFileStream*>(fFileStream);
    if (VFileSpec* spec = stream ? stream->GetFileSpec() : nullptr) SetTitleFromFile(*spec);
}
