// The document writer: puts a document root onto a stream laid out as a
// document file, or the records a clipboard transfer marks as clipboard or
// duplicate data.
//
//   1. Saving a document ......... WriteDocument, WriteFullDocument
//   2. Preparation ............... PrepareAllIOIndexes, PrepareDocForSavePrint, CleanZOrder
//   3. Fixed blocks .............. WriteHeader, WriteDefaults, WriteIcons, WriteCustomSymbols
//   4. Drawings .................. WriteDrawings, WriteDrawingArray, WriteDrawing
//   5. A drawing's contents ...... WriteObjectsFor ... WriteTextAndPictsFor, WriteTextAndPicts
//
// The font tables and the Windows block are FontInformationWrite.cpp's.
//
// Nothing of memory reaches the data: every record goes out as a prepared
// copy whose references are input/output indexes and whose pointer places
// are zero, the fixed blocks are zeros, and a text goes out as a converted
// duplicate. Every step catches its own failure, stacks (its step code, the
// error) and answers false; its caller raises its own error for that, so the
// stack holds the innermost step first. The cost is linear in the records.

#include "document/DocumentWriter.h"

#include <cstring>

#include "document/DocumentFormat.h"
#include "document/DocumentReader.h"
#include "document/DocumentValidation.h"
#include "document/MarkPlanes.h"
#include "document/RecordErrors.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyWritingStruct.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Stream.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/StatusBox.h"
#include "shell/WindowPlacement.h"
#include "text/OMNotecardWindow.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;
constexpr int32_t kRelinkStyle = 0x14;  // Yes/No, stop icon
constexpr int16_t kHeaderSlotStep = 5;
constexpr int32_t kIconRecords = 128, kIconRecordSize = 24;
constexpr int32_t kCustomRecords = 48, kCustomRecordSize = 44;

// The zeros the icon and custom-symbol blocks are written from.
const uint8_t kZeros[kIconRecordSize * kIconRecords] = {};

bool IsQuietFailure() { return gLastError == kQuietError && gLastMessage == kQuietMessage; }

// Runs a step: a failure inside is stacked with the step's code and the step
// answers false.
template <class Body>
bool Step(tyWritingStruct* writing, int16_t code, Body&& body) {
    bool done = true;
    Protect(body, [&](TryHandler& h) {
        writing->PushError(code, gLastError);
        done = false;
        h.propagate = false;
    });
    return done;
}

// Fails unless the stream stands where a block of size bytes from start ends.
void CheckEnd(tyWritingStruct* writing, int32_t start, int32_t size) {
    if (writing->stream->Position() != start + size) Failure(RW_Error_BadFilePosition, 0);
}

// Writes count blocks of size zero bytes.
void PutZeros(VStream* stream, int32_t count, int32_t size) {
    for (int32_t i = 0; i < count; ++i) stream->Put(kZeros, size);
}

bool AddStatusItems(void* item, intptr_t data) {
    CountStatusItems(static_cast<OMDwgRec*>(item), reinterpret_cast<int32_t*>(data));
    return true;
}

// What the visit of a drawing's texts carries: the write, and the one block
// every text is converted in.
struct TextVisit {
    tyWritingStruct* writing;
    VMemDesc* scratch;
};

bool WriteTextAndPictsStep(void* item, intptr_t data) {
    auto* visit = reinterpret_cast<TextVisit*>(data);
    return WriteTextAndPicts(static_cast<OMObjectRec*>(item), visit->writing, visit->scratch);
}

// Writes size bytes of a block as they are; a block that is missing or
// shorter than its record says fails rather than be read past its end.
void PutBlock(VStream* stream, VMemDesc* block, uint32_t size) {
    if (!block || VMemGetHandleSize(block) < size) Failure(RW_Error_MemLock, 0);
    void* at = VMemLock(block);
    if (!at) Failure(RW_Error_MemLock, 0);
    ProtectAndPass([&] { stream->Put(at, static_cast<int32_t>(size)); }, [&] { VMemUnlock(block); });
    VMemUnlock(block);
}

