#include "framework/Command.h"

#include "framework/EvtHandler.h"

bool VCommand::ICommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange) {
    fNumber = number;
    fHandler = handler;
    fCanUndo = canUndo;
    fCausesChange = causesChange;
    return true;
}

void VCommand::Free() { VObject::Free(); }

void VCommand::Process() {
    if (fHandler) fHandler->PerformCommand(this);
}

bool VCommand::NeedsToUnloadAllSegments() { return true; }
void VCommand::Commit() {}
void VCommand::DoIt() {}
void VCommand::RedoIt() { UndoIt(); }
void VCommand::UndoIt() { DoIt(); }
void VCommand::Completed() {}
bool VCommand::CanBeUndone() { return fCanUndo; }
bool VCommand::ShouldFreeOnCompletion() { return fFreeOnCompletion; }
bool VCommand::WillCauseChange() { return fCausesChange; }
bool VCommand::CommitIfUndone() { return fCommitIfUndone; }
bool VCommand::IsReadyToExecute() { return true; }
bool VCommand::IsRecurring() { return false; }
int32_t VCommand::GetChangeID() { return fNumber; }
