/*
 * Reads and writes a toolkit memory block through the address it has while locked. Open allocates
 * a block if needed and hands it to OpenOld, which locks it and takes its size as the data length.
 * Put and Get copy at fPosition and move it on; a Put past the allocation goes through
 * ResizeHandle to GrowHandle, which may change fAddress. Close unlocks the block but keeps the
 * handle, and SetHandle and FreeHandle are refused until the stream is closed.
 */
#include "framework/HandleStream.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Memory.h"

void VHandleStream::InitStream(bool) { VStream::InitStream(false); }

void VHandleStream::InitHandleStream(int32_t growth) {
    VStream::InitStream(false);
    // A growth of 0 selects the default of 4000; Open makes the same substitution for a stream
    // that never came through here.
    fGrowth = growth ? growth : kDefaultGrowth;
    fHandle = 0;
    fAddress = nullptr;
    fAllocated = fDataEnd = fPosition = 0;
}

void VHandleStream::KillStream() { FreeHandle(); }

void VHandleStream::Open(int32_t mode) {
    VStream::Open(mode);
    if (fGrowth == 0) fGrowth = kDefaultGrowth;
    Protect(
        [&] {
            // A block kept from an earlier opening, or given by SetHandle, is used again instead
            // of a new one.
            if (!fHandle) {
                fHandle = UMEMALLOC(gClient, 1, static_cast<uint32_t>(fGrowth));
                FailUCS();
            }
            if (!fHandle) Failure(VSTREAM_ERROR_NO_HANDLE, 0);
            // Mode 0 because VStream::Open has already run. OpenOld then neither opens the base
            // again nor closes it on failure; the handler below does that.
            OpenOld(0, fHandle);
        },
        [&](TryHandler&) { VStream::Close(); });
}

void VHandleStream::OpenOld(int32_t mode, UId handle) {
    if (!handle) {
        Open(mode);
        return;
    }
    if (mode) VStream::Open(mode);
    bool opened = mode != 0;
    Protect(
        [&] {
            fHandle = handle;
            int32_t size = static_cast<int32_t>(UMEMGETSIZE(gClient, handle));
            FailUCS();
            fAllocated = fDataEnd = size;
            if (!fAddress) {
                fAddress = static_cast<uint8_t*>(UMEMLOCK(gClient, handle));
                FailUCS();
                if (!fAddress) Failure(-1, 0);
            }
            fPosition = 0;
        },
        [&](TryHandler&) {
            // Only an opening made by this call is undone; with mode 0 the caller closes the
            // stream.
            if (opened) VStream::Close();
        });
}

void VHandleStream::Close() {
    VStream::Close();
    if (fAddress) UMEMUNLOCK(gClient, fHandle);
    fAddress = nullptr;
    // The data length is not kept with the block: the next opening takes it from the block's size
    // again.
    fPosition = fDataEnd = 0;
}

bool VHandleStream::AtEnd() { return fPosition >= fDataEnd; }

int32_t VHandleStream::Position(int32_t) {
    if (fMode == 0) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    return fPosition;
}

void VHandleStream::MoveTo(int32_t position) {
    if (fMode == 0) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    fPosition = position;
}

void VHandleStream::Put(const void* data, int32_t length, ConvertStr) {
    if (fMode != kStreamWrite || !fAddress) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    if (length <= 0) return;
    if (fPosition < 0) Failure(VSTREAM_ERROR_OUT_OF_BOUNDS, 0);
    // Computed in 64 bits, so a large length cannot wrap round and slip past the size test.
    int64_t end = static_cast<int64_t>(fPosition) + length;
    if (end > fAllocated) {
        int32_t growth = fGrowth > 0 ? fGrowth : kDefaultGrowth;
        // Grows in whole increments and always by at least one. With 4000 bytes allocated and a
        // growth of 4000, an end of 4100 gives 8000, and an end of exactly 8000 gives 12000. From
        // 30000, an end of 31000 would give 34000 and is cut to 32000. An end beyond 32000 is not
        // cut, so GrowHandle refuses it.
        int64_t size = fAllocated + ((end - fAllocated) / growth + 1) * growth;
        // The last step is cut to the limit, so every byte up to it can be had.
        if (size > kMaxSize && end <= kMaxSize) size = kMaxSize;
        ResizeHandle(size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size));
        if (end > fAllocated) Failure(VSTREAM_ERROR_CANT_GROW_HANDLE, 0);
    }
    // fAddress is read only now because growing the block may have moved it.
    UDBLKCOPY(gClient, fAddress + fPosition, data, static_cast<uint32_t>(length));
    fPosition += length;
    // Overwriting bytes inside the data leaves its end alone; only a write beyond it extends it.
    if (fDataEnd < fPosition) fDataEnd = fPosition;
}

