// What the text commands need of the clipboard: plain text, and the style
// runs that go with it as a run section (count word, then 20-byte runs).
// The program's clipboard object provides it and registers itself in
// gTextClipboard; with none registered the clipboard counts as one that
// cannot be opened.
#pragma once

#include <cstdint>

class TextClipboard {
public:
    virtual ~TextClipboard() = default;

    // Opening for writing empties the clipboard; false when it cannot be
    // opened. Every open that succeeded is matched by one CloseClip.
    virtual bool OpenClipForWrite() = 0;
    virtual bool OpenClipForRead() = 0;
    virtual void CloseClip() = 0;

    // Between an open for writing and the close: length bytes of text (no
    // terminator needed), and the runs of that text.
    virtual bool PutText(const char* text, int32_t length) = 0;
    virtual bool PutStyles(const void* runs, int32_t size) = 0;

    // Need no open clipboard.
    virtual bool HasText() = 0;
    virtual bool HasStyles() = 0;

    // Between an open for reading and the close. Without a buffer: the size
    // the data needs (the text with its terminating zero), 0 when there is
    // none. With one: copies at most size bytes and answers how many, 0
    // when the data could not be had.
    virtual int32_t GetText(char* buffer, int32_t size) = 0;
    virtual int32_t GetStyles(void* buffer, int32_t size) = 0;
};

// The clipboard the text commands use; null while there is none.
extern TextClipboard* gTextClipboard;
