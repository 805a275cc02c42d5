// A buffered stream on a file. While writing, the file's mark stands at the
// buffer's base; while reading, at the base plus the valid bytes.
#pragma once

#include <cstdint>

#include "framework/BufferedStream.h"
#include "framework/File.h"

class VFileStream : public VBufferedStream {
public:
    // With a file, the stream holds and owns it.
    void InitFileStream(bool swap, VFile* file);
    void KillStream() override;
    // Opens the buffer, then the file in the same mode. A failure leaves the
    // stream closed.
    void Open(int32_t mode) override;
    // Drains, then closes the file the stream opened; both happen even when
    // the drain fails, whose failure is then passed on.
    void Close() override;
    bool AtEnd() override;
    void MoveTo(int32_t position) override;
    void Fill() override;
    // A write cut short loses the buffered bytes and fails with
    // VSTREAM_ERROR_DISK_FULL.
    void Drain() override;

    // Ignored while the stream has its file open; otherwise the stream takes
    // the file (or a new one on the location) and owns it. The file it
    // had is left to the caller.
    virtual void NewFile(VFile* file);
    virtual VFile* GetFile();
    virtual VFileSpec* GetFileSpec();
    virtual void NewFile(VFileSpec* spec);

private:
    enum : uint8_t { kOwnsFile = 1, kOpenedFile = 2 };
    void CloseFileQuietly();

    VFile* fFile = nullptr;
    uint8_t fFileFlags = 0;
};

// A swapping file stream on the file (which it then owns), open in the mode.
// When it cannot be opened the stream, and the file with it, is freed and the
// failure passed on.
VFileStream* NewFileStream(VFile* file, int32_t mode);