// Turns a copy of a text into its stored form and writes size bytes of it.
void PutStoredText(tyWritingStruct* writing, VMemDesc* copy, uint32_t size) {
    {
        VVarText text(copy);
        if (!text.fRecord) Failure(RW_Error_MemLock, 0);
        writing->OffsetRect(&text.GetMTERec(1)->destRect);
        text.UnConvertVarText();
    }
    PutBlock(writing->stream, copy, size);
}

}  // namespace

// ---- 1. Saving a document ----

bool TDocRoot::WriteDocument(VStream* stream) {
    tyWritingStruct writing;
    writing.InitWriteStruct(this, stream, kIODocumentMode);
    bool written = true;
    Protect(
        [&] {
            DoStatusAlert("Saving Document...", true);
            int32_t total = 0;
            if (drawings) {
                drawings->ForEachSlotIf(AddStatusItems, reinterpret_cast<intptr_t>(&total));
                total += drawings->Size();
            }
            SetStatusItemTotal(total);
            if (!WriteFullDocument(&writing)) Failure(RW_Error_WritingFailed, 0);
            EndStatusAlert(true);
        },
        [&](TryHandler& h) {
            EndStatusAlert(true);
            if (IsQuietFailure()) {
                writing.FreeErrors();
                return;  // passed on
            }
            int16_t error = gLastError;
            int32_t message = gLastMessage;
            if (writing.errorStack) writing.HandleErrors();
            writing.FreeErrors();
            gLastError = error;
            gLastMessage = message;
            written = false;
            h.propagate = false;
        });
    return written;
}

bool TDocRoot::WriteFullDocument(tyWritingStruct* writing) {
    bool written = true;
    Protect(
        [&] {
            FailNullPtr(writing->stream, RW_Error_InvaldStream, 0);
            defaultsPosition = 0;
            if (VMemDesc* census = winFontCensus) {
                winFontCensus = nullptr;
                VMemFreeHandle(census);
            }
            bool flown = false;
            Protect([&] { flown = PreFlightAllSlots(writing); },
                    [&](TryHandler& h) {
                        writing->PushError(0, gLastError);
                        h.propagate = false;
                    });
            if (!flown) Failure(RW_Error_PreFlightSlots, 0);
            if (!PrepareAllIOIndexes(writing)) Failure(RW_Error_PrepareIOIndexes, 0);
            if (!WriteHeader(writing)) Failure(RW_Error_WriteHeader, 0);
            if (!WriteDefaults(writing)) Failure(RW_Error_WriteDefaults, 0);
            if (!WriteIcons(writing)) Failure(RW_Error_WriteIcons, 0);
            if (!WriteDrawings(writing)) Failure(RW_Error_WriteDrawings, 0);
            if (!WriteHeadersFooters(writing)) Failure(RW_Error_WriteHeadersFooters, 0);
            if (!WriteFontInformation(writing)) Failure(RW_Error_WriteFontInformation, 0);
        },
        [&](TryHandler& h) {
            // The place of the defaults record means nothing after the write.
            defaultsPosition = 0;
            if (IsQuietFailure()) return;  // passed on
            writing->PushError(RW_Func_WriteFullDoc, gLastError);
            written = false;
            h.propagate = false;
        });
    if (written) defaultsPosition = 0;
    return written;
}

// ---- 2. Preparation ----

bool TDocRoot::PrepareAllIOIndexes(tyWritingStruct* writing) {
    bool prepared = true;
    Protect(
        [&] {
            if (!drawings) Failure(RW_Error_NoReadIndexInfo, 0);
            PrepareDocForSavePrint();
            // Before anything is numbered: an object's z-order neighbours
            // must all be there for it to be written.
            for (int32_t i = drawings->GetLowBound(); i < drawings->GetHighBound(); ++i) {
                auto index = static_cast<int16_t>(i);
                if (!drawings->IsSlotInUse(index)) continue;
                if (TObjArray* objects = GetDwgPtr(index)->objects) CleanZOrder(objects);
            }
            writing->drawingCount = static_cast<int16_t>(drawings->PrepareAllIOIndexes(writing));
        },
        [&](TryHandler& h) {
            writing->PushError(0, gLastError);
            prepared = false;
            h.propagate = false;
        });
    return prepared;
}

