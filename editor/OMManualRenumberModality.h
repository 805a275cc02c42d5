// Manual renumbering (mode 1): after the start number is asked for, each
// press on a symbol that can be numbered adds it to the order (highlighted)
// or takes it out again; a press on nothing or on a line numbers the listed
// symbols in order, the same press with Shift gives up. The document's menus
// are off meanwhile but Exit, and the window's keys that stand for menu
// commands (Delete, Cut, Paste, Undo) do nothing.
#pragma once

#include <cstdint>

#include "editor/OMModality.h"

class ManualRenumberCommand;

class OMManualRenumberModality : public OMModality {
public:
    static constexpr int32_t kModalState = 1;
    static constexpr int32_t kCommand = 712;

    ManualRenumberCommand* fCommand = nullptr;  // owned until it is posted

    void IOMManualRenumberModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState);
    const char* GetClassName() const override;
    void Free() override;

    void StartModality() override;
    void EndModality() override;
    void CancelModality(bool redraw) override;
    bool PreSetupMenus(OMWindow* window) override;
    // A command whose menu item is off is refused: it can only come from a key.
    bool PreMenuCommand(OMWindow* window, int32_t command) override;
    bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void PostDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg) override;

private:
    // Inverts every listed symbol, in list order.
    void InvertListed(UId drawGraf);
};

// Manually Renumber... of the window's drawing.
void EnterManualRenumbering(OMWindow* window);
