/*
 * Connects the base class's buffer to a file: Fill and MoveTo load a window of bytes, and Drain
 * writes it back. A file must be supplied through InitFileStream or NewFile before Open. Two flag
 * bits record what is still owed to that file: one that it must be freed, the other that it must
 * be closed. Open sets the second bit only once the file has opened, and both closing paths clear
 * it before they close, so one opening never leads to two closes.
 */
#include "framework/FileStream.h"

#include "framework/Failure.h"

void VFileStream::InitFileStream(bool swap, VFile* file) {
    InitBufferedStream(swap);
    fFile = file;
    fFileFlags = file ? kOwnsFile : 0;
}

void VFileStream::KillStream() {
    // The release steps stand twice because the second block runs only when Close fails. In both
    // places the file is freed before the flags are cleared, since the ownership bit decides
    // whether it may be freed at all.
    ProtectAndPass([&] { Close(); },
                   [&] {
                       if (fFileFlags & kOwnsFile) ForgetObject(&fFile);
                       fFileFlags = 0;
                       VBufferedStream::KillStream();
                   });
    if (fFileFlags & kOwnsFile) ForgetObject(&fFile);
    fFileFlags = 0;
    VBufferedStream::KillStream();
}

void VFileStream::Open(int32_t mode) {
    VBufferedStream::Open(mode);
    // The buffer is already open here, so a file that fails to open must undo it. VStream::Close
    // is named directly because this class's own Close would drain towards a file that never
    // opened.
    ProtectAndPass(
        [&] {
            if (!fFile) Failure(-1, 0);  // as a null result
            fFile->Open(static_cast<int16_t>(mode));
            fFileFlags |= kOpenedFile;
        },
        [&] {
            ReleaseBuffer();
            VStream::Close();
        });
}

void VFileStream::CloseFileQuietly() {
    if (!(fFileFlags & kOpenedFile)) return;
    // Cleared before the close is tried, so a close that fails is not tried again later.
    fFileFlags &= ~kOpenedFile;
    // The failure being passed on is the one to report.
    int16_t error = gLastError;
    int32_t message = gLastMessage;
    // A second failure stops here. It may have overwritten the global error and message, which is
    // why both were saved above and are put back below.
    Protect([&] { fFile->Close(); }, [](TryHandler& h) { h.propagate = false; });
    gLastError = error;
    gLastMessage = message;
}

void VFileStream::Close() {
    // When the drain fails, the file is closed quietly and the drain's failure goes on to the
    // caller. When it succeeds, the file is closed below, where a failing close is reported.
    ProtectAndPass([&] { VBufferedStream::Close(); }, [&] { CloseFileQuietly(); });
    if (fFileFlags & kOpenedFile) {
        fFileFlags &= ~kOpenedFile;
        fFile->Close();
    }
}

bool VFileStream::AtEnd() {
    VFile* file = GetFile();
    if (!file) Failure(-1, 0);
    // At the end when the file's mark is at its end and every byte read has
    // been taken from the buffer.
    return file->IsAtEndOfFile() && fCursor == fDataEnd;
}

void VFileStream::MoveTo(int32_t position) {
    if (fMode & kStreamWrite) {
        // The pending bytes belong at the old base, so they must be written before the mark moves.
        // Drain also advances fBase, so the new base is set after it.
        Drain();
        fFile->SetMark(position);
        fBase = position;
        fCursor = 0;
        return;
    }
    // A target inside the loaded window needs no file access: with base 1000 and 512 valid bytes,
    // positions 1000 to 1512 only move the cursor. The sum is taken in 64 bits so that it cannot
    // overflow near the top of the range.
    if (fBase <= position && static_cast<int64_t>(position) <= static_cast<int64_t>(fBase) + fDataEnd) {
        fCursor = position - fBase;
        return;
    }
    fFile->SetMark(position);
    fBase = position;
    fCursor = 0;
    fDataEnd = fFile->Read(fBuffer, fBufferSize);
    // Standing exactly at the end is no error; beyond it is.
    if (fDataEnd == 0 && position != fFile->GetEndOfFile()) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
}

void VFileStream::Fill() {
    // The next window starts where the valid bytes ended, which is where the file's mark already
    // stands: base 1000 with 512 bytes becomes 1512.
    fBase += fDataEnd;
    fCursor = 0;
    // Emptied before the read, so a read that fails leaves no stale bytes counted as valid.
    fDataEnd = 0;
    fDataEnd = fFile->Read(fBuffer, fBufferSize);
    if (fDataEnd == 0) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
}

void VFileStream::Drain() {
    fBase += fCursor;
    fCursor = 0;
    if (!fDirty) {
        fDataEnd = 0;
        return;
    }
    int32_t length = fDataEnd;
    int32_t written = fFile->Write(fBuffer, length);
    // Cleared before the length is checked, so a Drain after a short write does not write the same
    // bytes again.
    fDirty = false;
    fDataEnd = 0;
    if (written < length) Failure(VSTREAM_ERROR_DISK_FULL, 0);
}

void VFileStream::NewFile(VFile* file) {
    if (fFileFlags & kOpenedFile) return;
    fFile = file;
    fFileFlags = file ? kOwnsFile : 0;
}

VFile* VFileStream::GetFile() { return fFile; }

VFileSpec* VFileStream::GetFileSpec() { return fFile ? fFile->GetFileSpec() : nullptr; }

void VFileStream::NewFile(VFileSpec* spec) {
    if (fFileFlags & kOpenedFile) return;
    fFile = spec ? new VFile(spec) : nullptr;
    fFileFlags = fFile ? kOwnsFile : 0;
}

VFileStream* NewFileStream(VFile* file, int32_t mode) {
    auto* stream = new VFileStream;
    stream->InitFileStream(true, file);
    ProtectAndPass([&] { stream->Open(mode); },
                   [&] {
                       stream->KillStream();
                       stream->Free();
                   });
    return stream;
}
