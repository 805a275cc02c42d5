#include "framework/PrefCommand.h"

#include "framework/List.h"

bool VPrefCommand::IPrefCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange) {
    ICommand(number, handler, canUndo, causesChange);
    fCommands = NewList();
    return true;
}

void VPrefCommand::AddCommand(VCommand* command) {
    if (command && fCommands) fCommands->Append(command);
}

int16_t VPrefCommand::GetCommandCount() { return fCommands ? fCommands->Size() : 0; }

template <class Each>
void VPrefCommand::ForEach(Each each) {
    if (!fCommands) return;
    for (int16_t i = 1; i <= fCommands->Size(); ++i)
        if (auto* command = static_cast<VCommand*>(fCommands->At(i))) each(command);
}

void VPrefCommand::Commit() {
    ForEach([](VCommand* c) { c->Commit(); });
}

void VPrefCommand::DoIt() {
    ForEach([](VCommand* c) { c->DoIt(); });
}

void VPrefCommand::RedoIt() {
    ForEach([](VCommand* c) { c->RedoIt(); });
}

void VPrefCommand::UndoIt() {
    ForEach([](VCommand* c) { c->UndoIt(); });
}

void VPrefCommand::Completed() {
    ForEach([](VCommand* c) { c->Completed(); });
}

void VPrefCommand::Free() {
    if (VList* commands = fCommands) {
        fCommands = nullptr;
        while (commands->Size() > 0) {
            VObject* first = commands->At(1);
            commands->Remove(first);
            if (first) first->Free();
        }
        commands->Free();
    }
    VCommand::Free();
}
