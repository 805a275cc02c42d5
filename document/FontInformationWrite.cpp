// The trailer of a document as it is written: the census of every font the
// texts use, the Macintosh census, the Windows block with the Windows census
// and the printer's saved settings, and the defaults record rewritten with
// where they are. A failure here costs the file its font tables, never the
// file itself, unless the stream itself failed: then bytes are missing from
// the file and the write ends.

#include <cstring>

#include "document/DocumentFormat.h"
#include "document/DocumentReader.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/tyWritingStruct.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Stream.h"
#include "text/FontCensus.h"
#include "text/FontManager.h"

namespace {

constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// Failures of the stream or of the file below it: bytes of the write, and
// whatever the stream still held, did not reach the data. Data missing them
// are no document, so these end the write.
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

bool VisitOneObjectStep(void* item, intptr_t data) {
    VZVisitOneObject(static_cast<OMObjectRec*>(item), reinterpret_cast<const VisitFontOptions*>(data));
    return true;
}

// Writes the first length bytes of the block as they are.
void WriteRaw(VStream* stream, VMemDesc* block, uint32_t length) {
    const bool wasLocked = VMemGetLockState(block);
    const void* at = VMemLock(block);
    if (!at) Failure(RW_Error_MemLock, 0);
    ProtectAndPass([&] { stream->Put(at, static_cast<int32_t>(length)); }, [&] { VMemSetLockState(block, wasLocked); });
    VMemSetLockState(block, wasLocked);
}

// The bytes a census takes: its memory block may be longer.
uint32_t CensusLength(VMemDesc* block, bool bigEndian) {
    const bool wasLocked = VMemGetLockState(block);
    const auto* at = static_cast<const uint8_t*>(VMemLock(block));
    if (!at) Failure(RW_Error_MemLock, 0);
    const uint32_t length = CE_GetCensusSize(at, VMemGetHandleSize(block), bigEndian);
    VMemSetLockState(block, wasLocked);
    if (length == 0) Failure(RW_Error_InvalidFile, 0);
    return length;
}

void PutLittle16(VStream* stream, uint32_t v) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    stream->Put(bytes, 2);
}

void PutLittle32(VStream* stream, uint32_t v) {
    PutLittle16(stream, v);
    PutLittle16(stream, v >> 16);
}

}  // namespace

VMemDesc* GetPrinterSaveInfo(TDocRoot* root, int32_t* length) {
    if (length) *length = 0;
    VPrinter* printer = root ? root->GetPrinter() : nullptr;
    if (!printer) return nullptr;
    const int32_t size = printer->GetSavedPrinterInfo(nullptr);
    if (size <= 0) return nullptr;
    if (length) *length = size;
    VMemDesc* block = VMemAllocHandle(static_cast<uint32_t>(size));
    if (!block) Failure(RW_Error_MemAlloc, 0);
    ProtectAndPass(
        [&] {
            void* at = VMemLock(block);
            if (!at) Failure(RW_Error_MemLock, 0);
            ProtectAndPass([&] { printer->GetSavedPrinterInfo(at); }, [&] { VMemUnlock(block); });
            VMemUnlock(block);
        },
        [&] { VMemFreeHandle(block); });
    return block;
}

