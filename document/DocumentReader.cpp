// The document reader: fills a document root from a stream laid out as a
// document file, or adds the chart of clipboard or duplicate data to a
// drawing of an open document.
//
//   1. Reading a document ........ ReadDocument, ReadFullDocument
//   2. Fixed blocks .............. ReadHeader, ReadDefaults, ReadIcons, ReadCustomSymbols
//   3. Drawings .................. ReadDrawings, ReadDrawingArray, ReadDrawing
//   4. A drawing's contents ...... ReadObjectsFor ... ReadTextAndPictsFor, ReadTextAndPicts
//   5. Index fixing .............. PreFlightAllSlots, FixAllReadIndexes, FreeReadingInfo
//   6. Taking a read back out .... RW_DeleteReadDrawings, DeleteAnyMarkedItems
//
// The data come from outside: every count, length and position is held
// against the bytes the stream has before anything is made for it. Every step
// catches its own failure, stacks (its step code, the error) and answers
// false; its caller raises its own error for that, so the stack holds the
// innermost step first. The cost is linear in the size of the data.

#include "document/DocumentReader.h"

#include <cstring>
#include <vector>

#include "document/DocumentFormat.h"
#include "document/Extended80.h"
#include "document/MarkPlanes.h"
#include "document/ReadingIndexInfo.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/DocumentValidation.h"
#include "document/tyReadingStruct.h"
#include "framework/Failure.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/HandleStream.h"
#include "framework/MemDesc.h"
#include "framework/Stream.h"
#include "platform/toolkit/Memory.h"
#include "shell/StatusBox.h"
#include "text/VarText.h"