namespace {
bool PrepareDrawingStep(void* item, intptr_t) { return EachDwg_PrepareProc(static_cast<OMDwgRec*>(item)); }
}  // namespace

void TDocRoot::PrepareDocForSavePrint() {
    if (!drawings) return;
    drawings->ForEachSlotIf(PrepareDrawingStep, 0);
}

bool EachDwg_PrepareProc(OMDwgRec* drawing) {
    OMChartWindow* window = drawing->chartWindow;
    if (window) {
        window->PrepareWindForSavePrint();
        // The window's place and scroll position, as closing it keeps them.
        if (UId instance = window->fInstance) {
            tagRECT normal{};
            if (GetNormWindowRect(instance, &normal)) imgPreferredToImgRect(normal, drawing->windowRect);
            UCanvasRec canvas{};
            if (UINSTGETATTR(gClient, instance, uattr::Canvas, &canvas, sizeof canvas)) {
                drawing->scrollH = static_cast<int16_t>(canvas.originX);
                drawing->scrollV = static_cast<int16_t>(canvas.originY);
            }
        }
    }
    // Open notecards of shown symbols hand over what their windows show.
    // The slots are walked, not the z-order, which may still be broken here
    // (the write mends it next).
    if (drawing->objects)
        drawing->objects->ForEachSlot(
            [](void* item, intptr_t) {
                const auto* obj = static_cast<OMObjectRec*>(item);
                if (obj->visible && obj->noteWindow) obj->noteWindow->UpdateVarText();
            },
            0);
    return true;
}

bool CleanZOrder(TObjArray* objects) {
    bool broken = false;
    Protect([&] { objects->ForEachObject([](void*, intptr_t) { return true; }, 0); },
            [&](TryHandler& h) {
                if (gLastError != kBrokenChainError) return;
                broken = true;
                h.propagate = false;
            });
    return RebuildZOrder(objects) || broken;
}

// ---- 3. Fixed blocks ----

bool TDocRoot::WriteHeader(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteHeader, [&] {
        int32_t start = writing->stream->Position();
        OMHeaderRec* h = LockHeader();
        if (!h) Failure(RW_Error_MemLock, 0);
        OMHeaderRec copy;
        std::memcpy(&copy, h, sizeof copy);
        UnlockHeader();
        std::memcpy(copy.typeCode, docformat::kTypeVeltrane, 4);
        copy.drawingSlots = FindNumSlots(copy.drawingCount > 0 ? static_cast<uint32_t>(copy.drawingCount) : 0,
                                         kHeaderSlotStep);
        copy.chartCount = 2;
        writing->stream->Put(&copy, docformat::kHeaderSize, kOMHeaderRecConvertStr);
        CheckEnd(writing, start, docformat::kHeaderSize);
    });
}

bool TDocRoot::WriteDefaults(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteDefaults, [&] {
        OMDefaultRec* d = LockDefaults();
        if (!d) Failure(RW_Error_MemLock, 0);
        OMDefaultRec copy;
        ProtectAndPass(
            [&] {
                if (defaultsPosition == 0) {
                    std::memset(d->reserved14, 0, sizeof d->reserved14);
                    d->reserved15[0] = d->reserved15[1] = 0;
                    std::memset(d->fontTableTag, 0, sizeof d->fontTableTag);
                    d->fontTableOffset = d->fontTableLength = 0;
                    std::memset(d->windowsBlockMark, 0, sizeof d->windowsBlockMark);
                    d->windowsBlockOffset = d->windowsBlockUsed = 0;
                    defaultsPosition = writing->stream->Position();
                } else if (writing->stream->Position() != defaultsPosition) {
                    Failure(RW_Error_BadFilePosition, 0);
                }
                std::memcpy(&copy, d, sizeof copy);
            },
            [&] { UnlockDefaults(); });
        UnlockDefaults();
        // The palette goes out in list form; the record keeps its flags.
        ConvertFromOurPalSel(&copy);
        writing->stream->Put(&copy, docformat::kDefaultsSize, kOMDefaultRecConvertStr);
        CheckEnd(writing, defaultsPosition, docformat::kDefaultsSize);
    });
}

