// One page of a preference window: its layout, the icon and name it is
// listed with, and the instance its layout was loaded as, made the first
// time the page is shown. The window drives a page through its operations:
// Initialize before the window runs, Open when first shown, Suspend and
// Resume as the user moves between pages, Close when the window stops,
// GetCommand on OK for the undoable command of the page's changes, and
// FactorySettings for the window's Factory Settings button.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "platform/toolkit/Types.h"

class VCommand;
class VDocument;
class VPrefWindow;

class VPrefPanel : public VObject {
public:
    static constexpr int kNameSize = 52;  // the terminator included

    VPrefWindow* fWindow = nullptr;
    VDocument* fDocument = nullptr;  // the window's document, null when it has none
    int16_t fLayout = 0;             // the page's layout resource
    int16_t fIcon = 0;               // its icon resource (type 3)
    char fName[kNameSize] = "";
    UId fInstance = 0;               // the loaded layout; 0 until first shown

    // The name is entry nameIndex of string list nameList (none when the
    // list is 0), cut to fit.
    virtual bool IPrefPanel(int16_t layout, int16_t icon, int16_t nameList, int16_t nameIndex);
    // The name copied from the text (empty when null), cut to fit.
    virtual bool IPrefPanel(int16_t layout, int16_t icon, const char* name);
    virtual bool Initialize();
    virtual bool Open();
    virtual void Suspend();
    virtual void Resume();
    virtual void Close();
    // The command of the page's changes, or null when it has none.
    virtual VCommand* GetCommand();
    virtual void FactorySettings();
    virtual void Cleanup();

protected:
    // The page's controls by their user data, anywhere in the page; a
    // control that is not there is skipped (0, false).
    UId FindControl(intptr_t data);
    void SetControlState(intptr_t data, bool on);
    bool ControlState(intptr_t data);
    void EnableControl(intptr_t data, bool on);
};
