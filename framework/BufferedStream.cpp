/*
 * Moves bytes between callers and a locked memory block, so that small values cost little more
 * than a copy. fCursor and fDataEnd are offsets in the block, and fBase is the stream position of
 * its first byte. Open locks the block and Close unlocks it; puts and gets need it locked. What
 * fits is copied directly, the rest goes through the across-loads routines, which call Drain or
 * Fill at the block's edge. Streams without a block of their own share one, which a single open
 * stream can hold at a time.
 */
#include "framework/BufferedStream.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Memory.h"

// The shared block's handle, 0 until sharedBuffer first needs it. KillStream frees only owned
// blocks, so this one stays for the next stream.
UId gBufferedStreamHandle = 0;

namespace {

// The stream that has the shared buffer open, if any.
VBufferedStream* gSharedBufferUser = nullptr;

// Settles for less when memory is short: 4096 bytes, then 1024, then 512, failing only when all
// three are refused.
UId sharedBuffer() {
    if (gBufferedStreamHandle == 0) {
        for (uint32_t size : {4096u, 1024u, 512u}) {
            gBufferedStreamHandle = UMEMALLOC(gClient, 0, size);
            if (gBufferedStreamHandle) break;
        }
        if (gBufferedStreamHandle == 0) Failure(VSTREAM_ERROR_HANDLE_STILL_NULL, 1);
    }
    return gBufferedStreamHandle;
}

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// Most puts and gets are single 16- and 32-bit values: copy those without a call.
inline void copyBytes(uint8_t* to, const uint8_t* from, int32_t n) {
    switch (n) {
    case 1: *to = *from; break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, static_cast<size_t>(n)); break;
    }
}

}  // namespace

// Drops the claim on the shared block, or later opens would be refused on behalf of a stream that
// is gone. An owned block is freed by KillStream, not here.
VBufferedStream::~VBufferedStream() {
    if (gSharedBufferUser == this) gSharedBufferUser = nullptr;
}

void VBufferedStream::InitBufferedStream(bool swap) {
    InitStream(swap);
    // Cleared before SetBufferSize, which could otherwise take leftover values for an owned block
    // and free it.
    fBufferBlock = 0;
    fBufferSize = 0;
    fOwnBuffer = false;
    SetBufferSize(0);
    fBuffer = nullptr;
    fBase = fCursor = fDataEnd = 0;
    fDirty = false;
}

// Size 0 selects the shared block, a positive size allocates one that this stream owns. When the
// allocation yields nothing, or the size is negative, the present block stays in use.
void VBufferedStream::SetBufferSize(int32_t size) {
    // The buffer is locked and in use while the stream is open.
    if (fMode != 0) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    UId block = size == 0 ? sharedBuffer() : (size > 0 ? UMEMALLOC(gClient, 0, size) : 0);
    if (block) {
        if (fOwnBuffer && fBufferBlock) UMEMFREE(gClient, fBufferBlock);
        fBufferBlock = block;
        fOwnBuffer = size != 0;
    }
    // Asks for the block's real size, since the shared block may be any of three sizes and a
    // refused request leaves the old one.
    fBufferSize = fBufferBlock ? static_cast<int32_t>(UMEMGETSIZE(gClient, fBufferBlock)) : 0;
}

int32_t VBufferedStream::GetBufferSize() { return fBufferSize; }

// Only an owned block is unlocked and freed. With fBufferBlock back at 0, a later Open falls back
// on the shared block.
void VBufferedStream::KillStream() {
    if (fOwnBuffer && fBufferBlock) {
        if (fBuffer) UMEMUNLOCK(gClient, fBufferBlock);
        fBuffer = nullptr;
        UMEMFREE(gClient, fBufferBlock);
        fBufferBlock = 0;
        fBufferSize = 0;
        fOwnBuffer = false;
    }
    if (gSharedBufferUser == this) gSharedBufferUser = nullptr;
}

void VBufferedStream::Open(int32_t mode) {
    VStream::Open(mode);
    // If the block can't be had or locked, the base class's Open is undone and the failure still
    // passes on.
    Protect(
        [&] {
            if (fBufferBlock == 0) {
                fBufferBlock = sharedBuffer();
                fOwnBuffer = false;
                fBufferSize = static_cast<int32_t>(UMEMGETSIZE(gClient, fBufferBlock));
            }
            bool shared = !fOwnBuffer;
            // Two open streams on the shared buffer would overwrite each other's bytes.
            if (shared && gSharedBufferUser && gSharedBufferUser != this)
                Failure(VSTREAM_ERROR_ALREADY_OPEN, 0);
            if (!fBuffer) {
                fBuffer = static_cast<uint8_t*>(UMEMLOCK(gClient, fBufferBlock));
                FailUCS();
                if (!fBuffer) Failure(-1, 0);
            }
            // Claimed last, so an open that failed to lock the block never keeps other streams
            // out.
            if (shared) gSharedBufferUser = this;
        },
        [&](TryHandler&) { VStream::Close(); });
    fBase = fCursor = fDataEnd = 0;
    fDirty = false;
}

