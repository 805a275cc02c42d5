// The handler between a document's windows and the application. A document
// owns its windows, counts its changes, asks whether to save when it is
// closed, and keeps exactly one undoable command: the last one performed.
// Undo and Redo are one menu item (343) whose text says what it will do; a
// new change first commits the previous last command, so a command can be
// undone only until the next change.
#pragma once

#include <cstdint>

#include "framework/EvtHandler.h"

class VCommand;
class VFileSpec;
class VList;
class VStream;
class VWindow;

class VDocument : public VEvtHandler {
public:
    VList* fWindows = nullptr;          // the document's windows (not owned)
    VStream* fFileStream = nullptr;     // null here; the document class sets it
    // Cleared here; the document class gives them their use.
    uint8_t fFlag1 = 0;
    uint8_t fFlag2 = 0;
    int32_t fValue = 0;
    VCommand* fLastCommand = nullptr;   // the one undoable command, or null
    int32_t fChangeCount = 0;           // changes since the last saved state; 0 unchanged

    // The next handler becomes the application, the document joins its list
    // and gets an empty window list. Which file it stands for is the document
    // class's business.
    bool IDocument(VFileSpec* spec);
    // Leaves the application's list and frees the window list (not the
    // windows); a last command still kept is let go without being committed.
    void Free() override;

    // Asks whether to save a changed document (Yes saves, No abandons the
    // last command; Cancel raises error 2, message 1, which is never shown,
    // and leaves everything open), closes and frees every window, then runs
    // the commands posted meanwhile. The document itself is not freed.
    virtual void Close();
    virtual void CloseAndFree();
    // Closes one of the document's windows; closing the last one closes and
    // frees the whole document. Windows of other documents are ignored.
    virtual void CloseWindow(VWindow* window);
    // Frees the last command without completing or committing it.
    virtual void Abandon();
    virtual void DoInitialState();
    virtual void DoMakeViews(bool forPrinting);
    // Shows the windows unless the flag is set.
    virtual void DoPostMakeViews(bool forPrinting);
    // "Do you wish to save this document?": answers the button, 6 Yes, 7 No,
    // 2 Cancel.
    virtual int16_t PoseSaveDialog();
    // The document class saves and reverts; here they only beep.
    virtual void SaveDocument(int32_t command);
    virtual void RevertDocument();
    virtual int32_t GetChangeCount();
    virtual void SetChangeCount(int32_t count);
    virtual void ReadDocument(bool forPrinting);
    // Selects each window in list order.
    virtual void ShowWindows();
    virtual VDocument* FindDocument(VFileSpec* spec);
    // The Undo item: its text and enabled while the last command can be
    // undone, disabled otherwise.
    virtual void SetupUndoMenu();
    // Makes the last command final (when its effect is in place, or when it
    // commits even undone), completes it and lets it go.
    virtual void CommitLastCommand();
    virtual VCommand* GetLastCommand();
    virtual void AddWindow(VWindow* window);
    virtual void DeleteWindow(VWindow* window);

    void DoSetupMenus() override;
    // 343 posts the undo-redo command; every other number goes on.
    void DoMenuCommand(int32_t command) override;
    // Runs the command: one that changes the document or can be undone first
    // commits the previous last command; one that can be undone becomes the
    // last command, any other is completed at once. A failing DoIt, or a
    // failing commit before it, leaves the command completed (and freed when
    // it should be) before the failure goes on.
    void PerformCommand(VCommand* command) override;
};

// The Undo item and the command that undoes or redoes.
inline constexpr int32_t kUndoCommand = 343;
// The Save command.
inline constexpr int32_t kSaveCommand = 304;