namespace {

constexpr uint32_t kZeroedMovable = 0x102;
constexpr uint16_t kChartMark = 4;
constexpr uint32_t kMaxTextBlock = 65535;  // a styled-text record stays below 64 KB

// Runs a step: a failure inside is stacked with the step's code and the step
// answers false.
template <class Body>
bool Step(tyReadingStruct* reading, int16_t code, Body&& body) {
    bool done = true;
    Protect(body, [&](TryHandler& h) {
        reading->PushError(code, gLastError);
        done = false;
        h.propagate = false;
    });
    return done;
}

// Bytes the stream holds in all, or -1 when the kind of stream cannot tell.
int64_t StreamLength(VStream* stream) {
    if (auto* file = dynamic_cast<VFileStream*>(stream)) {
        if (VFile* f = file->GetFile()) return f->GetEndOfFile();
    }
    if (auto* handle = dynamic_cast<VHandleStream*>(stream)) return handle->GetSize();
    return -1;
}

// Fails with the stream's own read-past-end error, before anything is made
// for them, when fewer than length bytes are left.
void NeedBytes(tyReadingStruct* reading, int64_t length) {
    if (length < 0) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
    if (reading->dataLength < 0) return;
    if (reading->stream->Position() + length > reading->dataLength) Failure(VSTREAM_ERROR_READ_PAST_END, 0);
}

void Skip(tyReadingStruct* reading, int32_t length) {
    NeedBytes(reading, length);
    reading->stream->MoveTo(reading->stream->Position() + length);
}

// A count of records of size bytes each from the file: never negative, and
// never more than the data can still hold.
void CheckCount(tyReadingStruct* reading, int32_t count, int32_t size) {
    if (count < 0) Failure(RW_Error_BadItemCound, 0);
    if (reading->dataLength >= 0 &&
        reading->stream->Position() + static_cast<int64_t>(count) * size > reading->dataLength)
        Failure(RW_Error_BadItemCound, 0);
}

bool IsSpecialShape(uint8_t shape) { return shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial; }

// Replaces one of the root's record blocks with a new one; a block that is
// locked stays locked, under its new address, with its count.
template <class Rec>
void ReplaceBlock(UId& block, Rec*& address, int16_t locks, UId made) {
    Client c;
    UId old = block;
    if (locks != 0 && address) {
        UMEMUNLOCK(c, old);
        address = static_cast<Rec*>(UMEMLOCK(c, made));
    }
    block = made;
    if (old) UMEMFREE(c, old);
}

// A new record block of size bytes read through the descriptor; the caller
// owns it, unlocked. Nothing is left behind when it cannot be read.
UId ReadBlock(tyReadingStruct* reading, uint32_t size, const uint8_t* descriptor, void (*check)(void*, tyReadingStruct*)) {
    Client c;
    UId block = UMEMALLOC(c, kZeroedMovable, size);
    if (!block) Failure(RW_Error_MemAlloc, 0);
    ProtectAndPass(
        [&] {
            void* at = UMEMLOCK(c, block);
            if (!at) Failure(RW_Error_MemLock, 0);
            ProtectAndPass(
                [&] {
                    reading->stream->Get(at, static_cast<int32_t>(size), descriptor);
                    check(at, reading);
                },
                [&] { UMEMUNLOCK(c, block); });
            UMEMUNLOCK(c, block);
        },
        [&] { UMEMFREE(c, block); });
    return block;
}

void CheckHeader(void* at, tyReadingStruct* reading) {
    auto* h = static_cast<OMHeaderRec*>(at);
    if (reading->IsClipboardMode() && !CheckOSType(h->typeCode, docformat::kTypeVeltrane))
        Failure(RW_Error_InvalidFile, 0);
    if (CheckOSType(h->typeCode, docformat::kTypePreferences)) Failure(RW_Error_InvalidFile, 0);
    int32_t n = static_cast<int32_t>(h->drawingCount) + h->currentDrawing;
    reading->drawingCount = static_cast<int16_t>(n);
    reading->chartDrawing = h->currentDrawing;
    if (n != docformat::kStoredDrawings || h->currentDrawing != docformat::kStoredChart)
        Failure(RW_Error_BadNumDrawings, 0);
    if (reading->IsClipboardMode()) reading->iconCount = reading->customSymbolCount = 0;
}

// A grid step in pixels that the grid can be drawn and snapped to: the
// limits the grid spacing dialog holds the user to.
bool GridSpacingUsable(const uint8_t stored[10], uint8_t units) {
    constexpr double kLow = 4.0, kHigh = 15600.0, kSlack = 1e-6;
    double value = Extended80ToDouble(stored);
    double pixels = units == 1 ? value * 72.0 : units == 2 ? value * 72.0 / 2.54 : value;
    return pixels >= kLow * (1 - kSlack) && pixels <= kHigh * (1 + kSlack);  // false for NaN too
}

void CheckDefaults(void* at, tyReadingStruct* reading) {
    auto* d = static_cast<OMDefaultRec*>(at);
    auto& places = reading->fontPlaces;
    std::memcpy(places.fontTableTag, d->fontTableTag, 4);
    places.fontTableOffset = d->fontTableOffset;
    places.fontTableLength = d->fontTableLength;
    places.windowsBlockOffset = d->windowsBlockOffset;
    std::memcpy(places.windowsBlockMark, d->windowsBlockMark, 2);
    if (!reading->ShouldReplaceDefaults()) return;
    if (!GridSpacingUsable(d->gridSpacingH, d->gridUnits) || !GridSpacingUsable(d->gridSpacingV, d->gridUnits) ||
        d->gridH <= 0 || d->gridV <= 0)
        Failure(RW_Error_InvalidFile, 0);
    ConvertToOurPalSel(d);
    if (d->reserved19[0] == 'M' && d->reserved19[1] == 'W') d->reserved19[0] = d->reserved19[1] = 0;
}

// The drawing's own arrays, freed.
void FreeDrawingArrays(OMDwgRec* d) {
    ForgetObject(&d->objects);
    ForgetObject(&d->ends);
    ForgetObject(&d->connections);
    ForgetObject(&d->vertices);
}

template <class A>
A* NewArray(TDocRoot* root, void (A::*init)()) {
    auto* array = new A(root);
    ProtectAndPass([&] { (array->*init)(); }, [&] { array->Free(); });
    return array;
}

bool ReadTextAndPictsStep(void* item, intptr_t data) {
    return ReadTextAndPicts(static_cast<OMObjectRec*>(item), reinterpret_cast<tyReadingStruct*>(data));
}

bool AddStatusItems(void* item, intptr_t data) {
    CountStatusItems(static_cast<OMDwgRec*>(item), reinterpret_cast<int32_t*>(data));
    return true;
}

}  // namespace