void VBufferedStream::ReleaseBuffer() {
    if (fBuffer) UMEMUNLOCK(gClient, fBufferBlock);
    fBuffer = nullptr;
    if (gSharedBufferUser == this) gSharedBufferUser = nullptr;
}

// The buffer is released and the base stream closed whether or not Drain fails; a failure passes
// on after that.
void VBufferedStream::Close() {
    ProtectAndPass(
        [&] {
            if (fMode & kStreamWrite) Drain();
        },
        [&] {
            ReleaseBuffer();
            VStream::Close();
        });
    ReleaseBuffer();
    VStream::Close();
}

int32_t VBufferedStream::Position(int32_t) { return fBase + fCursor; }

int32_t VBufferedStream::Size() { return fDataEnd; }

// Goes forward a load at a time. With fBase 0, fDataEnd 4096 and position 5000, one Fill leaves
// 904 to go, which becomes fCursor. An empty load fails, as subtracting 0 would never end the
// loop.
void VBufferedStream::MoveTo(int32_t position) {
    if (!(fMode & kStreamRead)) Failure(VSTREAM_ERROR_BAD_VMODE, 1);
    if (position < 0) Failure(VSTREAM_ERROR_OUT_OF_BOUNDS, 0);
    while (position > fDataEnd) {
        if (fDataEnd <= 0) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
        position -= fDataEnd;
        Fill();
    }
    fCursor = position;
}

void VBufferedStream::Truncate(int32_t size) {
    if (fCursor > size) MoveTo(size);
    fDataEnd = smaller(fDataEnd, size);
}

void VBufferedStream::Put(const void* data, int32_t length, ConvertStr descriptor) {
    // The common case: the bytes fit in the buffer as it stands (a described
    // record with room to spare, as the rule for records asks).
    bool described = fSwap && descriptor;
    int32_t room = fBufferSize - fCursor;
    // A described record must leave at least one byte free, a plain one may fill the block
    // exactly. A closed stream or a length of 0 or less also falls through to PutAcrossLoads,
    // which sorts those out.
    if (fBuffer && length > 0 && (described ? length < room : length <= room)) {
        uint8_t* to = fBuffer + fCursor;
        if (described)
            ByteSwapStructCopy(to, data, static_cast<size_t>(length), descriptor);
        else
            copyBytes(to, static_cast<const uint8_t*>(data), length);
        fCursor += length;
        if (fDataEnd < fCursor) fDataEnd = fCursor;
        fDirty = true;
        return;
    }
    PutAcrossLoads(data, length, descriptor);
}

void VBufferedStream::PutAcrossLoads(const void* data, int32_t length, ConvertStr descriptor) {
    if (!fBuffer) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    if (length <= 0) return;
    auto* from = static_cast<const uint8_t*>(data);
    int32_t recordStart = -1;
    if (fSwap && descriptor) {
        // A described record is converted in the buffer, so it must lie in one load.
        if (static_cast<int64_t>(fCursor) + length >= fBufferSize) Drain();
        if (fBufferSize < length) Failure(VSTREAM_ERROR_BUFFER_TOO_SMALL, 0);
        recordStart = fCursor;
    }
    int32_t rest = length;
    while (rest > 0) {
        // Never drains inside a described record: recordStart must still point at its first byte
        // for the conversion below.
        if (fCursor >= fBufferSize && recordStart < 0) Drain();
        fDirty = true;
        int32_t n = smaller(rest, fBufferSize - fCursor);
        std::memcpy(fBuffer + fCursor, from, static_cast<size_t>(n));
        from += n;
        rest -= n;
        fCursor += n;
        if (fDataEnd < fCursor) fDataEnd = fCursor;
    }
    if (recordStart >= 0)
        ByteSwapStructWithin(fBuffer + recordStart, descriptor, static_cast<size_t>(length));
}

// Copies up to and including the terminator, draining whenever the block is full. The terminator
// is the only thing that ends the copy, so the source has to contain it.
void VBufferedStream::PutThru(const void* data, uint8_t terminator) {
    if (!fBuffer) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    auto* from = static_cast<const uint8_t*>(data);
    for (bool done = false; !done;) {
        if (fCursor >= fBufferSize) Drain();
        fDirty = true;
        while (fCursor < fBufferSize) {
            uint8_t b = *from++;
            fBuffer[fCursor++] = b;
            if (b == terminator) {
                done = true;
                break;
            }
        }
        if (fDataEnd < fCursor) fDataEnd = fCursor;
    }
}

