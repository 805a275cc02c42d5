// One file on disk, opened, read, written, positioned and closed through the
// toolkit's file calls. The location is not the file's unless
// FreeSpecOnDestroy(true) says so.
#pragma once

#include <cstdint>

#include "framework/FileLocation.h"
#include "framework/Object.h"

// File failures (raised with message number 0).
constexpr int16_t VFILE_ERROR_NO_FILE_SPEC = static_cast<int16_t>(0xC18F);
constexpr int16_t VFILE_ERROR_ALREADY_OPEN = static_cast<int16_t>(0xC190);
constexpr int16_t VFILE_ERROR_NO_PATH_NAME = static_cast<int16_t>(0xC191);
constexpr int16_t VFILE_ERROR_CANNOT_RESUME = static_cast<int16_t>(0xC192);
constexpr int16_t VFILE_ERROR_ILLEGAL_ATTR = static_cast<int16_t>(0xC193);

// CanWriteTo's answers.
enum : int16_t {
    kCanWrite = 0, kCannotRead = 1, kWriteAccessDenied = 2, kWriteNotFound = 3, kWriteIOError = 4,
    kWriteSystemError = 5, kWriteBadPath = 6, kWriteTooManyFiles = 7, kWritePathTooLong = 8,
    kWriteDiskLocked = 9, kWriteInUse = 10, kWriteUnknownError = 11
};

class VFile : public VObject {
public:
    VFile() = default;
    explicit VFile(VFileSpec* spec) : fSpec(spec) {}

    void FreeSpecOnDestroy(bool on) { fFreeSpec = on; }
    // Replaces the location; one the file owned is freed.
    void SetFileSpec(VFileSpec* spec);
    VFileSpec* GetFileSpec() const { return fSpec; }
    bool IsOpen() const { return fOpen; }
    bool IsHeld() const { return fHeld; }
    UId GetFileID() const { return fFileID; }

    // Opens in the mode (bit 0 read, bit 1 write); with the write bit an
    // existing file is emptied. A given location replaces the file's.
    UId Open(int16_t mode, VFileSpec* spec = nullptr);
    // Creates the file, then opens it; true when the file was new and opened.
    bool CreateAndOpen(int16_t mode, VFileSpec* spec);
    // Creates an empty file; false when it exists or cannot be made.
    bool Create(VFileSpec* spec = nullptr);
    bool Close();
    // Reads up to count bytes; the end of the file is no failure.
    int32_t Read(void* buffer, int32_t count);
    // Answers the bytes written. A write cut short (a full disk) answers the
    // shorter count, leaving the decision to the caller.
    int32_t Write(const void* buffer, int32_t count);
    // Lets go of the open file (and its lock) until the next use or Resume.
    bool Hold();
    bool Resume();

    int32_t GetMark();
    void SetMark(int32_t position);
    bool IsAtEndOfFile();

    bool IfExists(VFileSpec* spec = nullptr);
    uint32_t GetModTime();
    int32_t GetEndOfFile();

    // Can the file be written? Answers 0 when it can, 1 when it cannot even be
    // read (or is missing), else the kind of failure; the flag comes back 0
    // when it can be written, else 1. A nonzero flag on the way in shows the
    // failure's message (not for 1).
    int16_t CanWriteTo(int16_t* showFlag);

protected:
    ~VFile() override;

private:
    void ResumeBeforeUse();
    VFileSpec* RequireSpec();

    VFileSpec* fSpec = nullptr;
    UId fFileID = 0;
    bool fOpen = false;
    bool fHeld = false;
    bool fFreeSpec = false;
};
