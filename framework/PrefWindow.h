// A preference window: a modal window with the list of its pages on the
// left, the area the chosen page is shown in, and OK, Cancel and Factory
// Settings. Pages are added before the window runs; each is loaded into the
// page area the first time it is chosen and kept until the window stops.
// On OK every page is asked for the command of its changes, and those that
// answer one are combined into one command, posted to the application and
// performed by the window's document (or by the application when the window
// has none), so that one Undo reverses every page together.
//
// Closing the window by its close box while it runs counts as Cancel; the
// window is freed by whoever ran it, never from inside its own run.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "framework/Window.h"

class VCanvasDescription;
class VList;
class VPrefCommand;
class VPrefPanel;

// The layout of every preference window, and the user data of its parts.
inline constexpr int32_t kPrefWindowLayout = 9900;
inline constexpr intptr_t kPrefOK = 101, kPrefCancel = 102, kPrefFactorySettings = 103, kPrefPanelArea = 105;

class VPrefWindow : public VWindow {
public:
    int32_t fCommandNumber = 0;  // given to the combined command
    int16_t fCurrentPanel = 0;   // shown, from 1; 0 for none
    VList* fPanels = nullptr;    // owned, in list order
    UId fOKButton = 0;
    UId fCancelButton = 0;
    UId fFactoryButton = 0;
    UId fPanelList = 0;
    UId fPanelArea = 0;

    // Only the command number and the document are used; the rest is the
    // framework window's usual description.
    bool IPrefWindow(int32_t commandNumber, VDocument* document, const tagRECT& frame, const char* title,
                     bool flag1, bool flag2, bool flag3, VCanvasDescription* canvas);
    // Finds the buttons and the page area, makes the list of pages; closing
    // the window never closes its document.
    virtual void InitPrefWindow();

    // Lists the page (its icon and name) and makes it the window's.
    virtual void AddPrefPanel(VPrefPanel* panel);
    // Shows the first page and runs the window until OK (true) or Cancel
    // (false); false at once when there are no pages.
    virtual bool StartRunning();
    // Closes the pages that were shown, makes the combined command on OK,
    // frees the pages and posts the command.
    virtual void StopRunning(bool ok);
    virtual void ShowPanel(int16_t number);
    virtual void FactorySettings();
    virtual void InitializePanels();
    // The combined command, or null when no page has a change to offer.
    virtual VPrefCommand* BuildCommandOnOK();
    virtual void CleanupPanels();
    virtual void FreePanels();
    // Loads the page's layout into the page area; raises -3 when it cannot.
    virtual void CreatePanel(VPrefPanel* panel, int16_t number);

    int16_t GetPanelCount();
    VPrefPanel* GetPanelByIndex(int16_t number);
    UId GetPanelRoot() { return fPanelArea; }
    bool IsRunning() const { return fRunning; }
    // The first instance below root whose user data is data; null (after
    // saying so) when the search itself fails, null quietly when none has it.
    UId FindInstance(UId root, intptr_t data);

    // Only the window's own messages reach the object.
    void CreateFilter(UFilterRec* filter) override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    void Free() override;

private:
    bool fRunning = false;
};

// The first instance below root, depth first and children before siblings,
// whose user data is data; null when none is. Raises the toolkit's status
// when the root cannot be read.
UId VPref_FindChild(UId root, intptr_t data);

// The buttons' filter: OK ends the window's run with 1, Cancel with 0,
// Factory Settings resets the page shown.
int32_t VPREF_BUTTON_CALLBACK(UMsg* msg, intptr_t user);
// The page list's filter: a new selection shows that page.
int32_t VPREF_LIST_CALLBACK(UMsg* msg, intptr_t user);

// Registers the two filters by name.
void RegisterPrefWindowProcs();
