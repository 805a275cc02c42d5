// The chart document: the framework's document with its file stream, its
// title, its document root, the tool in use and the handler of the click
// modes of its windows. It sets new documents up, makes the chart window of
// every document, answers the document's own File-menu commands and the
// palette's tool commands, and keeps the window titles.
#pragma once

#include <cstdint>

#include "framework/Document.h"
#include "framework/Strings.h"

class TDocRoot;
class OMModality;
class OMModalityHandler;
class VFileSpec;
struct OMDefaultRec;
struct ModeTriple;

// Counts the untitled documents made in this run.
extern int16_t gUntitledDocCounter;

class OMDocument : public VDocument {
public:
    VStr255 fTitle;
    TDocRoot* fDocRoot = nullptr;
    int16_t fCurrentTool = 0;               // 0 the pointer
    OMModalityHandler* fModality = nullptr; // owned
    uint8_t fReserved[10] = {};

    // The handler of the click modes is made here.
    OMDocument();

    // The framework's document; with a file, a swapping file stream on it.
    bool IOMDocument(VFileSpec* spec);
    // The root, then the stream with its file, the document, the handler.
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Refused (error 2, message 1: shown to nobody) while a modal state 4, 5
    // or 6 is current; otherwise the current modality is cancelled first.
    void Close() override;
    // A new document: the root made and set up from the defaults. A set-up
    // that ran out of memory is raised as such, so a new document never
    // comes up without its drawing.
    void DoInitialState() override;
    // The chart window of the current drawing, the title from the file, and
    // the window entered in the window list.
    void DoMakeViews(bool forPrinting) override;
    void DoSetupMenus() override;
    void DoMenuCommand(int32_t command) override;

    // ---- Opening and saving (OMDocumentFiles.cpp) ----
    // Opens the document's file: notes its time, asks before opening a file
    // that cannot be written read-only, checks that it fits in memory when
    // the setting asks for it, and reads it. A refusal, a cancel or a read
    // that failed (its report shown) raises error 2, message 1.
    void ReadDocument(bool forPrinting) override;
    // "Save this document before closing?" with the title: 6 Yes, 7 No,
    // 2 Cancel.
    int16_t PoseSaveDialog() override;
    // Saves (304) or saves under a name asked for (305, or any document not
    // saved before): the records take what the windows show and the last
    // command is committed first.
    void SaveDocument(int32_t command) override;
    // Reverting is a command of its own.
    void RevertDocument() override;
    // Saves safely, keeping a backup when the document's setting says so. A
    // save that was given up or failed (shown already) raises error 2,
    // message 1, and the document stays changed; a save that succeeded
    // leaves it unchanged, titled after its file.
    virtual void SaveFile(int32_t command, bool askForName, bool unused);

    virtual void DoMakeDocRoot(bool flag);
    virtual void GetDefaultsRecord(OMDefaultRec& out);
    virtual void SetDefaultsRecord(const OMDefaultRec& in);
    // "Untitled %d"; with count set the counter grows first.
    virtual void UntitledName(VStr255& out, bool count);
    virtual void GetTitle(VStr255& out);
    // Also the chart window's title.
    virtual void SetTitle(const VStr255& title);
    // Titles the document after its file: the file's own name, its folder
    // left out, whichever way the file was named (a whole path from the
    // command line, a folder and a name from the Open dialog).
    void SetTitleFromFile(const VFileSpec& spec);
    // The palette's tool, as the current modality lets it apply.
    virtual int16_t GetCurrentTool();
    virtual int32_t GetCurrentModifierTool();
    virtual int32_t GetCurrentMode();
    virtual OMModality* GetCurrentModeInfo();
    // A tool that differs ends the use of the old one; a modality that asks
    // to be cancelled on a tool change is cancelled; with update the palette
    // shows the tool.
    virtual void SetCurrentTool(int16_t tool, int16_t modifier, int32_t info, bool update);
    // For the text tool: ends the editing of a symbol's text in the chart.
    virtual void EndUseOfTool(int16_t tool);
    virtual bool EnterModalState(OMModality* modality);
    virtual void ExitModalState(bool flag);

    // A window of the document became active (its mode record) or none
    // did: the menus follow the mode.
    bool ReportWindowActivate(const ModeTriple* mode, int32_t value);
    bool CheckModalStateChange(const ModeTriple* oldMode, const ModeTriple* newMode, int32_t flag, int32_t value);

    TDocRoot* GetDocRoot() { return fDocRoot; }
    bool IsReadOnly() const { return fFlag1 != 0; }
    // The document file's modification time when it was opened or last saved.
    uint32_t GetFileTime() const { return static_cast<uint32_t>(fValue); }
};

// The buffer of a document's file stream: a chart of thousands of symbols is
// megabytes, read and written in loads of this size rather than the shared
// buffer's few kilobytes. Where it cannot be had the shared buffer serves.
inline constexpr int32_t kDocumentStreamBuffer = 65536;

// The palette's tool commands: 1001 is tool 0, 1200 tool 199.
inline constexpr int32_t kFirstToolCmd = 1001, kLastToolCmd = 1200;
