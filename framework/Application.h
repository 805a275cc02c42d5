// The application object: it wraps the toolkit's application instance, owns
// the lists of documents, of windows that belong to no document and the
// command queue, keeps the target (where menu commands start), runs the main
// loop and shows the failures that reach it. The program's application class
// derives from it.
#pragma once

#include <cstdint>

#include "framework/Instance.h"
#include "framework/Points.h"

class VCommand;
class VDocument;
class VList;
class VView;
struct UAppCreate;

class VApplication : public VInstance {
public:
    int16_t fMenuBarLayout = 0;       // the menu-bar layout given to IApplication
    VList* fDocuments = nullptr;      // open documents, in the order they were added
    VList* fWindows = nullptr;        // windows that belong to no document
    VList* fCommandQueue = nullptr;   // posted commands waiting to run
    VEvtHandler* fTarget = nullptr;   // where menu commands start
    int32_t fUndoTextCommand = 0;     // last shown in the Undo item
    uint8_t fUndoTextFlag = 255;      // undo (1) or redo (0) last shown; 255 none yet
    UId fCustomMsgMap = 0;            // offered every message before the toolkit's mapping
    int32_t fQuitCommand = 1;         // the command number that quits
    UFilterProc fPreviousFilter = nullptr;  // where CBPROC_VAPP_ passes messages on

    ~VApplication() override = default;

    // Creates the instance, the lists and the menus; makes the application
    // its own target. Never passes a failure on: on one the lists are freed,
    // the instance (if made) is asked to close, and the answer is false.
    bool IApplication(VEvtHandler* nextHandler, int16_t menuBarLayout);
    void Free() override;

    virtual void Run();
    virtual void Exit();
    virtual bool InitApp();
    virtual void LoadMenus(UAppCreate* create);
    virtual void MakeCustomMsgMap();
    virtual void DoStartupAction();
    // The framework's only message loop; failures are shown and it goes on.
    virtual void MainLoop();
    // Closes every document; false when the user cancelled at a save prompt.
    virtual bool Quit();
    virtual void TermApp();
    virtual void InitializeMenus();
    virtual void CleanupMenus();
    // The menus as they would show now: the Undo item reads "Can't Undo"
    // until a document on the target chain sets it, as the chain sets every
    // menu up.
    virtual void SetupTheMenus(int32_t unused);
    // The Undo item's text: "Undo %s" (undo set) or "Redo %s" with the
    // command's name, "Can't Undo" for command 0. Nothing when the flag and
    // the number are those shown last.
    virtual void SetUndoText(bool undo, int32_t command);
    // Names a command for the Undo item and for failure messages.
    virtual void CommandToName(int32_t command, char* name, int size);
    virtual void CopyClipboardFromSystem();
    virtual void CopyClipboardToSystem();

    virtual void AddWindow(VView* window);
    virtual void DeleteWindow(VView* window);
    virtual VView* GetFrontWindow();
    // The object of the toolkit's active window, null when none.
    virtual VView* GetActiveWindow();
    virtual void AddDocument(VDocument* document);
    virtual void DeleteDocument(VDocument* document);
    virtual VDocument* GetFrontDocument();

    virtual void PostGetMsg(UMsg* msg);
    virtual void PreMsgDispatch(UMsg* msg);
    virtual void PostMsgDispatch(UMsg* msg);
    virtual void HeadMainLoop();
    // The warnings of low system resources, each once a run.
    virtual void TailMainLoop();

    // Appends a command to the queue; null is ignored.
    virtual void PostCommand(VCommand* command);
    // Runs the ready commands, in queue order; a failure is shown and the
    // next command runs.
    virtual void ProcessCommands();
    // The first ready command, taken off the queue unless it recurs.
    virtual VCommand* RetrieveCommand();

    // The handler where menu commands start; the application when nothing else is.
    virtual VEvtHandler* GetTarget();
    // Null means the application itself.
    virtual void SetTarget(VEvtHandler* target);
    virtual void AdjustCreateStructs();
    virtual void UnloadMemory();
    // Sounds the default beep once.
    virtual void Beep(int16_t unused);
    // Reports a failure in a message box; nothing for message 1.
    virtual void ShowError(int16_t error, int32_t message);

    void DoSetupMenus() override;
    void DoMenuCommand(int32_t command) override;
    // Runs a command once and frees it: never kept for undo, never a change.
    void PerformCommand(VCommand* command) override;
    bool DoActionMsg(int32_t command, UMsg* msg) override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    bool CreateInstance() override;
    void CreateFilter(UFilterRec* filter) override;
    void FillInstStruct(UInstRec* rec, VInstInfo* info) override;
    void PostCreate() override;
};

extern VApplication* gApplication;
extern bool gExitApplication;   // the quit command reached the application
extern bool gAffectingMenus;    // menus are being set up: actions are ignored
// A filter whose removal waits for the end of the current loop turn.
extern UFilterProc gFilterToRemove;
extern UId gFilterInstance;
extern const char* gAppTitle;   // "Veltrane"
extern tagRECT gScreenBounds;
// Whether the low and the critical resource warnings have been shown this run.
extern bool gLowResourcesShown;
extern bool gCriticalResourcesShown;

// Sets the menus up as they would show, so that keyboard shortcuts find their
// items enabled: before a menu opens (the menu bar's filter) and when Ctrl is
// pressed.
void AppActivateMenus();
