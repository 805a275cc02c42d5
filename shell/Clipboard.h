// The program's one way to the system clipboard: its private formats, and
// text, pictures, text style runs and chart data put and taken. It also names
// the clipboard file, where chart data go when they do not fit in memory.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"
#include "text/TextClipboard.h"

class VFileSpec;
struct VMemDesc;
struct tyClipPathNameType;

// The kinds of the private chart data, its first byte: the document image
// follows in the block, or lives in the clipboard file whose path follows.
inline constexpr uint8_t kClipDataInBlock = 'B';
inline constexpr uint8_t kClipDataInFile = 'F';
// The private block that names the clipboard file.
inline constexpr uint32_t kClipFileBlockSize = 256;
// The longest text the program takes: a text world holds no more.
inline constexpr int32_t kClipMaxText = 32767;
// The bytes of one style run and of the count before them.
inline constexpr int32_t kClipStyleRunBytes = 20;
inline constexpr int32_t kClipStyleCountBytes = 2;

class Clipboard : public VObject, public TextClipboard {
public:
    UId fPrivateType = 0;  // 0 when registration failed
    uint8_t fState = 0;    // 0 closed, 1 open for writing, 2 open for reading
    UId fStylesType = 0;
    UId fFontsType = 0;

    static constexpr uint8_t kClosed = 0, kOpenForWrite = 1, kOpenForRead = 2;

    // Registers the program's clipboard formats and itself as the text
    // commands' clipboard; answers true.
    bool IClipboard();
    // No longer the text commands' clipboard once freed.
    void Free() override;

    // Open the clipboard unless it is open in that mode already. With a flag
    // that reads true, a clipboard this object holds open in the other mode
    // is closed first. The flag then says whether this call opened it: the
    // caller closes it only then. Each answers whether the clipboard is open
    // in the mode asked for.
    bool OpenClipForWrite(bool* opened);
    bool OpenClipForRead(bool* opened);
    void CloseClip() override;

    // The text commands' way in. An open answers true only when this call
    // opened the clipboard, so that their one close never ends an open
    // someone else made.
    bool OpenClipForWrite() override;
    bool OpenClipForRead() override;

    // Putting (open for writing). The clipboard takes scripts, bitmaps and
    // memory blocks over: the caller must not free them again.
    void PutScript(UId script);
    void PutBitmap(UId image);
    bool PutText(const char* text);
    // length bytes of text, put terminated.
    bool PutText(const char* text, int32_t length) override;
    bool PutStyles(const void* data, int32_t length) override;
    bool PutHandle(UId block);

    // Testing (open or not).
    bool IsOurClip();
    bool HasHandle();
    bool HasScript();
    bool HasBitmap();
    bool HasText() override;
    bool HasStyles() override;

    // Taking (open for reading). With a null buffer, the size of the text
    // on the clipboard (0 when none), at most kClipMaxText + 1: longer text
    // is cut there. With a buffer of size bytes, copies at most that many and
    // answers the length of the text found in them, never reading past them;
    // the text in the buffer is always terminated.
    int32_t GetText(char* buffer = nullptr, int32_t size = 0) override;
    // The same for the style runs: with a buffer, the runs are copied when
    // they are sound (a count, then that many runs of 20 bytes in order of
    // their starts, within the data and the buffer) and the bytes copied are
    // answered; runs that are not sound are dropped (0).
    int32_t GetStyles(void* buffer = nullptr, int32_t size = 0) override;
    // The clipboard's metafile picture as a new script (0 when none), which
    // the caller owns.
    void GetScript(UId* script);
    // A new memory block with a copy of the private data (0 when none), which
    // the caller owns.
    void GetHandle(UId* block);
    // The clipboard's bitmap as a Macintosh picture in a new handle (null
    // when there is none, or it cannot be read), its frame in frame.
    VMemDesc* GetNativeDIB(QDRect* frame);
};

// The one clipboard object: made when the application initialises, freed
// when it terminates.
extern Clipboard* gClipboard;
// The identifiers of the style-runs and fonts formats.
extern UId idStyleType;
extern UId idFontsType;

// A new file location (the caller frees it) of the file of that name in the
// folder; null when the folder or the name cannot make one: a name that
// holds a '/' or is empty, or a path too long for a name.
VFileSpec* GetFileSpecFromPathType(const tyClipPathNameType& folder, const char* name);
// The clipboard file and the duplicate file. The duplicate file has no name
// of its own, so it has no location (null).
VFileSpec* CCPD_GetClipBoardFileSpec();
VFileSpec* CCPD_GetDuplicateFileSpec();
// Whether the path names the clipboard file and that file is a regular file
// (no folder, device, pipe or link): the only file whose chart data a paste
// reads.
bool CCPD_IsClipBoardFile(const char* path);
