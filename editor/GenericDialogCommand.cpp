#include "editor/GenericDialogCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "framework/Failure.h"

void GenericDialogCommand::DoIt() {
    IAttributesCommand();
    IBuffers();
    fState = 1;
    if (!DoGenericDlg(&fNewDialog)) {
        NotKept();
        return;
    }
    if (SelectedItems())
        UpdateItems();
    else
        UpdateDocument();
}

void GenericDialogCommand::IBuffers() {
    OMDocument* doc = GetDocument();
    FailNIL(doc);
    OMDefaultRec copy{};
    doc->GetDefaultsRecord(copy);
    SetBuffers(&copy);
}

void GenericDialogCommand::SetDefaults(OMDefaultRec*) {}
void GenericDialogCommand::SetBuffers(OMDefaultRec*) {}
