#include "framework/Document.h"

#include "framework/Application.h"

bool VDocument::IDocument(VFileSpec*) {
    IEvtHandler(gApplication);
    if (gApplication) gApplication->AddDocument(this);
    return true;
}

void VDocument::Free() {
    if (gApplication) gApplication->DeleteDocument(this);
    VEvtHandler::Free();
}

void VDocument::Close() {}

void VDocument::CloseAndFree() {
    Close();
    Free();
}
