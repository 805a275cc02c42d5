// The base of every undoable command that changes the document's settings:
// it records the value it sets and the value in force before changing
// anything, and applies one or the other by its state flag, so undo and redo
// are the same flip. The settings record is never changed in place: the
// command takes a copy from the document, patches it and hands it back.
//
// The order of the virtual operations is what the derived commands (the
// view switches, the attribute commands, the text defaults) build on.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class OMDocument;
class TDocRoot;
struct OMDefaultRec;

class SetDefaultsCommand : public VCommand {
public:
    uint8_t fState = 0;  // set while the new values are applied

    // A copy of the document's settings handed to SetBuffers; without a
    // document SetBuffers(null).
    virtual void IBuffers();
    // With a document: a copy of the settings, SetDefaults on it, the copy
    // stored back; without one SetDefaults(null). DoDefaultsAction last.
    virtual void UpdateDocument();
    // Writes the new or the old value, by the state flag.
    virtual void SetDefaults(OMDefaultRec* defaults);
    // Redraws what the change affects.
    virtual void DoDefaultsAction();
    // Records the new and the old value from the settings.
    virtual void SetBuffers(OMDefaultRec* defaults);
    virtual void* GetBuffer();
    virtual TDocRoot* GetDocRootPtr();

    // IBuffers, the state set, UpdateDocument.
    void DoIt() override;
    // Also redo: the state flipped, UpdateDocument.
    void UndoIt() override;

    OMDocument* GetDocument();

protected:
    // A cancelled dialog or a value that came back unchanged: the document
    // neither keeps the command nor counts a change.
    void NotKept() {
        fCanUndo = false;
        fCausesChange = false;
    }
};
