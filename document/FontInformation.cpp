// The trailer of a document: the Macintosh font table and the Windows block
// with its font census and printer settings. Both tables are read, checked
// against the data and kept for the read; matching the document's fonts with
// the installed ones is the font manager's, which takes them from here.

#include <cstring>
#include <vector>

#include "document/DocumentFormat.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/tyReadingStruct.h"
#include "framework/Failure.h"
#include "framework/FileStream.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Stream.h"

namespace {

// The caller's pointer is cleared before the block is freed, so a later call on the same pointer
// finds null and does nothing. The error handlers rely on this when they free again.
void FreeCensus(VMemDesc*& census) {
    if (VMemDesc* block = census) {
        census = nullptr;
        VMemFreeHandle(block);
    }
}

// Moves to the place, failing when the data end before length bytes from it.
void SeekWithin(tyReadingStruct* reading, int64_t place, int64_t length) {
    // A negative dataLength means the length is not known, and then only negative arguments are
    // refused. The sum is taken in 64 bits so that large 32-bit offsets cannot wrap: with 1000
    // bytes of data, 12 bytes at 988 pass and 12 at 990 fail.
    if (place < 0 || length < 0 || (reading->dataLength >= 0 && place + length > reading->dataLength))
        Failure(VSTREAM_ERROR_READ_PAST_END, 0);
    reading->stream->MoveTo(static_cast<int32_t>(place));
}

// A new handle holding length bytes of the stream as they are.
VMemDesc* ReadRaw(tyReadingStruct* reading, uint32_t length) {
    // The caller owns the block returned. When reading fails it is unlocked, then freed, and the
    // failure goes on to the caller.
    VMemDesc* block = VMemAllocHandle(length);
    if (!block) Failure(RW_Error_MemAlloc, 0);
    ProtectAndPass(
        [&] {
            void* at = VMemLock(block);
            if (!at) Failure(RW_Error_MemLock, 0);
            ProtectAndPass([&] { reading->stream->Get(at, static_cast<int32_t>(length)); },
                           [&] { VMemUnlock(block); });
            // The cleanup passed to ProtectAndPass runs only on failure, so the ordinary path has
            // to unlock for itself.
            VMemUnlock(block);
        },
        [&] { VMemFreeHandle(block); });
    return block;
}

uint32_t Little32(const uint8_t* at) {
    // Put together byte by byte, so the host's byte order does not matter: 10 02 00 00 in hex
    // gives 0x210, or 528. The casts come before the shifts to keep a high last byte out of the
    // sign bit of an int.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool MakeSureThisIsMSWTable(uint8_t* block, uint32_t size) {
    // Only the first two letters decide the answer. A block of two or three bytes can pass, but is
    // too short for the marking below, which changes the caller's block in place.
    if (!block || size < 2 || block[0] != 'V' || block[1] != 'Z') return false;
    if (size >= 4 && block[2] == 'e' && block[3] == 'n') {
        block[2] = 'M';
        block[3] = 'W';
    }
    return true;
}

void SetPrinterSaveInfo(TDocRoot* root, VMemDesc* handle) {
    // Takes over the handle: it is freed whether or not the settings reach a printer, and also on
    // failure, so the caller must not use or free it afterwards.
    if (!handle) return;
    ProtectAndPass(
        [&] {
            VPrinter* printer = root ? root->GetPrinter() : nullptr;
            // This return, like the one after the lock, leaves only the inner function; the handle
            // is still freed at the end.
            if (!printer) return;
            uint32_t size = VMemGetHandleSize(handle);
            auto* at = static_cast<const uint8_t*>(VMemLock(handle));
            if (!at) return;
            ProtectAndPass(
                [&] {
                    // Records of this kind are not a printer's settings.
                    if (!(size >= 5 && std::memcmp(at, "Pavok", 5) == 0))
                        printer->SetSavedPrinterInfo(at, static_cast<int32_t>(size));
                },
                [&] { VMemUnlock(handle); });
            VMemUnlock(handle);
        },
        [&] { VMemFreeHandle(handle); });
    VMemFreeHandle(handle);
}

bool TDocRoot::ReadFontInformation(tyReadingStruct* reading) {
    bool read = true;
    // These flags tell the handler which locks were actually taken, so that it undoes no others.
    bool headerLocked = false, defaultsLocked = false;
    Protect(
        [&] {
            if (!LockHeader()) Failure(RW_Error_MemLock, 0);
            headerLocked = true;
            if (!LockDefaults()) Failure(RW_Error_MemLock, 0);
            defaultsLocked = true;
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            const auto& places = reading->fontPlaces;
            // ReadMSWInfo keeps its failures to itself and answers false. That costs only the
            // Windows census: the Macintosh table below is still read, and this method can still
            // answer true.
            if (places.windowsBlockMark[0] == 'M' && places.windowsBlockMark[1] == 'W' && !ReadMSWInfo(reading))
                FreeCensus(winFontCensus);
            if (CheckOSType(places.fontTableTag, docformat::kFontTag) && places.fontTableLength > 0) {
                SeekWithin(reading, places.fontTableOffset, places.fontTableLength);
                macFontCensus = ReadRaw(reading, places.fontTableLength);
            }
            // The census blocks are the read's alone.
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            UnlockDefaults();
            defaultsLocked = false;
            UnlockHeader();
            headerLocked = false;
        },
        [&](TryHandler& h) {
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            if (defaultsLocked) UnlockDefaults();
            if (headerLocked) UnlockHeader();
            // The failure is noted in the reading state and stopped here, so the caller learns of
            // it from the answer and not from a raised failure.
            reading->PushError(RW_Func_ReadFontInformation, gLastError);
            read = false;
            h.propagate = false;
        });
    return read;
}

bool TDocRoot::ReadMSWInfo(tyReadingStruct* reading) {
    bool read = true;
    std::vector<uint8_t> directory;
    VMemDesc* printerBlock = nullptr;
    Protect(
        [&] {
            // The 6 bytes are the four-letter tag and the two-byte count that stand before the
            // directory.
            SeekWithin(reading, reading->fontPlaces.windowsBlockOffset, 6);
            char tag[4];
            reading->stream->Get(tag, 4);
            if (!CheckOSType(tag, docformat::kWindowsBlockTag)) Failure(RW_Error_BadFilePosition, 0);
            uint8_t count[2];
            reading->stream->Get(count, 2);
            // Raw, so little-endian whatever the stream.
            int32_t entries = count[0] | count[1] << 8;
            if (entries == 0) Failure(RW_Error_NoItemsInTable, 0);
            const int64_t size = static_cast<int64_t>(entries) * docformat::kDirectoryEntrySize;
            // The whole directory is checked against the data before memory is taken for it, and
            // read in one piece because fetching an entry's block moves the stream elsewhere.
            SeekWithin(reading, reading->stream->Position(), size);
            directory.resize(static_cast<size_t>(size));
            reading->stream->Get(directory.data(), static_cast<int32_t>(size));
            for (int32_t i = 0; i < entries; ++i) {
                const uint8_t* entry = directory.data() + i * docformat::kDirectoryEntrySize;
                auto offset = static_cast<int32_t>(Little32(entry + 4));
                auto length = static_cast<int32_t>(Little32(entry + 8));
                // Entries without a place or a length are passed over and do not end the read.
                // Values of 2^31 and more turn negative in the casts above and are skipped too.
                if (offset <= 0 || length <= 0) continue;
                const char* name = reinterpret_cast<const char*>(entry);
                if (CheckOSType(name, docformat::kFontTag)) {
                    SeekWithin(reading, offset, length);
                    // A second font entry replaces the first.
                    FreeCensus(winFontCensus);
                    winFontCensus = ReadRaw(reading, static_cast<uint32_t>(length));
                    MakeSureThisIsMSWTable(static_cast<uint8_t*>(VMemLock(winFontCensus)),
                                           static_cast<uint32_t>(length));
                    VMemUnlock(winFontCensus);
                } else if (CheckOSType(name, docformat::kPrinterTag) && reading->IsDocumentMode()) {
                    // Offsets count from the start of the stream, not from the directory. Printer
                    // settings are fetched in document mode only; otherwise the entry is ignored.
                    SeekWithin(reading, offset, length);
                    printerBlock = ReadRaw(reading, static_cast<uint32_t>(length));
                    VMemDesc* handing = printerBlock;
                    // Cleared before the call because SetPrinterSaveInfo frees the block even when
                    // it fails; the handler below would otherwise free it a second time.
                    printerBlock = nullptr;
                    SetPrinterSaveInfo(this, handing);
                }
            }
        },
        [&](TryHandler& h) {
            if (printerBlock) VMemFreeHandle(printerBlock);
            // A Windows census read before the failure is left in place here; ReadFontInformation
            // frees it on the false answer.
            reading->PushError(RW_Func_ReadMSWInfo, gLastError);
            read = false;
            h.propagate = false;
        });
    return read;
}