// ---- 1. Reading a document ----

bool TDocRoot::ReadDocument(VStream* stream) {
    tyReadingStruct reading;
    reading.InitReadStruct(this, stream, kIODocumentMode);
    bool read = true;
    Protect(
        [&] {
            StatusOpening(true);
            SetStatusItemTotal(-1);
            if (!ReadFullDocument(&reading)) Failure(RW_Error_ReadingFailed, 0);
            EndStatusAlert(true);
        },
        [&](TryHandler& h) {
            EndStatusAlert(true);
            if (reading.errorStack) reading.HandleErrors();
            reading.FreeErrors();
            gLastError = 0;
            read = false;
            h.propagate = false;
        });
    return read;
}

bool TDocRoot::ReadFullDocument(tyReadingStruct* reading) {
    bool read = true;
    Protect(
        [&] {
            FailNullPtr(reading->stream, RW_Error_InvaldStream, 0);
            reading->dataLength = StreamLength(reading->stream);
            if (reading->IsDocumentMode()) MakePrinter(0);
            if (!PreFlightAllSlots(reading)) Failure(RW_Error_PreFlightSlots, 0);
            if (!ReadHeader(reading)) Failure(RW_Error_ReadHeader, 0);
            if (!ReadDefaults(reading)) Failure(RW_Error_ReadDefaults, 0);
            if (!ReadIcons(reading)) Failure(RW_Error_ReadIcons, 0);
            if (!ReadDrawings(reading)) Failure(RW_Error_ReadingDrawings, 0);
            if (!ReadHeadersFooters(reading)) Failure(RW_Error_ReadHeadersFooters, 0);
            if (!ReadFontInformation(reading)) Failure(RW_Error_ReadFontInformation, 0);
            if (reading->IsClipboardMode()) DeleteAnyMarkedItems(drawings);
        },
        [&](TryHandler& h) {
            reading->PushError(RW_Func_ReadFullDoc, gLastError);
            // A paste that fails takes out all it added, whichever step failed.
            if (reading->IsClipboardMode() && drawings) {
                Protect([&] { RW_DeleteReadDrawings(drawings); }, [](TryHandler& inner) { inner.propagate = false; });
                FreeReadingInfo();
            }
            read = false;
            h.propagate = false;
        });
    return read;
}

// ---- 2. Fixed blocks ----

bool TDocRoot::ReadHeader(tyReadingStruct* reading) {
    bool read = Step(reading, RW_Func_ReadHeader, [&] {
        int32_t start = reading->stream->Position();
        NeedBytes(reading, docformat::kHeaderSize);
        UId block = ReadBlock(reading, docformat::kHeaderSize, kOMHeaderRecConvertStr, CheckHeader);
        if (reading->ShouldReplaceHeader()) {
            ReplaceBlock(headerBlock, header, headerLocks, block);
        } else {
            Client c;
            UMEMFREE(c, block);
        }
        if (reading->stream->Position() != start + docformat::kHeaderSize) Failure(RW_Error_BadFilePosition, 0);
    });
    // Data whose header cannot be read are not a document at all.
    if (!read) reading->flags |= tyReadingStruct::kNotADocument;
    return read;
}

