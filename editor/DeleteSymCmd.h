// Deleting the selection (Clear, 348) or one symbol (an emptied text symbol),
// undoably: what goes is marked with the command plane and hidden; undo
// shows it, redo hides it, and the commit of a done deletion frees it.
#pragma once

#include <cstdint>

#include "editor/SymbolCommand.h"

class DeleteSymCmd : public SymbolCommand {
public:
    // Asks first when a selected symbol has lower levels; No cancels the
    // command silently (failure 1, message 1).
    void IDeleteSymCmd(int32_t number, OMDocument* document, int16_t drawing);
    // The selected symbols and lines, the lines between marked symbols and
    // those leaving them, hidden.
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    // Frees the hidden records; an undone deletion frees nothing.
    void Commit() override;
};

class Delete1SymCmd : public DeleteSymCmd {
public:
    int16_t fObject = 0;

    void IDelete1SymCmd(int32_t number, OMDocument* document, int16_t drawing, int16_t object);
    // The one object with its lines; without its drawing the command does
    // nothing and is neither undoable nor a change.
    void DoIt() override;
};
