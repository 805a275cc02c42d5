/*
 * Drives one file through the toolkit by the id that Open obtains, and turns status codes left in
 * gClient into failures. Open sets fFileID and fOpen, Hold sets fHeld, and Close clears all three.
 * Read, Write and SetMark first bring a held file back through ResumeBeforeUse. Existence,
 * modification time, size and CanWriteTo work from the location and need no open file. The status
 * has to be examined straight after the call it belongs to, since later toolkit calls share the
 * same gClient.
 */
#include "framework/File.h"

#include <cstdint>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Status.h"

namespace {

struct WriteFailure {
    int16_t status;
    int16_t answer;
    const char* message;
};

// What CanWriteTo answers and shows for the toolkit's reason a file could not
// be opened for writing.
constexpr WriteFailure kWriteFailures[] = {
    {ustatus::kFileNotFound, kWriteNotFound, "File was not found."},
    {ustatus::kFileBadPath, kWriteBadPath, "The path specified is invalid or not accessible."},
    {ustatus::kFileNameTooLong, kWritePathTooLong,
     "The path specified is too long to be a legal DOS path."},
    {ustatus::kFileAccess, kWriteAccessDenied, "Access privileges were denied."},
    {ustatus::kFileOther, kWriteSystemError, "An operating system error occurred while opening."},
    {ustatus::kFileIO, kWriteIOError, "An I/O error occurred while opening."},
    {ustatus::kFileDiskLocked, kWriteDiskLocked, "The disk is locked."},
    {ustatus::kFileLocked, kWriteInUse, "The file is being used by another program."},
    {ustatus::kFileTooMany, kWriteTooManyFiles,
     "Too many file are already open on this system, Please close another file before "
     "continuing"},
};
constexpr WriteFailure kUnknownWriteFailure = {0, kWriteUnknownError,
                                               "An unknown file error has occurred!"};

// The first matching row wins, and a status without a row gets kUnknownWriteFailure, so there is a
// text and an answer for any status. The rows are constants, so the reference stays valid after
// the return.
const WriteFailure& writeFailureFor(int16_t status) {
    for (const WriteFailure& f : kWriteFailures)
        if (f.status == status) return f;
    return kUnknownWriteFailure;
}

// Wipes a status that has been dealt with, so that a later FailUCS does not raise it.
void clearStatus() { gClient.code = gClient.detail = gClient.component = 0; }

}  // namespace

VFile::~VFile() {
    // Calls the toolkit directly because Close can raise, and an exception leaving a destructor
    // ends the program.
    if (fOpen && fFileID) UFILECLOSE(gClient, fFileID);
    if (fFreeSpec) ForgetObject(&fSpec);
}

void VFile::SetFileSpec(VFileSpec* spec) {
    // Without this test, setting the same owned location again would free it and then store the
    // dead pointer. fFreeSpec is not reset, so ownership applies to the new location too.
    if (spec == fSpec) return;
    if (fFreeSpec) ForgetObject(&fSpec);
    fSpec = spec;
}

VFileSpec* VFile::RequireSpec() {
    if (!fSpec) Failure(VFILE_ERROR_NO_FILE_SPEC, 0);
    return fSpec;
}

// The clean-up does not touch propagate, so a failure goes on to the caller whenever
// gDefaultPropagation was true at the start.
UId VFile::Open(int16_t mode, VFileSpec* spec) {
    Protect(
        [&] {
            if (spec) SetFileSpec(spec);
            if (fOpen) Failure(VFILE_ERROR_ALREADY_OPEN, 0);
            if (!fSpec) Failure(VFILE_ERROR_NO_FILE_SPEC, 0);
            // Either part is enough: path id 0 with the name "a.txt" passes, and only a location
            // lacking both is refused.
            if (fSpec->GetPathid() == 0 && fSpec->GetPathName()[0] == 0)
                Failure(VFILE_ERROR_NO_PATH_NAME, 0);
            UId id = UFILEOPEN(gClient, fSpec->GetPathid(), fSpec->GetPathName(),
                               static_cast<uint16_t>(mode));
            // Checked before the id, so the toolkit's own code is raised if there is one and -1
            // only stands in when there is none.
            FailUCS();
            if (id == 0) Failure(-1, 0);  // as a null result
            fFileID = id;
            // Writing replaces the file's contents.
            if (mode & ufile::kWrite) {
                // The test looks at the write bit alone, so mode 3 (read and write) empties the
                // file just as mode 2 does.
                UFILESETLENGTH(gClient, fFileID, 0);
                clearStatus();
            }
            // Set last, because the clean-up uses fOpen to tell a failed open, whose id it zeroes,
            // from a file that was already open and keeps its id.
            fOpen = true;
        },
        [&](TryHandler&) {
            // Leaves the file as it was: closed, or open when it was open before.
            if (!fOpen) fFileID = 0;
        });
    return fFileID;
}

bool VFile::Create(VFileSpec* spec) {
    if (spec) SetFileSpec(spec);
    if (!fSpec) return false;
    return UFILECREATE(gClient, fSpec->GetPathid(), fSpec->GetPathName(), 0, 511);
}

bool VFile::CreateAndOpen(int16_t mode, VFileSpec* spec) {
    // Create stores the location, so Open needs none. A false answer does not stop the opening: an
    // existing file is opened too, and emptied if the mode has the write bit.
    bool created = Create(spec);
    Open(mode);
    return created;
}

