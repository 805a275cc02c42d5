// Commands: every change the user makes, and every action that should run
// after the current message, is a command posted to the application's queue
// and performed by its handler. The flags give the command's policy.
//
// The default UndoIt calls DoIt and the default RedoIt calls UndoIt, so a
// command whose DoIt swaps two states needs neither of its own.
#pragma once

#include <cstdint>

#include "framework/Object.h"

class VEvtHandler;

class VCommand : public VObject {
public:
    int32_t fNumber = 0;             // the menu item's command number, also its change id
    VEvtHandler* fHandler = nullptr;  // performs it: a document, a window or the application
    bool fDone = false;              // its effect is in place
    bool fCanUndo = true;
    bool fCausesChange = true;
    bool fFreeOnCompletion = true;
    bool fCommitIfUndone = true;

    bool ICommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    void Free() override;

    // The handler's PerformCommand of this command.
    virtual void Process();
    virtual bool NeedsToUnloadAllSegments();
    // Makes the effect final; called once, when the document commits it.
    virtual void Commit();
    virtual void DoIt();
    virtual void RedoIt();
    virtual void UndoIt();
    // Called once when the document or the application is done with it.
    virtual void Completed();
    virtual bool CanBeUndone();
    virtual bool ShouldFreeOnCompletion();
    virtual bool WillCauseChange();
    virtual bool CommitIfUndone();
    virtual bool IsReadyToExecute();
    virtual bool IsRecurring();
    virtual int32_t GetChangeID();
};
