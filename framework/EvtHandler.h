// Event handlers and their chain. Keys, mouse events, menu set-up, menu
// commands and commands travel from handler to next handler until one takes
// them: a view passes to its window's next handler, a window to its document,
// a document to the application. Each default looks at the next handler only.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Points.h"

class VCommand;

class VEvtHandler : public VObject {
public:
    VEvtHandler* fNextHandler = nullptr;
    bool fActive = false;

    bool IEvtHandler(VEvtHandler* nextHandler);
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    virtual bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool IgnoreKey(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual void DoSetupMenus();
    virtual void DoMenuCommand(int32_t command);
    virtual void PerformCommand(VCommand* command);
    virtual VEvtHandler* GetNextHandler();
    virtual void BecameTarget();
    virtual void ResignedTarget();
    virtual bool Activate(bool active);
    virtual void DoFocus(bool focused);
};
