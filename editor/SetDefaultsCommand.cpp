#include "editor/SetDefaultsCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"

OMDocument* SetDefaultsCommand::GetDocument() { return dynamic_cast<OMDocument*>(fHandler); }

void SetDefaultsCommand::IBuffers() {
    if (OMDocument* doc = GetDocument()) {
        OMDefaultRec copy{};
        doc->GetDefaultsRecord(copy);
        SetBuffers(&copy);
    } else {
        SetBuffers(nullptr);
    }
}

void SetDefaultsCommand::UpdateDocument() {
    if (OMDocument* doc = GetDocument()) {
        OMDefaultRec copy{};
        doc->GetDefaultsRecord(copy);
        SetDefaults(&copy);
        // Stored only once SetDefaults is through: a failure inside it leaves
        // the settings as they were.
        doc->SetDefaultsRecord(copy);
    } else {
        SetDefaults(nullptr);
    }
    DoDefaultsAction();
}

void SetDefaultsCommand::SetDefaults(OMDefaultRec*) {}
void SetDefaultsCommand::DoDefaultsAction() {}
void SetDefaultsCommand::SetBuffers(OMDefaultRec*) {}
void* SetDefaultsCommand::GetBuffer() { return nullptr; }

TDocRoot* SetDefaultsCommand::GetDocRootPtr() {
    OMDocument* doc = GetDocument();
    return doc ? doc->GetDocRoot() : nullptr;
}

void SetDefaultsCommand::DoIt() {
    IBuffers();
    fState = 1;
    UpdateDocument();
}

void SetDefaultsCommand::UndoIt() {
    fState = fState ? 0 : 1;
    UpdateDocument();
}
