// The class every notecard window is made with: each event is offered to the
// document's current click mode first, which may keep it from the window.
#pragma once

#include "text/OMNotecardWindow.h"

class OMModalityHandler;

class OMModalNotecardWindow : public OMNotecardWindow {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void DoSetupMenus() override;
    void DoMenuCommand(int32_t command) override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    void Draw(UId graf, UDrawRec* rec, UMsg* msg) override;

private:
    // The document's handler, null without a document.
    OMModalityHandler* Modes();
};