void VBufferedStream::Get(void* data, int32_t length, ConvertStr descriptor) {
    // Taken only when the block already holds every byte asked for; otherwise nothing has been
    // consumed and GetAcrossLoads starts afresh.
    if (fBuffer && length > 0 && length <= fDataEnd - fCursor) {
        if (fSwap && descriptor)
            ByteSwapStructCopy(data, fBuffer + fCursor, static_cast<size_t>(length), descriptor);
        else
            copyBytes(static_cast<uint8_t*>(data), fBuffer + fCursor, length);
        fCursor += length;
        return;
    }
    GetAcrossLoads(data, length, descriptor);
}

void VBufferedStream::GetAcrossLoads(void* data, int32_t length, ConvertStr descriptor) {
    if (!fBuffer) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    if (length <= 0) return;
    auto* to = static_cast<uint8_t*>(data);
    int32_t rest = length;
    // With 10 bytes wanted and 6 left, 6 are copied, Fill runs, and the other 4 come from the next
    // load. A Fill that brings nothing is a read past the end.
    while (rest > 0) {
        if (fCursor >= fDataEnd) {
            Fill();
            if (fCursor >= fDataEnd) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
        }
        int32_t n = smaller(rest, fDataEnd - fCursor);
        std::memcpy(to, fBuffer + fCursor, static_cast<size_t>(n));
        to += n;
        rest -= n;
        fCursor += n;
    }
    // Converted in the caller's memory once complete, so a record being read may span loads,
    // unlike one being written.
    if (fSwap && descriptor) ByteSwapStructWithin(data, descriptor, static_cast<size_t>(length));
}

// Single values straight to and from the buffer when they fit; otherwise the
// general path of the stream protocol.
template <class T>
bool VBufferedStream::PutValue(T value) {
    // Answers false before changing anything, so the caller can send the whole value down the
    // general path.
    if (!fBuffer || fBufferSize - fCursor < static_cast<int32_t>(sizeof value)) return false;
    std::memcpy(fBuffer + fCursor, &value, sizeof value);
    fCursor += static_cast<int32_t>(sizeof value);
    if (fDataEnd < fCursor) fDataEnd = fCursor;
    fDirty = true;
    return true;
}

template <class T>
bool VBufferedStream::GetValue(T& value) {
    if (!fBuffer || fDataEnd - fCursor < static_cast<int32_t>(sizeof value)) return false;
    std::memcpy(&value, fBuffer + fCursor, sizeof value);
    fCursor += static_cast<int32_t>(sizeof value);
    return true;
}

void VBufferedStream::PutShort(int16_t value) {
    // The direct path stores the value already swapped; the fallback is handed it unswapped.
    if (!PutValue(fSwap ? ByteSwapINT16(value) : value)) VStream::PutShort(value);
}

void VBufferedStream::PutLong(int32_t value) {
    if (!PutValue(fSwap ? ByteSwapINT32(value) : value)) VStream::PutLong(value);
}

int16_t VBufferedStream::GetShort() {
    int16_t value;
    if (!GetValue(value)) return VStream::GetShort();
    return fSwap ? ByteSwapINT16(value) : value;
}

int32_t VBufferedStream::GetLong() {
    int32_t value;
    if (!GetValue(value)) return VStream::GetLong();
    return fSwap ? ByteSwapINT32(value) : value;
}

// Answers the number of bytes stored, terminator included. Reaching the limit first ends the read
// with no terminator added.
int32_t VBufferedStream::GetThruN(void* data, uint8_t terminator, int32_t limit) {
    if (!fBuffer) Failure(VSTREAM_ERROR_BAD_VMODE, 0);
    auto* to = static_cast<uint8_t*>(data);
    int32_t stored = 0;
    while (stored < limit) {
        if (fCursor >= fDataEnd) {
            if (AtEnd()) {
                // The data ends without a terminator: supply it.
                if (stored > 0) to[stored++] = terminator;
                break;
            }
            Fill();
            if (fCursor >= fDataEnd) break;
        }
        while (stored < limit && fCursor < fDataEnd) {
            uint8_t b = fBuffer[fCursor++];
            to[stored++] = b;
            if (b == terminator) return stored;
        }
    }
    return stored;
}

// Advances the position past the present load and rewinds the cursor; no bytes are read here and
// fDataEnd is left as it was.
void VBufferedStream::Fill() {
    fBase += fDataEnd;
    fCursor = 0;
}

// Advances by fCursor, the bytes passed so far, so Position answers the same before and after: 0 +
// 4096 becomes 4096 + 0.
void VBufferedStream::Drain() {
    fBase += fCursor;
    fCursor = 0;
}
