// Manual line (mode 2): a line-tool press on a symbol when lines are laid out
// by hand. The modality owns the line's one tracker and begins tracking again
// at every press, so the line goes on bend by bend (ManualLineTracker); the
// tracker ends the modality when the line reaches a symbol that takes lines.
// A menu command or a double click abandons the line.
#pragma once

#include <cstdint>

#include "editor/HitTestStruct.h"
#include "editor/OMModality.h"

class ManualLineTracker;

class OMManualLineModality : public OMModality {
public:
    static constexpr int32_t kModalState = 2;

    tagPOINT fPress{};                    // the press that began the line, window coordinates
    hitTestStruct fHit{};                 // and what it hit: the start symbol
    ManualLineTracker* fTracker = nullptr;  // owned while the line is under way

    void IOMManualLineModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState, tagPOINT press,
                               const hitTestStruct& hit);
    const char* GetClassName() const override;
    void Free() override;

    void StartModality() override;
    // The tracker finished the line: it is the framework's to free now.
    void EndModality() override;
    void CancelModality(bool redraw) override;
    bool PreMenuCommand(OMWindow* window, int32_t command) override;
    bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDouble(OMWindow* window, tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void PostDraw(OMWindow* window, UId graf, UDrawRec* rec, UMsg* msg) override;
};