void VHandleStream::Get(void* data, int32_t length, ConvertStr) {
    if (fMode != kStreamRead || !fAddress) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    if (length <= 0) return;
    // Only bytes within the data: a position moved beyond it reads nothing.
    if (fPosition < 0 || static_cast<int64_t>(fPosition) + length > fDataEnd)
        Failure(VSTREAM_ERROR_READ_PAST_END, 0);
    // A read is all or nothing: a refused one has copied no bytes and left the position where it
    // was.
    UDBLKCOPY(gClient, data, fAddress + fPosition, static_cast<uint32_t>(length));
    fPosition += length;
}

void VHandleStream::PutThru(const void*, uint8_t) {
    Failure(VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED, 0);
}

int32_t VHandleStream::GetThru(void*, uint8_t, int32_t) {
    Failure(VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED, 0);
}

int32_t VHandleStream::GetThruN(void*, uint8_t, int32_t) {
    Failure(VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED, 0);
}

void VHandleStream::AllocHandle(int32_t) { Failure(VSTREAM_ERROR_FUNCTION_NOT_IMPLEMENTED, 0); }

UId VHandleStream::GetHandle() { return fHandle; }

void VHandleStream::SetHandle(UId handle) {
    if (fMode != 0) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    fHandle = handle;
}

void VHandleStream::FreeHandle() {
    if (fMode != 0) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    // The block is unlocked while the handle is still known, and only then freed.
    if (fAddress) UMEMUNLOCK(gClient, fHandle);
    fAddress = nullptr;
    if (fHandle) UMEMFREE(gClient, fHandle);
    fHandle = 0;
}

// Sets the block to exactly this size, which may also be smaller than before. The lock is released
// for the resize and taken again afterwards, so any address held from before the call is stale.
void VHandleStream::GrowHandle(int32_t size) {
    if (size <= 0 || size > kMaxSize) Failure(VSTREAM_ERROR_HANDLE_SIZE_NULL, 0);
    bool locked = fAddress != nullptr;
    if (locked) UMEMUNLOCK(gClient, fHandle);
    fAddress = nullptr;
    UMEMSETSIZE(gClient, fHandle, 0, static_cast<uint32_t>(size));
    // The result is copied because the lock call below reports through the same record. Locking
    // again before raising the failure leaves the stream usable with its old block.
    Client resized = gClient;
    if (locked) fAddress = static_cast<uint8_t*>(UMEMLOCK(gClient, fHandle));
    // A block that could not be resized keeps its old size and contents.
    if (resized.code != 0) Failure(resized.code, 0);
    FailUCS();
    // After shrinking, the position and the data end are pulled back inside the block.
    if (fPosition > size) fPosition = size;
    if (fDataEnd > size) fDataEnd = size;
    fAllocated = size;
}

void VHandleStream::ResizeHandle(int32_t size) { GrowHandle(size); }

int32_t VHandleStream::GetSize() {
    if (!fHandle) return 0;
    // Asks the toolkit and refreshes fAllocated, so a size changed outside the stream is picked
    // up.
    fAllocated = static_cast<int32_t>(UMEMGETSIZE(gClient, fHandle));
    FailUCS();
    return fAllocated;
}
