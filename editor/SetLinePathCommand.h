// Rerouting the selected connecting lines by path type (631 to 642 take path
// types 1 to 12; 670 reroutes each line with its own path type), or, with no
// line selected, changing the path type new lines get.
//
// Undoable without copying: each selected line is routed anew as a second
// connection record; the old one is hidden and the new one shown. Undo and
// redo swap the two, and the commit frees whichever is hidden. A reroute
// that fails part way puts every line back as it was and frees the new
// records before the failure goes on.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class TDocRoot;
class VDocument;
class VListArray;

class SetLinePathCommand : public VCommand {
public:
    static constexpr int32_t kFirstPath = 631, kLastPath = 642;
    static constexpr int32_t kResetToDistance = 670, kSetDistance = 671;

    // One rerouted line.
    struct Item {
        uint8_t inUse;
        int16_t oldConnection;
        int16_t newConnection;
    };

    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    uint8_t fPathType = 0;
    uint8_t fOldDefaultPath = 0;
    VListArray* fLines = nullptr;   // owned
    int16_t fDefaultsOnly = 0;      // 1 when the command changed only the default

    void ILinePathCommand(TDocRoot* root, int16_t drawing, VDocument* target, int32_t number);
    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Commit() override;
    void Free() override;

    int16_t GetCount() const;
    const Item& GetItem(int16_t n) const;

protected:
    // Reroutes the selected lines.
    void RerouteSelected();
    // Puts back whatever the reroute did so far and frees the new records.
    void PutBackPartial();
    // Copies the selected flag from one connection to the other, hides the
    // first, shows the second and puts its captions in place.
    void Swap(int16_t from, int16_t to);
    void SetDefaultPath(uint8_t pathType);
};
