// The trailer of a document as it is written: the Macintosh font table, the
// Windows block with its font census and printer settings, and the defaults
// record written again at its place with where they went.
//
// The Windows block is little-endian whatever the stream: its directory is
// built byte by byte. It is written front to back, the directory (the
// entries not written as zeros) before the data, so nothing between its
// parts is left unwritten.

#include <algorithm>
#include <cstring>

#include "document/DocumentFormat.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Stream.h"

namespace {

constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;
constexpr uint32_t kWindowsBlockUsed = 12;

// Failures of the stream or of the file below it: bytes of the write, and
// whatever the stream still held, did not reach the data. Data missing them
// are no document, so these end the write in any step.
bool DataLost(int16_t error) {
    const auto code = static_cast<uint16_t>(error);
    return (code >= 0xC181 && code <= 0xC18C) || (code >= 0xC18F && code <= 0xC193) ||
           (error >= 1026 && error <= 1042);
}

void FreeCensus(VMemDesc*& census) {
    if (VMemDesc* block = census) {
        census = nullptr;
        VMemFreeHandle(block);
    }
}

void PutLittle16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void PutLittle32(uint8_t* at, uint32_t v) {
    PutLittle16(at, v);
    PutLittle16(at + 2, v >> 16);
}

// Writes the first size bytes of a block as they are.
void PutHandle(VStream* stream, VMemDesc* block, uint32_t size) {
    void* at = VMemLock(block);
    if (!at) Failure(RW_Error_MemLock, 0);
    ProtectAndPass([&] { stream->Put(at, static_cast<int32_t>(size)); }, [&] { VMemUnlock(block); });
    VMemUnlock(block);
}

}  // namespace

VMemDesc* GetPrinterSaveInfo(TDocRoot* root) {
    VPrinter* printer = root ? root->GetPrinter() : nullptr;
    if (!printer) return nullptr;
    int32_t size = printer->GetSavedPrinterInfo(nullptr);
    if (size <= 0) return nullptr;
    VMemDesc* block = VMemAllocHandle(static_cast<uint32_t>(size));
    if (!block) Failure(RW_Error_MemAlloc, 0);
    ProtectAndPass(
        [&] {
            void* at = VMemLock(block);
            if (!at) Failure(RW_Error_MemLock, 0);
            int32_t filled = printer->GetSavedPrinterInfo(at);
            VMemUnlock(block);
            if (filled != size) Failure(RW_Error_MemLock, 0);
        },
        [&] { VMemFreeHandle(block); });
    return block;
}

void TDocRoot::TakeFontCensus() {
    // The font manager keeps no census of a document's fonts yet: there are
    // no census blocks, and the document goes out without font tables.
    FreeCensus(macFontCensus);
    FreeCensus(winFontCensus);
}

bool TDocRoot::WriteFontInformation(tyWritingStruct* writing) {
    bool answer = true;
    bool defaultsLocked = false;
    // Set once the stream has been moved back to the defaults record.
    bool atDefaults = false;
    Protect(
        [&] {
            OMHeaderRec* h = LockHeader();
            if (!h) Failure(RW_Error_MemLock, 0);
            int16_t current = h->currentDrawing;
            UnlockHeader();
            if (!drawings || !drawings->IsSlotInUse(current)) Failure(RW_Error_MemLock, 0);

            OMDefaultRec* d = LockDefaults();
            if (!d) Failure(RW_Error_MemLock, 0);
            defaultsLocked = true;
            TakeFontCensus();
            VStream* stream = writing->stream;
            if (macFontCensus) {
                int32_t at = stream->Position();
                PutHandle(stream, macFontCensus, VMemGetHandleSize(macFontCensus));
                std::memcpy(defaults->fontTableTag, docformat::kFontTag, 4);
                defaults->fontTableOffset = static_cast<uint32_t>(at);
                defaults->fontTableLength = VMemGetHandleSize(macFontCensus);
            }
            defaults->windowsBlockOffset = static_cast<uint32_t>(stream->Position());
            if (WriteMSWInfo(writing)) {
                defaults->windowsBlockMark[0] = 'M';
                defaults->windowsBlockMark[1] = 'W';
                defaults->windowsBlockUsed = kWindowsBlockUsed;
            } else {
                defaults->windowsBlockMark[0] = defaults->windowsBlockMark[1] = 0;
                defaults->windowsBlockUsed = 0;
                defaults->windowsBlockOffset = 0;
            }
            UnlockDefaults();
            defaultsLocked = false;

            int32_t end = stream->Position();
            if (end == 0 || defaultsPosition == 0) Failure(RW_Error_BadFilePosition, 0);
            stream->MoveTo(defaultsPosition);
            atDefaults = true;
            if (!WriteDefaults(writing)) Failure(RW_Error_WriteDefaults, 0);
            stream->MoveTo(end);
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
        },
        [&](TryHandler& h) {
            if (defaultsLocked) UnlockDefaults();
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            if (gLastError == kQuietError && gLastMessage == kQuietMessage) return;  // passed on
            writing->PushError(RW_Func_WriteFontInformation, gLastError);
            h.propagate = false;
            if (DataLost(gLastError)) {
                answer = false;
                return;
            }
            // The file keeps a defaults record that names no font tables: the
            // first one, or, when it was being written again, one written
            // once more in that form.
            if (!atDefaults || defaultsPosition == 0) return;
            Protect(
                [&] {
                    int32_t end = writing->stream->Position();
                    writing->stream->MoveTo(defaultsPosition);
                    defaultsPosition = 0;
                    answer = WriteDefaults(writing);
                    writing->stream->MoveTo(end);
                },
                [&](TryHandler& inner) {
                    answer = false;
                    inner.propagate = false;
                });
        });
    return answer;
}