bool TDocRoot::ReadDefaults(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadDefaults, [&] {
        int32_t start = reading->stream->Position();
        NeedBytes(reading, docformat::kDefaultsSize);
        // Read in every mode: the positions of the font table and the
        // Windows block are the data's own.
        UId block = ReadBlock(reading, docformat::kDefaultsSize, kOMDefaultRecConvertStr, CheckDefaults);
        if (reading->ShouldReplaceDefaults()) {
            ReplaceBlock(defaultsBlock, defaults, defaultsLocks, block);
        } else {
            Client c;
            UMEMFREE(c, block);
        }
        if (reading->stream->Position() != start + docformat::kDefaultsSize) Failure(RW_Error_BadFilePosition, 0);
    });
}

bool TDocRoot::ReadIcons(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadIcons, [&] {
        int32_t start = reading->stream->Position();
        Skip(reading, docformat::kIconBlockSize);
        if (reading->stream->Position() != start + docformat::kIconBlockSize) Failure(RW_Error_BadFilePosition, 0);
    });
}

bool TDocRoot::ReadCustomSymbols(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadCustomSymbols, [&] {
        int32_t start = reading->stream->Position();
        Skip(reading, docformat::kCustomSymbolBlockSize);
        if (reading->stream->Position() != start + docformat::kCustomSymbolBlockSize)
            Failure(RW_Error_BadFilePosition, 0);
    });
}

bool TDocRoot::ReadHeadersFooters(tyReadingStruct*) { return true; }

// ---- 3. Drawings ----

bool TDocRoot::ReadDrawings(tyReadingStruct* reading) {
    bool fixing = false;
    bool read = Step(reading, RW_Func_ReadDrawings, [&] {
        if (drawings && drawings->tail >= 2) drawings->linkPoint = drawings->tail;
        if (!ReadDrawingArray(reading)) Failure(RW_Error_ReadDrawingArray, 0);
        int32_t total = 0;
        drawings->ForEachSlotIf(AddStatusItems, reinterpret_cast<intptr_t>(&total));
        SetStatusItemTotal(total);
        // The chart's contents follow this block: data cut short inside it
        // cannot be read on as if they were there.
        if (!ReadCustomSymbols(reading)) Failure(RW_Error_ReadCustomSymbols, 0);

        const int16_t n = reading->drawingCount;
        // First the chain from the chart, as stored.
        int16_t current = docformat::kStoredChart;
        int16_t count = 1;
        int16_t last = current;
        do {
            reading->currentDrawing = current;
            OMDwgRec* d = reading->GetCurrDrawing();
            if (d->rwMarks & kRWContentsRead) break;
            if (!ReadDrawing(reading)) Failure(RW_Error_ReadDrawing, 0);
            d = reading->GetCurrDrawing();
            d->rwMarks |= kRWContentsRead;
            last = current;
            current = d->nextDrawing;
            // The reserved drawings are never part of the chain (0 ends it).
            if (current == 1) Failure(RW_Error_BadDwgIndex, 0);
            ++count;
        } while (current != 0 && count < n);

        // Then every drawing the chain did not reach, relinked in stored order.
        if (count != n) {
            for (int16_t j = 0; j < n; ++j) {
                reading->currentDrawing = j;
                OMDwgRec* d = reading->GetCurrDrawing();
                if (drawings->IsItemInUse(d) && (d->rwMarks & kRWRead) && !(d->rwMarks & kRWContentsRead)) {
                    d->rwMarks |= kRWContentsRead;
                    if (!ReadDrawing(reading)) Failure(RW_Error_ReadDrawing, 0);
                    d = reading->GetCurrDrawing();
                }
                last = j;
                // Only records just read: the drawings of the document pasted
                // into keep their own links.
                if (!(d->rwMarks & kRWRead)) continue;
                if (j < 2) {
                    d->prevDrawing = 0;
                    d->nextDrawing = 2;
                } else {
                    d->prevDrawing = j == 2 ? int16_t{0} : static_cast<int16_t>(j - 1);
                    d->nextDrawing = j + 1 == n ? int16_t{0} : static_cast<int16_t>(j + 1);
                }
            }
        }
        if (reading->IsDocumentMode()) {
            drawings->head = docformat::kStoredChart;
            drawings->tail = drawings->GetReadSlot(last);
        }

        fixing = true;
        if (!FixAllReadIndexes(reading)) Failure(RW_Error_FixAllIndexes, 0);
        ValidateDrawings(reading);
        FreeReadingInfo();
    });
    if (!read) {
        if (!fixing && drawings) {
            Protect([&] { RW_DeleteReadDrawings(drawings); }, [](TryHandler& h) { h.propagate = false; });
        }
        if (drawings) FreeReadingInfo();
    }
    return read;
}

