// The command a preference window makes of its pages' changes on OK: the
// pages' own commands performed, undone and redone together, in the order
// the pages were added, so that one Undo reverses the whole dialog.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class VEvtHandler;
class VList;

class VPrefCommand : public VCommand {
public:
    VList* fCommands = nullptr;  // the pages' commands, owned

    bool IPrefCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    // Appends the command; the combined command owns it from then on.
    virtual void AddCommand(VCommand* command);
    int16_t GetCommandCount();

    // Each of these calls the same operation of every member, first to last.
    void Commit() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;
    void Completed() override;
    // The members first to last, then the list.
    void Free() override;

private:
    template <class Each>
    void ForEach(Each each);
};