bool TDocRoot::WriteFontInformation(tyWritingStruct* writing) {
    bool answer = true;
    bool headerLocked = false, defaultsLocked = false;
    // Set once the stream stands at the defaults record for its rewrite.
    bool rewriting = false;
    Protect(
        [&] {
            FailNullPtr(writing, RW_Error_InvaldStream, 0);
            VStream* stream = writing->stream;
            FailNullPtr(stream, RW_Error_InvaldStream, 0);
            OMHeaderRec* h = LockHeader();
            if (!h) Failure(RW_Error_MemLock, 0);
            headerLocked = true;
            if (!GetDwgPtr(h->currentDrawing)) Failure(RW_Error_MemLock, 0);
            UnlockHeader();
            headerLocked = false;

            OMDefaultRec* d = LockDefaults();
            if (!d) Failure(RW_Error_MemLock, 0);
            defaultsLocked = true;
            FontManager* fonts = gFontManager;
            FailNIL(fonts);
            fonts->VZInitialize(fontMapper);
            if (drawings && drawings->Size() > 0) {
                fonts->VZAddToCensus(fontMapper, d->textFont);
                VisitFontOptions options{fontMapper, true, 0};
                drawings->ForEachSlotIf(
                    [](void* item, intptr_t data) {
                        VisitAllObjects(static_cast<OMDwgRec*>(item), &VisitOneObjectStep, data);
                        return true;
                    },
                    reinterpret_cast<intptr_t>(&options));
            }
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            macFontCensus = fonts->VZGetMACCensusHandle(fontMapper);
            winFontCensus = fonts->VZGetMSWCensusHandle(fontMapper);
            // The Windows census goes into the Windows block marked as such.
            if (winFontCensus) {
                const bool wasLocked = VMemGetLockState(winFontCensus);
                MakeSureThisIsMSWTable(static_cast<uint8_t*>(VMemLock(winFontCensus)),
                                       VMemGetHandleSize(winFontCensus));
                VMemSetLockState(winFontCensus, wasLocked);
            }

            if (macFontCensus) {
                const int32_t at = stream->Position();
                const uint32_t length = CensusLength(macFontCensus, true);
                WriteRaw(stream, macFontCensus, length);
                std::memcpy(d->fontTableTag, docformat::kFontTag, 4);
                d->fontTableOffset = static_cast<uint32_t>(at);
                d->fontTableLength = length;
            }
            d->windowsBlockOffset = static_cast<uint32_t>(stream->Position());
            if (WriteMSWInfo(writing)) {
                d->windowsBlockMark[0] = 'M';
                d->windowsBlockMark[1] = 'W';
                d->windowsBlockUsed = 12;
            } else {
                d->windowsBlockMark[0] = d->windowsBlockMark[1] = 0;
                d->windowsBlockUsed = 0;
                d->windowsBlockOffset = 0;
            }
            UnlockDefaults();
            defaultsLocked = false;

            const int32_t end = stream->Position();
            if (end == 0 || defaultsPosition == 0) Failure(RW_Error_BadFilePosition, 0);
            stream->MoveTo(defaultsPosition);
            rewriting = true;
            if (!WriteDefaults(writing)) Failure(RW_Error_WriteDefaults, 0);
            stream->MoveTo(end);
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
        },
        [&](TryHandler& h) {
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            const bool quiet = error == kQuietError && message == kQuietMessage;
            if (defaultsLocked) UnlockDefaults();
            if (headerLocked) UnlockHeader();
            if (!quiet && writing) writing->PushError(RW_Func_WriteFontInformation, error);
            if (!quiet && DataLost(error)) {
                // The file has a hole: nothing written now mends it.
                answer = false;
            } else if (rewriting && defaultsPosition != 0 && writing && writing->stream) {
                // The record at the start names no font tables: written once
                // more in that form, the file stays a document.
                answer = false;
                Protect(
                    [&] {
                        VStream* stream = writing->stream;
                        const int32_t noted = stream->Position();
                        stream->MoveTo(defaultsPosition);
                        defaultsPosition = 0;
                        answer = WriteDefaults(writing);
                        stream->MoveTo(noted);
                    },
                    [&](TryHandler& inner) {
                        writing->PushError(RW_Func_WriteFontInformation, gLastError);
                        answer = false;
                        inner.propagate = false;
                    });
            }
            FreeCensus(macFontCensus);
            FreeCensus(winFontCensus);
            gLastError = error;
            gLastMessage = message;
            h.propagate = quiet;
        });
    return answer;
}

bool TDocRoot::WriteMSWInfo(tyWritingStruct* writing) {
    bool written = true;
    int32_t p = -1;
    VMemDesc* printerBlock = nullptr;
    Protect(
        [&] {
            VStream* stream = writing->stream;
            for (char c : docformat::kWindowsBlockTag) stream->PutChar(c);
            const int32_t reserved = writing->mode == kIOClipboardMode ? 1 : 2;
            p = stream->Position();
            // The directory's place, its unused entries included, holds
            // zeros until the directory is written.
            const uint8_t zeros[2 + 2 * docformat::kDirectoryEntrySize] = {};
            stream->Put(zeros, 2 + reserved * docformat::kDirectoryEntrySize);

            struct Entry {
                const char* tag;
                int32_t offset, length;
            };
            Entry entries[2];
            int32_t count = 0;
            int32_t at = p + 2 + reserved * docformat::kDirectoryEntrySize;
            auto put = [&](const char* tag, VMemDesc* block, uint32_t length) {
                stream->MoveTo(at);
                WriteRaw(stream, block, length);
                entries[count++] = Entry{tag, at, static_cast<int32_t>(length)};
                at += static_cast<int32_t>(length);
            };
            if (winFontCensus) put(docformat::kFontTag, winFontCensus, CensusLength(winFontCensus, false));
            if (reserved > 1) {
                int32_t length = 0;
                printerBlock = GetPrinterSaveInfo(this, &length);
                if (printerBlock) {
                    put(docformat::kPrinterTag, printerBlock, static_cast<uint32_t>(length));
                    VMemDesc* done = printerBlock;
                    printerBlock = nullptr;
                    VMemFreeHandle(done);
                }
            }
            stream->MoveTo(p);
            PutLittle16(stream, static_cast<uint32_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                stream->Put(entries[i].tag, 4);
                PutLittle32(stream, static_cast<uint32_t>(entries[i].offset));
                PutLittle32(stream, static_cast<uint32_t>(entries[i].length));
            }
            stream->MoveTo(at);
        },
        [&](TryHandler& h) {
            const int16_t error = gLastError;
            if (printerBlock) VMemFreeHandle(printerBlock);
            writing->PushError(RW_Func_WriteMSWInfo, error);
            // The write itself failed: that ends it.
            if (DataLost(error)) return;
            if (p >= 0) {
                // A block that reads as empty.
                Protect(
                    [&] {
                        writing->stream->MoveTo(p);
                        PutLittle16(writing->stream, 0);
                    },
                    [](TryHandler& inner) { inner.propagate = false; });
            }
            written = false;
            h.propagate = false;
        });
    return written;
}