bool TDocRoot::ReadDrawingArray(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadDrawingArray, [&] {
        if (!drawings) drawings = NewArray<TDwgArray>(this, &TDwgArray::IDwgArray);
        CheckCount(reading, reading->drawingCount, docformat::kDrawingRecordSize);
        if (!drawings->ReadFrom(reading, reading->drawingCount)) Failure(RW_Error_DrawingReadFrom, 0);
    });
}

bool TDocRoot::ReadDrawing(tyReadingStruct* reading) {
    int16_t target = 0;
    auto giveBack = [&] {
        if (!target) return;
        OMDwgRec* d = reading->GetCurrDrawing();
        OMDwgRec* t = GetDwgPtr(target);
        t->objects = d->objects;
        t->ends = d->ends;
        t->connections = d->connections;
        t->vertices = d->vertices;
    };
    return Step(reading, RW_Func_ReadDrawing, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        target = reading->GetTargetDwgFor(reading->currentDrawing);
        if (target) {
            if (!drawings->IsSlotInUse(target)) Failure(RW_Error_MemLock, 0);
            OMDwgRec* t = GetDwgPtr(target);
            // Pasted objects follow the existing ones in z-order.
            if (t->objects) t->objects->linkPoint = t->objects->tail;
            d->objects = t->objects;
            d->ends = t->ends;
            d->connections = t->connections;
            d->vertices = t->vertices;
        } else if (reading->currentDrawing < docformat::kStoredChart) {
            // The reserved drawings carry nothing: they get no arrays, and
            // contents stored for them would be nobody's.
            if (d->objectCount || d->endCount || d->connectionCount || d->vertexCount || d->titleLength)
                Failure(RW_Error_BadItemCound, 0);
            return;
        }
        ProtectAndPass(
            [&] {
                if (!ReadObjectsFor(reading)) Failure(RW_Error_ReadObjectsFor, 0);
                if (!ReadShortsFor(reading)) Failure(RW_Error_ReadShortsFor, 0);
                if (!ReadConnsFor(reading)) Failure(RW_Error_ReadConnsFor, 0);
                if (!ReadLinesFor(reading)) Failure(RW_Error_ReadLinesFor, 0);
                if (!ReadTitleFor(reading)) Failure(RW_Error_ReadTitleFor, 0);
                if (!ReadTextAndPictsFor(reading)) Failure(RW_Error_ReadTextAndPictsFor, 0);
            },
            [&] {
                // Arrays made here for a target are the target's all the same.
                if (target)
                    giveBack();
                else
                    FreeDrawingArrays(reading->GetCurrDrawing());
            });
        giveBack();
    });
}

// ---- 4. A drawing's contents ----

bool TDocRoot::ReadObjectsFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadObjectsFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        int16_t count = d->objectCount;
        CheckCount(reading, count, docformat::kObjectRecordSize);
        if (!d->objects) {
            auto* made = NewArray<TObjArray>(this, &TObjArray::IObjArray);
            d = reading->GetCurrDrawing();
            d->objects = made;
            made->head = d->objectHead;
            made->tail = d->objectTail;
        }
        if (!d->objects->ReadFrom(reading, count)) Failure(RW_Error_ObjListReadFrom, 0);
    });
}

bool TDocRoot::ReadShortsFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadShortsFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        int16_t count = d->endCount;
        CheckCount(reading, count, docformat::kEndRecordSize);
        if (!d->ends) {
            auto* made = NewArray<TShortArray>(this, &TShortArray::IShortArray);
            d = reading->GetCurrDrawing();
            d->ends = made;
        }
        if (!d->ends->ReadFrom(reading, count)) Failure(RW_Error_ShortListReadFrom, 0);
    });
}

