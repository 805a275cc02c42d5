#include "shell/DocumentCommands.h"

#include "framework/Application.h"
#include "framework/List.h"
#include "shell/OMApp.h"

namespace {

// The program's application, which makes and opens documents.
OMApp* TheApp() { return dynamic_cast<OMApp*>(gApplication); }

}  // namespace

bool VNewDocumentCommand::INewDocumentCommand(int32_t command) {
    return ICommand(command, gApplication, false, false);
}

void VNewDocumentCommand::DoIt() {
    if (OMApp* app = TheApp()) app->OpenNew(fNumber);
}

bool VFilesCommand::IFilesCommand(int32_t command, VList* files) {
    fFiles = files;
    return ICommand(command, gApplication, false, false);
}

void VFilesCommand::Free() {
    if (fFiles) {
        for (int16_t i = fFiles->Size(); i >= 1; --i) FreeIfObject(fFiles->At(i));
        ForgetObject(&fFiles);
    }
    VCommand::Free();
}

bool VOpenDocCommand::IOpenDocCommand(int32_t command, VList* files) { return IFilesCommand(command, files); }

void VOpenDocCommand::DoIt() {
    if (OMApp* app = TheApp()) app->OpenOld(fNumber, fFiles, false);
}

bool VPrintDocCommand::IPrintDocCommand(int32_t command, VList* files) { return IFilesCommand(command, files); }

void VPrintDocCommand::DoIt() {
    if (OMApp* app = TheApp()) app->PrintDocuments(fFiles);
}
