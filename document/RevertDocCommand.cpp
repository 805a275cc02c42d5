// Reverting replaces the document object by a fresh one read from the same
// file. The order protects the user's work and the framework: the file is
// read into the new document before the old one is touched, so a file that
// was damaged or removed since it was saved keeps the open document, with
// the reader's report shown; the old document is closed next (its windows
// go, nothing is asked), and the new one gets its windows. The old object is
// freed only in Completed, after the document performing the command has
// finished with it, so nothing freed is ever touched. The command neither
// counts as a change nor can be undone: the document keeps no trace of it.

#include "document/RevertDocCommand.h"

#include <cstdio>
#include <vector>

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/SafeSave.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"
#include "shell/OMApp.h"
#include "text/OMNotecardWindow.h"

namespace {
constexpr int32_t kStyleOkCancel = 0x31;  // exclamation icon
constexpr int32_t kOpenCommand = 301;

// Closes and frees a document that was never shown, whatever its closing says.
void Discard(OMDocument* document) {
    document->SetChangeCount(0);
    Protect([&] { document->Close(); }, [](TryHandler& h) { h.propagate = false; });
    document->Free();
}
}  // namespace

int32_t VRevertDocCommand::IVRevertDocCommand(int32_t number, TDocRoot* root, int16_t) {
    fDocument = root ? root->document : nullptr;
    ICommand(number, fDocument, false, false);
    fRoot = root;
    fDrawing = 2;
    char text[sizeof(VStr255) + 64];
    VStr255 title;
    if (fDocument) fDocument->GetTitle(title);
    std::snprintf(text, sizeof text, "Revert to saved version of \"%s\"?", title.GetString());
    const int32_t answer = UDLGMESSAGE(gClient, idApp, text, gAppTitle, kStyleOkCancel);
    if (answer != uanswer::Ok) {
        fDocument = nullptr;
        fRoot = nullptr;
    }
    return answer;
}

void VRevertDocCommand::DoIt() {
    if (!fDocument || !fRoot) return;
    OMDocument* old = fDocument;
    auto* stream = dynamic_cast<VFileStream*>(old->fFileStream);
    VFile* file = stream ? stream->GetFile() : nullptr;
    VFileSpec* spec = file ? file->GetFileSpec() : nullptr;
    if (!spec) Failure(kErrNoFileToRevertTo, 0);
    auto* app = dynamic_cast<OMApp*>(gApplication);
    FailNIL(app);

    VFileSpec* copy = DuplicateVFileSpec(spec);
    FailNIL(copy);
    OMDocument* fresh = nullptr;
    ProtectAndPass(
        [&] {
            fresh = app->DoMakeDocument(kOpenCommand, copy);
            FailNIL(fresh);
            fresh->ReadDocument(false);
        },
        [&] {
            // The new document owns the copied file spec once it exists.
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            if (fresh)
                Discard(fresh);
            else
                copy->Free();
            gLastError = error;
            gLastMessage = message;
        });

    const int32_t changes = old->GetChangeCount();
    old->SetChangeCount(0);
    ProtectAndPass([&] { old->Close(); },
                   [&] {
                       const int16_t error = gLastError;
                       const int32_t message = gLastMessage;
                       old->SetChangeCount(changes);
                       Discard(fresh);
                       gLastError = error;
                       gLastMessage = message;
                   });
    fReplaced = old;
    fDocument = nullptr;
    fRoot = nullptr;

    ProtectAndPass(
        [&] {
            fresh->DoMakeViews(false);
            fresh->DoPostMakeViews(false);
            fresh->SetChangeCount(0);
        },
        [&] {
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            Discard(fresh);
            gLastError = error;
            gLastMessage = message;
        });
}

void VRevertDocCommand::Completed() {
    if (OMDocument* old = fReplaced) {
        fReplaced = nullptr;
        old->Free();
    }
    VCommand::Completed();
}

void VRevertDocCommand::Commit() {}
void VRevertDocCommand::RedoIt() {}
void VRevertDocCommand::UndoIt() {}

bool CloseOneNotecardWindow(OMObjectRec* object, TDocRoot*) {
    if (OMNotecardWindow* window = object ? object->noteWindow : nullptr) window->CloseByUser();
    return true;
}

void CloseAllExcessWindows(TDocRoot* root) {
    OMDwgRec* d = root ? root->GetDwgPtr(TDocRoot::kChartDrawing) : nullptr;
    if (!d || !d->objects) return;
    // Closing a window writes its text back into the records, which can move
    // them: the objects are gathered first and looked up again one by one.
    std::vector<int16_t> open;
    d->objects->ForEachObject(
        [](void* item, intptr_t data) {
            auto* obj = static_cast<OMObjectRec*>(item);
            if (obj->noteWindow) reinterpret_cast<std::vector<int16_t>*>(data)->push_back(obj->index);
            return true;
        },
        reinterpret_cast<intptr_t>(&open));
    for (int16_t index : open) {
        d = root->GetDwgPtr(TDocRoot::kChartDrawing);
        CloseOneNotecardWindow(d->objects->GetObjectPtr(index), root);
    }
}