bool TDocRoot::ReadConnsFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadConnsFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        int16_t count = d->connectionCount;
        CheckCount(reading, count, docformat::kConnectionRecordSize);
        if (!d->connections) {
            auto* made = NewArray<TConnectArray>(this, &TConnectArray::IConnectArray);
            d = reading->GetCurrDrawing();
            d->connections = made;
        }
        if (!d->connections->ReadFrom(reading, count)) Failure(RW_Error_ConnListReadFrom, 0);
    });
}

bool TDocRoot::ReadLinesFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadLinesFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        int16_t count = d->vertexCount;
        CheckCount(reading, count, docformat::kVertexRecordSize);
        if (!d->vertices) {
            auto* made = NewArray<TLineArray>(this, &TLineArray::ILineArray);
            d = reading->GetCurrDrawing();
            d->vertices = made;
        }
        if (!d->vertices->ReadFrom(reading, count)) Failure(RW_Error_LineListReadFrom, 0);
    });
}

bool TDocRoot::ReadTitleFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadTitleFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        Skip(reading, d->titleLength);
        reading->GetCurrDrawing()->titleHandle = nullptr;
    });
}

bool TDocRoot::ReadTextAndPictsFor(tyReadingStruct* reading) {
    return Step(reading, RW_Func_ReadTextAndPictsFor, [&] {
        OMDwgRec* d = reading->GetCurrDrawing();
        if (!d->objects) return;
        if (reading->IsDocumentMode()) {
            // Records read into an empty array lie in stored order.
            d->objects->ForEachSlotIf(ReadTextAndPictsStep, reinterpret_cast<intptr_t>(reading));
            return;
        }
        // Pasted objects take free slots anywhere; the data follow the
        // stored order.
        ReadingIndexInfo* info = d->objects->readIndexInfo;
        if (!info) return;
        for (int32_t i = info->GetLowBound(); i < info->GetHighBound(); ++i) {
            ReadIndexEntry* entry = info->GetMapInfo(static_cast<int16_t>(i));
            if (!info->IsItemInUse(entry)) continue;
            if (!OrderedReadTextAndPicts(entry, reading)) break;
        }
    });
}

bool OrderedReadTextAndPicts(ReadIndexEntry* entry, tyReadingStruct* reading) {
    OMDwgRec* d = reading->GetCurrDrawing();
    TObjArray* objects = d->objects;
    if (!objects) Failure(RW_Error_NoReadIndexInfo, 0);
    if (!objects->IsSlot(entry->newIndex)) Failure(RW_Error_BadIndex, 0);
    OMObjectRec* object = objects->GetObjectPtr(entry->newIndex);
    if (!object) Failure(RW_Error_NoReadIndexInfo, 0);
    return ReadTextAndPicts(object, reading);
}

bool ReadTextAndPicts(OMObjectRec* object, tyReadingStruct* reading) {
    OMDwgRec* d = reading->GetCurrDrawing();
    if (!d || !d->objects) return false;
    if (!d->objects->rwIsItemMarked(object, kRWRead)) return true;
    IncrementStatusItemCount(1);
    // Palette lines and the special shapes carry no data in the file.
    if (IsSpecialShape(object->shape) || object->shape == kShapePaletteLine) return true;
    uint32_t size = object->dataSize;
    if (size == 0) return true;
    bool picture = object->shape == kShapePicture;
    if (!picture && size > kMaxTextBlock) Failure(kVarTextDamagedError, 0);
    NeedBytes(reading, size);
    VMemDesc* block = VMemAllocHandle(size);
    if (!block) Failure(RW_Error_MemAlloc, 0);
    object->text = block;
    void* at = VMemLock(block);
    if (!at) Failure(RW_Error_MemLock, 0);
    // A text is converted while its block is still locked from the read.
    ProtectAndPass(
        [&] {
            reading->stream->Get(at, static_cast<int32_t>(size));
            if (picture) {
                object->picture = block;
                object->text = nullptr;
                return;
            }
            VVarText text(block);
            text.ConvertVarText();
            reading->OffsetRect(&text.GetMTERec(1)->destRect);
        },
        [&] { VMemUnlock(block); });
    VMemUnlock(block);
    return true;
}

