// The class every chart window is made with: each event is offered to the
// document's current click mode first, which may keep it from the window.
// Without a document, keys are taken and nothing is drawn.
#pragma once

#include "editor/OMChartWindow.h"

class OMModalityHandler;

class OMModalChartWindow : public OMChartWindow {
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
    // Whether the document is still open and still lists the window, after
    // a command that may have freed either.
    static bool StillOpen(VObject* document, VObject* self);
};
