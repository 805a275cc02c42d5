// The program's application object (gApplication): the main window with its
// saved placement, icon, cursors, menu bar and help file; the program's
// services started and stopped in order; the start-up action; the
// application's own menu commands; and the end of the run.
#pragma once

#include <cstdint>

#include "framework/Application.h"

class OMDocument;
class VDocument;
class VFileSpec;
class VList;

class OMApp : public VApplication {
public:
    // Sets the quit command (10) and the tags of a document's Windows block,
    // initialises the framework's application on the menu bar layout 2000,
    // then fills the eight document colours whatever the result. Answers the
    // framework's result.
    bool IOMApp(VEvtHandler* nextHandler);

    void DoSetupMenus() override;
    void DoMenuCommand(int32_t command) override;
    // The main window, from the saved settings; false when the toolkit made
    // no window.
    bool CreateInstance() override;
    // Not on the program's way of making its window: a plain record with the
    // title and the menu bar.
    void FillInstStruct(UInstRec* rec, VInstInfo* info) override;
    void Exit() override;
    bool InitApp() override;
    void MakeCustomMsgMap() override;
    void DoStartupAction() override;
    bool Quit() override;
    void TermApp() override;
    void InitializeMenus() override;
    void CleanupMenus() override;
    void SetUndoText(bool undo, int32_t command) override;
    // The command's name from the command maps, families folded into their
    // first number; "Unknown" when it has none.
    void CommandToName(int32_t command, char* name, int size) override;
    void TailMainLoop() override;
    void AdjustCreateStructs() override;
    void ShowError(int16_t error, int32_t message) override;

    // Making and opening documents.
    // A new untitled document with its window; a failure closes and frees
    // the half-made document and is passed on.
    virtual VDocument* OpenNew(int32_t command);
    // The file's document, read and shown; the file spec is the
    // document's from then on (freed when nothing is opened). A file already
    // open brings its chart window forward and answers null; a file that is
    // not there fails with 88; any failure frees the half-made document and
    // is passed on.
    virtual VDocument* OpenOld(int32_t command, VFileSpec* spec, bool forPrinting);
    // Opens the listed files in order, taking each off the list; a failure
    // stops there and leaves the rest in the list.
    virtual void OpenOld(int32_t command, VList* specs, bool forPrinting);
    // True when the file exists.
    virtual bool CanOpenDocument(int32_t command, VFileSpec* spec);
    // The Open dialog: the chosen file spec is emptied, then filled with
    // the file chosen; false on Cancel.
    virtual bool ChooseDocument(int32_t command, VFileSpec* chosen);
    virtual int32_t KindOfDocument(int32_t command, VFileSpec* spec);
    // A new document on the file, or a new one from the defaults without.
    virtual OMDocument* DoMakeDocument(int32_t kind, VFileSpec* spec);
    // The open document whose file is the given one (a new document has
    // none), or null.
    virtual VDocument* FindDocument(VFileSpec* spec);
    virtual void PrintDocuments(VList* specs);
};

// The tags of the font and the printer entries of a document's Windows block.
extern uint32_t gFontTypeCheck;     // "FONT"
extern uint32_t gPrinterTypeCheck;  // "PRNT"
// In print mode, the index (from 1) of the argument that was the print
// switch; 0 in a normal start.
extern uint8_t gIsOpeningForPrint;
// The main window is to be iconized once it is shown.
extern bool gShouldIconize;

// The program's cursors, loaded when the main window is made.
extern uint32_t VLT_CURSOR_CROSS_AUTO;
extern uint32_t VLT_CURSOR_SYMBOL_DRAG;
extern uint32_t VLT_CURSOR_ARROW_AUTO;
extern uint32_t VLT_CURSOR_ARROW_MANUAL;
extern uint32_t VLT_CURSOR_CROSS_MANUAL;
extern uint32_t VLT_CURSOR_RENUMBERING;
extern uint32_t VLT_CURSOR_WE_ARROW;
extern uint32_t VLT_CURSOR_NS_ARROW;
extern uint32_t VLT_CURSOR_NE_ARROW;
extern uint32_t VLT_CURSOR_NW_ARROW;
extern uint32_t VLT_CURSOR_MOVE_SYM;