bool TDocRoot::WriteIcons(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteIcons, [&] {
        int32_t start = writing->stream->Position();
        PutZeros(writing->stream, kIconRecords, kIconRecordSize);
        CheckEnd(writing, start, docformat::kIconBlockSize);
    });
}

bool TDocRoot::WriteCustomSymbols(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteCustomSymbols, [&] {
        int32_t start = writing->stream->Position();
        PutZeros(writing->stream, kCustomRecords, kCustomRecordSize);
        CheckEnd(writing, start, docformat::kCustomSymbolBlockSize);
    });
}

bool TDocRoot::WriteHeadersFooters(tyWritingStruct*) { return true; }

// ---- 4. Drawings ----

bool TDocRoot::WriteDrawings(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteDrawings, [&] {
        if (!WriteDrawingArray(writing)) Failure(RW_Error_WriteDrawingArray, 0);
        // Bytes a failed write lost are lost for good: a document missing
        // them must not be taken for a written one.
        if (!WriteCustomSymbols(writing)) Failure(RW_Error_WriteCustomSymbols, 0);

        // The chain from the chart, as the file will have it.
        const int16_t n = writing->drawingCount;
        int16_t slot = TDocRoot::kChartDrawing;
        int16_t current = TDocRoot::kChartDrawing;
        int16_t written = 0;
        // A chain that runs in a circle through drawings that are not
        // written still ends: it is a link problem like any other.
        int32_t steps = 0;
        const int32_t limit = drawings->GetHighBound() - drawings->GetLowBound();
        do {
            if (!drawings->IsSlot(slot)) Failure(RW_Error_MemLock, 0);
            OMDwgRec* d = GetDwgPtr(slot);
            if (drawings->ShouldWriteItem(d, writing)) {
                ++written;
                current = d->ioIndex;
                writing->currentDrawing = current;
                if (!WriteDrawing(writing)) Failure(RW_Error_WriteDrawing, 0);
                d = GetDwgPtr(slot);
            }
            slot = d->nextDrawing;
        } while (current < n && slot != 0 && written < n && ++steps < limit);

        if (written != 1) {
            int answer = UDLGMESSAGE(gClient, idApp,
                                     "Possible drawing link problem.\nWould you like to fix this problem now?\n\n"
                                     "Note:  File will NOT be written!",
                                     "RW ERROR", kRelinkStyle);
            if (answer == uanswer::Yes) {
                drawings->head = drawings->tail = -1;
                for (int32_t i = drawings->GetLowBound(); i < drawings->GetHighBound(); ++i)
                    if (drawings->IsSlotInUse(i)) drawings->LinkDrawing(static_cast<int16_t>(i), -2);
            }
            Failure(kQuietError, kQuietMessage);
        }
    });
}

bool TDocRoot::WriteDrawingArray(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteDrawingArray, [&] {
        if (!drawings->WriteFrom(writing, writing->drawingCount)) Failure(RW_Error_DrawingWriteFrom, 0);
    });
}

bool TDocRoot::WriteDrawing(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteDrawing, [&] {
        writing->GetCurrDrawing();
        if (!WriteObjectsFor(writing)) Failure(RW_Error_WriteObjectsFor, 0);
        if (!WriteShortsFor(writing)) Failure(RW_Error_WriteShortsFor, 0);
        if (!WriteConnsFor(writing)) Failure(RW_Error_WriteConnsFor, 0);
        if (!WriteLinesFor(writing)) Failure(RW_Error_WriteLinesFor, 0);
        if (!WriteTitleFor(writing)) Failure(RW_Error_WriteTitleFor, 0);
        if (!WriteTextAndPictsFor(writing)) Failure(RW_Error_WriteTextAndPictsFor, 0);
    });
}