void VisitAllObjects(OMDwgRec* drawing, VArrayTestProc proc, intptr_t datum) {
    if (drawing && drawing->objects) drawing->objects->ForEachSlotIf(proc, datum);
}

void CountStatusItems(OMDwgRec* drawing, int32_t* total) {
    auto counted = [](int16_t n) { return n > 0 ? int32_t{n} : 0; };
    *total += 2 * counted(drawing->objectCount) + counted(drawing->endCount) + counted(drawing->connectionCount) +
              counted(drawing->vertexCount);
}

// ---- 5. Index fixing ----

bool TDocRoot::PreFlightAllSlots(tyIOStruct* io) {
    if (drawings) return drawings->PreFlightAllSlots(io);
    return true;
}

bool TDocRoot::FixAllReadIndexes(tyReadingStruct* reading) {
    // Records read into empty arrays already lie at their stored indexes.
    if (reading->IsDocumentMode()) return true;
    bool fixed = true;
    Protect(
        [&] {
            if (!drawings) Failure(RW_Error_NoReadIndexInfo, 0);
            if (!drawings->FixAllReadIndexes(reading)) Failure(RW_Error_FixAllIndexes, 0);
        },
        [&](TryHandler& h) {
            reading->PushError(0, gLastError);
            fixed = false;
            h.propagate = false;
        });
    return fixed;
}

void TDocRoot::FreeReadingInfo() {
    if (drawings) drawings->FreeReadingInfo();
}

// ---- 6. Taking a read back out ----

namespace {
struct DeleteWalk {
    OmbrelArray* array;
    std::vector<int16_t> found;
};

bool CollectJustRead(void* item, intptr_t data) {
    auto* walk = reinterpret_cast<DeleteWalk*>(data);
    if (walk->array->rwIsItemMarked(item, kRWRead)) walk->found.push_back(walk->array->GetItemIndex(item));
    return true;
}

// The records of the array that carry the just-read mark.
std::vector<int16_t> JustRead(OmbrelArray* array) {
    DeleteWalk walk{array, {}};
    array->ForEachSlotIf(CollectJustRead, reinterpret_cast<intptr_t>(&walk));
    return walk.found;
}

void RW_DeleteObjectJustRead(TObjArray* objects) {
    for (int16_t index : JustRead(objects)) {
        OMObjectRec* r = objects->GetObjectPtr(index);
        VMemDesc*& owned = r->shape == kShapePicture ? r->picture : r->text;
        if (VMemDesc* block = owned) {
            owned = nullptr;
            VMemFreeHandle(block);
        }
        objects->DeleteItem(index);
    }
    // What was left of the z-order, without the records taken out.
    RebuildZOrder(objects);
}

void RW_DeleteAnythingJustRead(OmbrelArray* array) {
    for (int16_t index : JustRead(array)) array->DeleteItem(index);
}

bool SharedWithAnother(TDwgArray* array, int16_t self, const void* list) {
    for (int32_t i = array->GetLowBound(); i < array->GetHighBound(); ++i) {
        if (i == self || !array->IsSlotInUse(i)) continue;
        OMDwgRec* other = array->GetDwgPtr(static_cast<int16_t>(i));
        if (other->objects == list || other->ends == list || other->connections == list || other->vertices == list)
            return true;
    }
    return false;
}

// Lets go of one of a drawing's arrays: freed when it is the drawing's own,
// forgotten when it was lent by another drawing.
template <class A>
void Release(TDwgArray* array, int16_t index, A* OMDwgRec::*field) {
    OMDwgRec* d = array->GetDwgPtr(index);
    A* list = d->*field;
    if (!list) return;
    d->*field = nullptr;
    if (!SharedWithAnother(array, index, list)) list->Free();
}

// A drawing record about to go: the arrays it lent from another drawing are
// let go, its own are freed, and so is its title.
void ReleaseDrawingArrays(TDwgArray* array, int16_t index) {
    Release(array, index, &OMDwgRec::objects);
    Release(array, index, &OMDwgRec::ends);
    Release(array, index, &OMDwgRec::connections);
    Release(array, index, &OMDwgRec::vertices);
    OMDwgRec* d = array->GetDwgPtr(index);
    if (VMemDesc* title = d->titleHandle) {
        d->titleHandle = nullptr;
        VMemFreeHandle(title);
    }
}
// Takes a temporary drawing record out of the chain, as far as the chain
// really holds it: a paste that failed early leaves such a record with the
// links it was stored with, which name nothing here.
void UnlinkTemporary(TDwgArray* array, int16_t index) {
    auto linked = [&](int16_t other) { return other > 1 && other != index && array->IsSlotInUse(other); };
    OMDwgRec* d = array->GetDwgPtr(index);
    const int16_t prev = d->prevDrawing, next = d->nextDrawing;
    const bool fromPrev = linked(prev) && array->GetDwgPtr(prev)->nextDrawing == index;
    const bool toNext = linked(next) && array->GetDwgPtr(next)->prevDrawing == index;
    if (fromPrev) array->GetDwgPtr(prev)->nextDrawing = toNext ? next : int16_t{0};
    if (toNext) array->GetDwgPtr(next)->prevDrawing = fromPrev ? prev : int16_t{0};
    if (array->tail == index) array->tail = fromPrev ? prev : array->head != index ? array->head : int16_t{-1};
    if (array->head == index) array->head = toNext ? next : int16_t{-1};
    d = array->GetDwgPtr(index);
    d->prevDrawing = d->nextDrawing = 0;
}
}  // namespace

