// Removing an inner vertex of a line where it was Ctrl-clicked (804): the
// vertex record is unlinked from the line's chain and kept, so that undo
// links it in again; the commit of a done removal deletes it. An end vertex
// is never removed.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "imaging/QDTypes.h"

class TDocRoot;

class RemovePointCommand : public VCommand {
public:
    static constexpr int32_t kNumber = 804;

    int16_t fConnection = 0;
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fVertex = 0;           // the removed record
    int16_t fPrevious = 0, fNext = 0;  // its neighbours; 0 for an end: nothing is removed
    uint8_t fPathType = 0;         // the line's before the removal
    QDRect fArea{};                // repainted around the removed vertex
    QDRect fBounds{};              // the line's before the removal

    void IRemovePointCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t vertex,
                             VEvtHandler* context);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;

private:
    bool Removable() const { return fPrevious != 0 && fNext != 0; }
    void Unlink();
    void Redraw();
};