void VFile::ResumeBeforeUse() {
    if (!fHeld) return;
    // fHeld is cleared only after this succeeds, so after a failure the file still counts as held
    // and the next use tries again.
    if (!UFILERESUME(gClient, fFileID)) Failure(VFILE_ERROR_CANNOT_RESUME, 0);
    fHeld = false;
}

bool VFile::Close() {
    if (!fOpen) return false;
    // A held file is closed as it stands: it need not come back to be let go.
    UId id = fFileID;
    // The state is cleared before the toolkit call, so if FailUCS raises, the object is already
    // closed and the destructor will not close the id a second time.
    fOpen = false;
    fHeld = false;
    fFileID = 0;
    bool closed = UFILECLOSE(gClient, id);
    FailUCS();
    return closed;
}

int32_t VFile::Read(void* buffer, int32_t count) {
    // Also keeps a negative count from the cast below, where -1 would become 4294967295.
    if (!fOpen || count <= 0) return 0;
    int32_t read = 0;
    ProtectAndPass(
        [&] {
            ResumeBeforeUse();
            read = static_cast<int32_t>(
                UFILEREAD(gClient, fFileID, buffer, static_cast<uint32_t>(count)));
            // Reaching the end is normal: asking for 100 bytes with 40 left answers 40.
            if (gClient.code == ustatus::kFileEOF) clearStatus();
            FailUCS();
        },
        [] {});
    return read;
}

int32_t VFile::Write(const void* buffer, int32_t count) {
    // As in Read, a closed file or a count of 0 or less answers 0 without raising, so 0 alone does
    // not mean that a write was tried.
    if (!fOpen || count <= 0) return 0;
    int32_t written = 0;
    ProtectAndPass(
        [&] {
            ResumeBeforeUse();
            written = static_cast<int32_t>(
                UFILEWRITE(gClient, fFileID, buffer, static_cast<uint32_t>(count)));
            // A short write is the caller's to judge; only a write that could
            // not be attempted at all is raised here.
            if (gClient.code == ustatus::kFileBadId) FailUCS();
        },
        [] {});
    return written;
}

bool VFile::Hold() {
    if (!fOpen) return false;
    // A second Hold in a row is a failure, not a false answer; the file must be resumed or used in
    // between.
    if (fHeld) Failure(VFILE_ERROR_CANNOT_RESUME, 0);
    UFILESUSPEND(gClient, fFileID);
    FailUCS();
    fHeld = true;
    return true;
}

bool VFile::Resume() {
    if (!fOpen || !fHeld) return false;
    // Raises the toolkit's own code, whereas ResumeBeforeUse raises VFILE_ERROR_CANNOT_RESUME.
    UFILERESUME(gClient, fFileID);
    FailUCS();
    fHeld = false;
    return true;
}

int32_t VFile::GetMark() {
    int32_t mark = UFILETELL(gClient, fFileID);
    FailUCS();
    return mark;
}

void VFile::SetMark(int32_t position) {
    ResumeBeforeUse();
    UFILESEEK(gClient, fFileID, position);
    FailUCS();
}

bool VFile::IsAtEndOfFile() {
    if (!fOpen) return false;
    bool atEnd = UFILEQUERYEOF(gClient, fFileID);
    FailUCS();
    return atEnd;
}

bool VFile::IfExists(VFileSpec* spec) {
    if (spec) SetFileSpec(spec);
    return fSpec && fSpec->DoesExist();
}

uint32_t VFile::GetModTime() {
    UFileAttrs attrs;
    RequireSpec()->GetFileAttribStruct(&attrs);
    return attrs.modTime;
}

int32_t VFile::GetEndOfFile() {
    VFileSpec* spec = RequireSpec();
    UFileAttrs attrs;
    UFILEGETATTRS(gClient, spec->GetPathid(), spec->GetPathName(), &attrs, ufile::kAttrSize);
    FailUCS();
    // The size must fit the signed result: 2147483647 is answered, one byte more raises.
    if (!(attrs.flags & ufile::kFlagSizeValid) || attrs.size > INT32_MAX)
        Failure(VFILE_ERROR_ILLEGAL_ATTR, 0);
    return static_cast<int32_t>(attrs.size);
}

int16_t VFile::CanWriteTo(int16_t* showFlag) {
    if (!fSpec) return kCanWrite;
    // Read before answer() overwrites the caller's flag; a null showFlag means no message.
    int16_t show = showFlag ? *showFlag : 0;
    auto answer = [&](int16_t result, int16_t flag) {
        if (showFlag) *showFlag = flag;
        return result;
    };
    UId path = fSpec->GetPathid();
    const char* name = fSpec->GetPathName();
    // Neither test truncates or creates anything: opening never does.
    UId id = UFILEOPEN(gClient, path, name, ufile::kRead);
    if (!id || gClient.code != 0) {
        if (id) UFILECLOSE(gClient, id);
        return answer(kCannotRead, 1);
    }
    UFILECLOSE(gClient, id);
    id = UFILEOPEN(gClient, path, name, ufile::kWrite);
    if (id && gClient.code == 0) {
        UFILECLOSE(gClient, id);
        return answer(kCanWrite, 0);
    }
    // Chosen before the close below, which may change gClient.code. A file that opens for reading
    // but gives kFileLocked for writing answers kWriteInUse (10) with the flag at 1.
    const WriteFailure& failure = writeFailureFor(gClient.code);
    if (id) UFILECLOSE(gClient, id);
    if (show) UDLGMESSAGE(gClient, idApp, failure.message, "File Error", 0x30);
    return answer(failure.answer, 1);
}
