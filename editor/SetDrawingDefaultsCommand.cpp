#include "editor/SetDrawingDefaultsCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

OMDwgRec* SetDrawingDefaultsCommand::GetDrawingPtr() {
    TDocRoot* root = GetDocRootPtr();
    return root ? root->GetDwgPtr(fDrawing) : nullptr;
}

void SetDrawingDefaultsCommand::IBuffers() {
    OMDocument* doc = GetDocument();
    FailNIL(doc);
    OMDefaultRec copy{};
    doc->GetDefaultsRecord(copy);
    SetBuffers(&copy);
}

void SetDrawingDefaultsCommand::UpdateDocument() {
    OMDocument* doc = GetDocument();
    FailNIL(doc);
    OMDefaultRec copy{};
    doc->GetDefaultsRecord(copy);
    SetDefaults(&copy);
    DoDefaultsAction();
}