// ---- 5. A drawing's contents ----

bool TDocRoot::WriteObjectsFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteObjectsFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        if (d->objects && !d->objects->WriteFrom(writing, d->objectCount)) Failure(RW_Error_ObjectListWriteFrom, 0);
    });
}

bool TDocRoot::WriteShortsFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteShortsFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        if (d->ends && !d->ends->WriteFrom(writing, d->endCount)) Failure(RW_Error_ShortListWriteFrom, 0);
    });
}

bool TDocRoot::WriteConnsFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteConnsFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        if (d->connections && !d->connections->WriteFrom(writing, d->connectionCount))
            Failure(RW_Error_ConnListWriteFrom, 0);
    });
}

bool TDocRoot::WriteLinesFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteLinesFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        if (d->vertices && !d->vertices->WriteFrom(writing, d->vertexCount)) Failure(RW_Error_LineListWriteFrom, 0);
    });
}

bool TDocRoot::WriteTitleFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteTitleFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        if (d->ioIndex >= TDocRoot::kChartDrawing) {
            d->titleLength = 1;
            writing->stream->PutChar(0);
        } else {
            d->titleLength = 0;
        }
    });
}

bool TDocRoot::WriteTextAndPictsFor(tyWritingStruct* writing) {
    return Step(writing, RW_Func_WriteTextAndPictsFor, [&] {
        OMDwgRec* d = writing->GetCurrDrawing();
        TextVisit visit{writing, VMemAllocHandle(VVarText::kHeadSize)};
        if (!visit.scratch) Failure(RW_Error_MemAlloc, 0);
        // In slot order, as the records were written.
        ProtectAndPass([&] { VisitAllObjects(d, WriteTextAndPictsStep, reinterpret_cast<intptr_t>(&visit)); },
                       [&] { VMemFreeHandle(visit.scratch); });
        VMemFreeHandle(visit.scratch);
    });
}

bool WriteTextAndPicts(OMObjectRec* object, tyWritingStruct* writing, VMemDesc* scratch) {
    OMDwgRec* d = writing->GetCurrDrawing();
    if (!d || !d->objects) Failure(RW_Error_NoReadIndexInfo, 0);
    if (!d->objects->ShouldWriteItem(object, writing)) return true;
    IncrementStatusItemCount(1);
    const uint8_t shape = object->shape;
    if (object->dataSize == 0 || shape == kShapePaletteLine || (shape >= kShapeFirstSpecial && shape <= kShapeLastSpecial))
        return true;
    const uint32_t size = object->dataSize;
    if (shape == kShapePicture) {
        PutBlock(writing->stream, object->picture, size);
        return true;
    }
    // The stored form is made on a copy: the object keeps its text as it is,
    // whatever happens to the write.
    if (!object->text) Failure(RW_Error_MemLock, 0);
    if (!scratch) {
        VMemDesc* copy = VMemDupHandle(object->text);
        if (!copy) Failure(RW_Error_MemAlloc, 0);
        ProtectAndPass([&] { PutStoredText(writing, copy, size); }, [&] { VMemFreeHandle(copy); });
        VMemFreeHandle(copy);
        return true;
    }
    // A block kept for every text of the write spares one block for each; it
    // stays locked from one text to the next (the visit unlocks it when it
    // frees it), but a locked block cannot grow.
    const uint32_t length = VMemGetHandleSize(object->text);
    if (VMemGetHandleSize(scratch) < length) {
        VMemUnlock(scratch);
        VMemSetHandleSize(scratch, length);
        if (VMemGetHandleSize(scratch) < length) Failure(RW_Error_MemAlloc, 0);
    }
    const void* from = VMemLock(object->text);
    void* to = from ? VMemLock(scratch) : nullptr;
    if (to) std::memcpy(to, from, length);
    if (from) VMemUnlock(object->text);
    if (!to) Failure(RW_Error_MemLock, 0);
    PutStoredText(writing, scratch, size);
    return true;
}