void RW_DeleteReadDrawings(TDwgArray* array) {
    std::vector<int16_t> slots;
    for (int32_t i = array->GetLowBound(); i < array->GetHighBound(); ++i)
        if (array->IsSlotInUse(i)) slots.push_back(static_cast<int16_t>(i));
    for (int16_t slot : slots) {
        OMDwgRec* d = array->GetDwgPtr(slot);
        if (d->objects) RW_DeleteObjectJustRead(d->objects);
        d = array->GetDwgPtr(slot);
        if (d->ends) RW_DeleteAnythingJustRead(d->ends);
        if (d->connections) RW_DeleteAnythingJustRead(d->connections);
        if (d->vertices) RW_DeleteAnythingJustRead(d->vertices);
    }
    for (int16_t slot : slots) {
        if (!array->rwIsItemMarked(array->GetDwgPtr(slot), kRWRead)) continue;
        RW_DeleteDrawing(array, slot);
    }
}

void RW_DeleteDrawing(TDwgArray* array, int16_t index) {
    // A record chained in after the drawing it was pasted into comes out of
    // the chain first.
    if (array->GetDwgPtr(index)->rwMarks & kRWTemporary) UnlinkTemporary(array, index);
    ReleaseDrawingArrays(array, index);
    array->DeleteItem(index);
}

void DeleteAnyMarkedItems(TDwgArray* array) {
    std::vector<int16_t> temporary;
    for (int32_t i = array->GetLowBound(); i < array->GetHighBound(); ++i)
        if (array->IsSlotInUse(i) && (array->GetDwgPtr(static_cast<int16_t>(i))->rwMarks & kRWTemporary))
            temporary.push_back(static_cast<int16_t>(i));
    for (int16_t index : temporary) {
        OMDwgRec* d = array->GetDwgPtr(index);
        // The record that stood for the stored chart lent the target's arrays.
        if (d->ioIndex == docformat::kStoredChart && (d->rwMarks & kChartMark)) UnlinkTemporary(array, index);
        ReleaseDrawingArrays(array, index);
        array->DeleteItem(index);
    }
}