bool TDocRoot::WriteMSWInfo(tyWritingStruct* writing) {
    bool written = true;
    int32_t countAt = -1;
    VMemDesc* printerBlock = nullptr;
    Protect(
        [&] {
            VStream* stream = writing->stream;
            for (char ch : docformat::kWindowsBlockTag) stream->PutChar(ch);
            // Room for the printer entry too, except in clipboard data of a
            // selection, which never carry one.
            const int reserved = writing->mode == kIOClipboardMode ? 1 : 2;
            countAt = stream->Position();

            struct Entry {
                const char* tag;
                VMemDesc* block;
                uint32_t length;
            } entries[2];
            int count = 0;
            if (winFontCensus && VMemGetHandleSize(winFontCensus) > 0)
                entries[count++] = {docformat::kFontTag, winFontCensus, VMemGetHandleSize(winFontCensus)};
            if (reserved > 1) {
                printerBlock = GetPrinterSaveInfo(this);
                // The settings' own length: their block may be larger.
                if (printerBlock) {
                    auto length = static_cast<uint32_t>(printer->GetSavedPrinterInfo(nullptr));
                    entries[count++] = {docformat::kPrinterTag, printerBlock,
                                        std::min(length, VMemGetHandleSize(printerBlock))};
                }
            }

            uint8_t directory[2 + 2 * docformat::kDirectoryEntrySize] = {};
            PutLittle16(directory, static_cast<uint32_t>(count));
            uint32_t dataAt = static_cast<uint32_t>(countAt) + 2 + docformat::kDirectoryEntrySize * reserved;
            for (int i = 0; i < count; ++i) {
                uint8_t* entry = directory + 2 + i * docformat::kDirectoryEntrySize;
                std::memcpy(entry, entries[i].tag, 4);
                uint32_t length = entries[i].length;
                PutLittle32(entry + 4, dataAt);
                PutLittle32(entry + 8, length);
                dataAt += length;
            }
            stream->Put(directory, 2 + docformat::kDirectoryEntrySize * reserved);
            for (int i = 0; i < count; ++i) PutHandle(stream, entries[i].block, entries[i].length);
            if (stream->Position() != static_cast<int32_t>(dataAt)) Failure(RW_Error_BadFilePosition, 0);
            if (VMemDesc* block = printerBlock) {
                printerBlock = nullptr;
                VMemFreeHandle(block);
            }
        },
        [&](TryHandler& h) {
            if (VMemDesc* block = printerBlock) {
                printerBlock = nullptr;
                VMemFreeHandle(block);
            }
            writing->PushError(RW_Func_WriteMSWInfo, gLastError);
            // The write itself failed: that ends it.
            if (DataLost(gLastError)) return;
            // What was written of the block reads as an empty one.
            if (countAt >= 0) {
                Protect(
                    [&] {
                        const uint8_t none[2] = {0, 0};
                        writing->stream->MoveTo(countAt);
                        writing->stream->Put(none, 2);
                    },
                    [](TryHandler& inner) { inner.propagate = false; });
            }
            written = false;
            h.propagate = false;
        });
    return written;
}
