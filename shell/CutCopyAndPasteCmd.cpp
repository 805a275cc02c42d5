// Cut, Copy, Paste and Duplicate.
//
// Copy and Cut mark the selection, put a script and a bitmap of it on the
// clipboard (the preferred kind first) unless the settings or the user say
// no, and write it as chart data: into memory first, through the clipboard
// file when memory will not hold it. The chart data are put only once a write
// has gone through whole, so a clipboard never offers half an image. Paste
// reads the chart data back at the last empty click, or makes one symbol of a
// bitmap, a metafile picture or text. The chart data may come from anyone:
// only the two kinds are taken, and data in a file are read only from our own
// clipboard file when it is a regular file. Duplicate writes to memory and
// reads the same stream back one grid step away; it has no file to fall back
// on, so a selection too large for memory is refused with 13058.

#include "shell/CutCopyAndPasteCmd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/MarkPlanes.h"
#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "document/tyWritingStruct.h"
#include "editor/CreateSymCmd.h"
#include "editor/ObjectUtilities.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/HandleStream.h"
#include "framework/MemDesc.h"
#include "imaging/Geometry.h"
#include "imaging/PictEnvelope.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "shell/Clipboard.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "shell/StatusBox.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kBadCommand = 13055, kCannotOpenClip = 13057, kNoClipFile = 13058, kNoMoreStreams = 13059,
                  kBadPrivateData = 13060, kNoPrivateData = 13061, kNothingToPaste = 14998, kEmptyText = 14999;
constexpr int16_t kSilent = 1;
constexpr int32_t kMsgCommandFailed = 2;
constexpr int16_t kUserCancel = 2;

constexpr int32_t kYesNoQuestion = 0x24, kYesNoCancelQuestion = 0x23, kAbortRetryIgnoreExclamation = 0x32;

constexpr uint8_t kShapeCustomPolygon = 17;
// The height pasted text is first laid out in.
constexpr int32_t kTallArea = 30000;
constexpr int16_t kPictureKindMac = 0, kPictureKindEnvelope = 8;

const char* const kCopyImagesQuestion =
    "Would you like to place images on the clipboard?\n\nNote:  Large numbers of symbols copied may cause\n"
    "       memory allocation errors or even system crashes.";

// Runs the body and forgets any failure in it: for clean-up that must go on.
template <class Body>
void Quietly(Body&& body) {
    Protect(body, [](TryHandler& h) { h.propagate = false; });
}

int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

struct PolygonSweep {
    TObjArray* objects;
    uint16_t plane;
    std::vector<int16_t> found;
};

}  // namespace

bool CutCopyAndPasteCmd::ICutCopyAndPasteCmd(int32_t number, TDocRoot* root, int16_t drawing) {
    if (number == kCut && root && SelectionHasChildren(root, drawing)) {
        const int answer = UDLGMESSAGE(gClient, idApp,
                                       "Are you sure you want to cut these symbol(s) and their lower levels?",
                                       "Cut Symbol Warning", kYesNoQuestion);
        if (answer == uanswer::No) Failure(kSilent, 1);
    }
    uint32_t mode = 0;
    bool canUndo = true;
    switch (number) {
    case kCut: mode = kModeChildren | kModeWrite | kModeCut | kModeSelection; break;
    case kCopy:
        mode = kModeChildren | kModeWrite | kModeSelection;
        canUndo = false;
        break;
    case kPaste: mode = kModeChildren | kModeRead | kModeNumber | kModeSelection; break;
    case kDuplicate:
        mode = kModeChildren | kModeWrite | kModeRead | kModeNumber | kModeSelection | kModeDuplicate;
        break;
    default: Failure(kBadCommand, 0);
    }
    IInputOutputCommand(number, root, drawing, canUndo, true, mode);
    if (number == kDuplicate) {
        fWriteMark = kCutPlane;
        fCutMark = 0;
    }
    return true;
}

void CutCopyAndPasteCmd::Commit() { InputOutputCommand::Commit(); }

void CutCopyAndPasteCmd::FreeFileBlock() {
    if (!fFileBlock) return;
    Client quiet;
    UMEMFREE(quiet, fFileBlock);
    fFileBlock = 0;
}

// ---- The transfer --------------------------------------------------------------------

void CutCopyAndPasteCmd::DoIt() {
    bool dropPictures = false, asked = false;
    for (;;) {
        bool clipOpened = false, inPictures = false, again = false;
        int16_t statusLevels = 0;
        Protect(
            [&] {
                if (Has(kModeWrite) && !fMarked) {
                    fRoot->UnmarkEverything(static_cast<uint16_t>(fAllMarks));
                    if (!MarkAffectedSyms(1)) Failure(13000, 0);
                    fMarked = true;
                    fRoot->FindMarkedBounds(fDrawing, fBounds, static_cast<uint16_t>(fWriteMark));
                }
                if (fNumber == kDuplicate) {
                    tagPOINT grid{};
                    if (GetGridInPixels(fRoot, grid)) {
                        const int16_t gx = grid.x < 1 ? 1 : grid.x, gy = grid.y < 1 ? 1 : grid.y;
                        fOffset.h = Wrap(gx - Wrap(Wrap(fBounds.left + gx) % gx));
                        fOffset.v = Wrap(gy - Wrap(Wrap(fBounds.top + gy) % gy));
                    } else {
                        fOffset = QDPoint{10, 10};
                    }
                    InputOutputCommand::DoIt();
                } else if (IsCutOrCopy()) {
                    CutOrCopy(inPictures, !dropPictures, clipOpened, statusLevels);
                } else {
                    Paste(clipOpened);
                }
            },
            [&](TryHandler& h) {
                Quietly([&] {
                    while (statusLevels > 0) {
                        --statusLevels;
                        EndStatusAlert(true);
                    }
                });
                if (clipOpened) gClipboard->CloseClip();
                FreeFileBlock();
                // Reported as this command failing, unless the user ended it.
                if (gLastMessage != 1) {
                    gLastMessage = kMsgCommandFailed;
                    gLastCommand = fNumber;
                }
                if (inPictures && !asked && gLastError != kSilent) {
                    asked = true;
                    const int answer =
                        UDLGMESSAGE(gClient, idApp, "Unable to copy the images.\n\nContine copy operation without images?",
                                    "Copy Pictures Error", kYesNoQuestion);
                    if (answer == uanswer::Yes) {
                        dropPictures = true;
                        again = true;
                        h.propagate = false;
                    }
                }
            });
        if (!again) return;
    }
}

void CutCopyAndPasteCmd::CutOrCopy(bool& inPictures, bool picturesAllowed, bool& clipOpened, int16_t& statusLevels) {
    // What is copied is kept with the top-left of its bounds at (0, 0), so a
    // paste puts that corner where it is given.
    fOffset = QDPoint{Wrap(-fBounds.top), Wrap(-fBounds.left)};
    const uint16_t w = static_cast<uint16_t>(fWriteMark);
    const int32_t n = fRoot->GetCountMarked(fDrawing, w);
    const int32_t c = fRoot->GetIOCountOfAllMarked(w);

    bool pictures = VPrefGetBool(gSystemGroup, "ShouldCutOrCopyImages", 1, true);
    int32_t warnSymbols = 0, warnPixels = 0, imageStatus = 0;
    if (pictures) {
        warnSymbols = VPrefGetInt(gSystemGroup, "WarnBeforeCopyOfXNumSymbols", 500, true);
        warnPixels = VPrefGetInt(gSystemGroup, "WarnBeforeCopyOfXNumPixels", 28000000, true);
        imageStatus = VPrefGetInt(gSystemGroup, "UseImageStatusBeforeCopyXNumSyms", 25, true);
    }
    const int32_t symbolStatus = VPrefGetInt(gSystemGroup, "UseSymbolStatusBeforeCopyXNumSyms", 100, true);
    if (!picturesAllowed) pictures = false;

    // Asked before the clipboard is opened, so that a Cancel leaves what
    // the clipboard holds as it was.
    const int32_t area = (int32_t(fBounds.bottom) - fBounds.top) * (int32_t(fBounds.right) - fBounds.left);
    if (pictures && (n > warnSymbols || area > warnPixels)) {
        const int answer = UDLGMESSAGE(gClient, idApp, kCopyImagesQuestion, "Cut/Copy Symbols", kYesNoCancelQuestion);
        if (answer == uanswer::Cancel) Failure(kSilent, 1);
        if (answer == uanswer::No) pictures = false;
    }
    clipOpened = true;
    if (!gClipboard || !gClipboard->OpenClipForWrite(&clipOpened)) {
        clipOpened = false;
        Failure(kCannotOpenClip, 0);
    }
    const bool imageBox = n > imageStatus && pictures;
    if (imageBox) {
        DoStatusAlert("Creating Images...", true);
        ++statusLevels;
        SetStatusItemTotal(2 * n);
    }
    if (pictures) {
        UId script = 0, bitmap = 0;
        inPictures = true;
        ProtectAndPass(
            [&] {
                script = fRoot->GetClipScriptID(fDrawing, static_cast<int16_t>(w));
                bitmap = fRoot->GetClipBitmapID(fDrawing, static_cast<int16_t>(w));
                if (imageBox) {
                    EndStatusAlert(true);
                    DoStatusAlert("Placing Images On Clipboard...", true);
                    SetStatusItemTotal(32000);
                    DrawStatusOnVoid(0, true);
                }
                // The clipboard takes each picture over as it is put.
                if (gImgDisplayInfo.copyPreference == 2) {
                    gClipboard->PutBitmap(bitmap);
                    bitmap = 0;
                    if (imageBox) SetStatusItemTotal(2);
                    gClipboard->PutScript(script);
                    script = 0;
                } else {
                    gClipboard->PutScript(script);
                    script = 0;
                    gClipboard->PutBitmap(bitmap);
                    bitmap = 0;
                }
                if (imageBox) IncrementStatusItemCount(1);
            },
            [&] {
                Client quiet;
                if (script) UGRAFRELEASE(quiet, script);
                if (bitmap) UGRAFRELEASE(quiet, bitmap);
            });
        inPictures = false;
    }
    if (imageBox) {
        --statusLevels;
        EndStatusAlert(true);
    }
    if (c > symbolStatus) {
        DoStatusAlert("Creating Private Clipboard...", true);
        ++statusLevels;
        SetStatusItemTotal(c);
    }
    InputOutputCommand::DoIt();
    if (clipOpened) {
        clipOpened = false;
        gClipboard->CloseClip();
    }
    if (c > symbolStatus) {
        --statusLevels;
        EndStatusAlert(true);
    }
}

void CutCopyAndPasteCmd::Paste(bool& clipOpened) {
    clipOpened = true;
    if (!gClipboard || !gClipboard->OpenClipForRead(&clipOpened)) {
        clipOpened = false;
        return;
    }
    tagPOINT grid{};
    if (GetGridInPixels(fRoot, grid)) {
        int16_t gx = grid.x, gy = grid.y;
        if (gx < 1 || gy < 1) gx = gy = 1;
        fOffset.h = Wrap(Wrap(Wrap(fOffset.h + (gx >> 1)) / gx) * gx);
        fOffset.v = Wrap(Wrap(Wrap(fOffset.v + (gy >> 1)) / gy) * gy);
    }
    if (gClipboard->IsOurClip()) {
        InputOutputCommand::DoIt();
    } else {
        const bool bitmap = gClipboard->HasBitmap(), script = gClipboard->HasScript();
        if (bitmap || script) {
            if (gImgDisplayInfo.pastePreference == 2) {
                if (bitmap) PasteBitmap();
                else PasteScript();
            } else {
                if (script) PasteScript();
                else PasteBitmap();
            }
        } else if (gClipboard->HasText()) {
            PasteText();
        } else {
            Failure(kNothingToPaste, 0);
        }
        FitDrawingSize();
    }
    clipOpened = false;
    gClipboard->CloseClip();
}

// ---- Streams -------------------------------------------------------------------------

VStream* CutCopyAndPasteCmd::GetIOStream(int16_t attempt) {
    // A duplicate reads back the stream it wrote.
    if (fStream) return fStream;
    if (fNumber == kPaste) return PasteStream(attempt);
    if (attempt == 1) {
        auto* stream = new VHandleStream;
        stream->InitHandleStream(VHandleStream::kDefaultGrowth);
        if (IsCutOrCopy()) {
            ProtectAndPass(
                [&] {
                    stream->Open(kStreamWrite);
                    stream->PutChar(static_cast<char>(kClipDataInBlock));
                },
                [&] {
                    Quietly([&] { stream->KillStream(); });
                    stream->Free();
                });
        }
        return stream;
    }
    if (attempt != 2) Failure(kNoMoreStreams, 0);
    VFileSpec* spec = fNumber == kDuplicate ? CCPD_GetDuplicateFileSpec() : CCPD_GetClipBoardFileSpec();
    if (!spec) Failure(kNoClipFile, 0);
    if (IsCutOrCopy()) {
        const char* path = spec->GetPathName();
        const size_t length = std::strlen(path);
        Client c;
        const UId block = length + 2 <= kClipFileBlockSize ? UMEMALLOC(c, 0, kClipFileBlockSize) : 0;
        auto* p = block ? static_cast<uint8_t*>(UMEMLOCK(c, block)) : nullptr;
        if (!p) {
            if (block) UMEMFREE(c, block);
            spec->Free();
            Failure(kNoClipFile, 0);
        }
        std::memset(p, 0, kClipFileBlockSize);
        p[0] = kClipDataInFile;
        std::memcpy(p + 1, path, length);
        UMEMUNLOCK(c, block);
        FreeFileBlock();
        fFileBlock = block;
        // The data are written afresh: what the file held before goes.
        UFILEDELETE(c, 0, path);
    }
    auto* file = new VFile(spec);
    file->FreeSpecOnDestroy(true);
    file->Create();
    auto* stream = new VFileStream;
    stream->InitFileStream(false, file);
    return stream;
}

VStream* CutCopyAndPasteCmd::PasteStream(int16_t attempt) {
    if (attempt != 1) Failure(kNoMoreStreams, 0);
    UId block = 0;
    gClipboard->GetHandle(&block);
    if (!block) Failure(kNoPrivateData, 0);
    Client c;
    const uint32_t size = UMEMGETSIZE(c, block);
    const auto* p = size ? static_cast<const uint8_t*>(UMEMLOCK(c, block)) : nullptr;
    const uint8_t kind = p ? p[0] : 0;
    VStream* stream = nullptr;
    uint32_t dataSize = 0;
    if (p && kind == kClipDataInBlock) {
        UMEMUNLOCK(c, block);
        auto* handle = new VHandleStream;
        handle->InitHandleStream(VHandleStream::kDefaultGrowth);
        // The stream owns the block from here on.
        ProtectAndPass(
            [&] {
                handle->OpenOld(kStreamRead, block);
                handle->GetChar();
            },
            [&] {
                Quietly([&] { handle->KillStream(); });
                handle->Free();
            });
        stream = handle;
        dataSize = size;
    } else if (p && kind == kClipDataInFile) {
        // The path ends within the block, and names our own clipboard file.
        char path[kClipFileBlockSize] = {};
        const uint32_t room = size - 1 < kClipFileBlockSize - 1 ? size - 1 : kClipFileBlockSize - 1;
        const void* end = std::memchr(p + 1, 0, room);
        if (end) std::memcpy(path, p + 1, static_cast<const uint8_t*>(end) - (p + 1));
        UMEMUNLOCK(c, block);
        UMEMFREE(c, block);
        if (!end || !CCPD_IsClipBoardFile(path)) Failure(kBadPrivateData, 0);
        auto* spec = new VFileSpec(0, path);
        UFileAttrs attrs;
        Protect([&] { spec->GetFileAttribStruct(&attrs); }, [&](TryHandler&) { spec->Free(); });
        auto* file = new VFile(spec);
        file->FreeSpecOnDestroy(true);
        auto* fileStream = new VFileStream;
        fileStream->InitFileStream(false, file);
        stream = fileStream;
        dataSize = (attrs.flags & ufile::kFlagSizeValid) ? attrs.size : 0;
    } else {
        if (p) UMEMUNLOCK(c, block);
        UMEMFREE(c, block);
        Failure(kBadPrivateData, 0);
    }
    if (dataSize != 0) {
        ProtectAndPass([&] { CheckMemory(dataSize); },
                       [&] {
                           Quietly([&] { stream->KillStream(); });
                           stream->Free();
                       });
    }
    return stream;
}

void CutCopyAndPasteCmd::CheckMemory(uint32_t size) {
    if (!VPrefGetBool(gSystemGroup, "CheckMemoryBeforeLoadingFile", 1, true)) return;
    for (;;) {
        Client c;
        if (const UId test = UMEMALLOC(c, 0, size)) {
            UMEMFREE(c, test);
            return;
        }
        const int answer = UDLGMESSAGE(gClient, idApp,
                                       "You do not have enough memory available for this operation.\n\nTry closing "
                                       "other documents or windows before continuing.",
                                       "I/O Error", kAbortRetryIgnoreExclamation);
        if (answer == uanswer::Retry) continue;
        if (answer == uanswer::Ignore) return;
        Failure(kUserCancel, 1);
    }
}

bool CutCopyAndPasteCmd::ShouldTryAgain(int16_t attempt) { return Has(kModeWrite) && attempt == 1; }

bool CutCopyAndPasteCmd::FreeWriteStruct(int16_t attempt) {
    if (fNumber == kDuplicate) {
        if (!fOutputDone) return InputOutputCommand::FreeWriteStruct(attempt);
        fOffset = QDPoint{0, 0};
        VStream* kept = fStream;
        fStream = nullptr;
        if (fWriting) fWriting->stream = nullptr;
        InputOutputCommand::FreeWriteStruct(attempt);
        fStream = kept;
        return true;
    }
    if (IsCutOrCopy() && fOutputDone) {
        if (attempt == 1) {
            if (auto* handle = dynamic_cast<VHandleStream*>(fStream)) {
                if (const UId block = handle->GetHandle()) {
                    handle->SetHandle(0);
                    gClipboard->PutHandle(block);
                }
            }
        } else if (fFileBlock) {
            const UId block = fFileBlock;
            fFileBlock = 0;
            gClipboard->PutHandle(block);
        }
    }
    if (!fOutputDone) FreeFileBlock();
    return InputOutputCommand::FreeWriteStruct(attempt);
}

void CutCopyAndPasteCmd::ExitModality(bool success) {
    // Only what this command read: the written items are the user's own.
    const uint16_t read = static_cast<uint16_t>(fReadMark);
    OMDwgRec* d = read ? fRoot->GetDwgPtr(fDrawing) : nullptr;
    if (d && d->objects) {
        PolygonSweep sweep{d->objects, read, {}};
        d->objects->ForEachMarkedObject(
            [](void* item, intptr_t data) {
                auto* obj = static_cast<OMObjectRec*>(item);
                if (obj->shape == kShapeCustomPolygon) reinterpret_cast<PolygonSweep*>(data)->found.push_back(obj->index);
            },
            read, reinterpret_cast<intptr_t>(&sweep));
        for (int16_t index : sweep.found) d->objects->DeleteObject(index);
    }
    InputOutputCommand::ExitModality(success);
}

// ---- Symbols from outside data -------------------------------------------------------

int16_t CutCopyAndPasteCmd::CreateSymbol(int16_t shape) {
    QDRect r{0, 0, 20, 200};
    if (fRoot->GetChartWindowFor(fDrawing)) imgOffsetRect(r, fOffset.h, fOffset.v);
    auto* create = new CreateSymCmd;
    int16_t created = 0;
    ProtectAndPass(
        [&] {
            create->ICreateSymCmd(kPaste, fDocument, fDrawing, shape, r, false);
            create->DoIt();
            created = create->fCreated;
        },
        [&] { create->Free(); });
    create->Free();
    // A symbol wholly off the drawing is not made.
    if (created == 0) Failure(-1, 0);
    PutTextInSymbol();
    return created;
}

void CutCopyAndPasteCmd::PutTextInSymbol() {
    // While a symbol's text is being edited in place, the clipboard's text,
    // in its runs when it has them, goes into that text, and the editing is
    // then closed so the record takes it.
    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    if (!window) return;
    const uint32_t world = window->GetEditText();
    if (!world) return;
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    UId textBlock = 0, runBlock = 0;
    const auto freeBlocks = [&] {
        if (textBlock) UMEMFREE(gClient, textBlock);
        if (runBlock) UMEMFREE(gClient, runBlock);
        textBlock = runBlock = 0;
    };
    // A block of the clipboard's data, filled by the taker; 0 when it has none.
    const auto fill = [&](int32_t size, auto take) -> UId {
        const UId block = UMEMALLOC(gClient, 0, static_cast<uint32_t>(size));
        if (!block) Failure(-3, 0);
        void* at = UMEMLOCK(gClient, block);
        if (!at) {
            UMEMFREE(gClient, block);
            Failure(-3, 0);
        }
        const int32_t taken = take(at, size);
        UMEMUNLOCK(gClient, block);
        if (taken <= 0) {
            UMEMFREE(gClient, block);
            return 0;
        }
        return block;
    };
    ProtectAndPass(
        [&] {
            const int32_t size = gClipboard->GetText(nullptr);
            if (size <= 0) Failure(-1, kPaste);
            int32_t length = 0;
            textBlock = fill(size, [&](void* at, int32_t n) {
                length = gClipboard->GetText(static_cast<char*>(at), n);
                return length;
            });
            if (!textBlock) Failure(-1, kPaste);
            if (gClipboard->HasStyles()) {
                const int32_t styles = gClipboard->GetStyles(nullptr);
                if (styles > 0)
                    runBlock = fill(styles, [&](void* at, int32_t n) { return gClipboard->GetStyles(at, n); });
            }
            InsertTWTextAndStyles(fRoot->fontMapper, world, graf, textBlock, length, runBlock, runBlock != 0);
            freeBlocks();
            window->CloseEditing(graf);
        },
        [&] {
            freeBlocks();
            if (graf) window->StopDrawing(graf, &info);
        });
    if (graf) window->StopDrawing(graf, &info);
}

void CutCopyAndPasteCmd::PasteText() {
    const int32_t size = gClipboard->GetText(nullptr);
    if (size < 1) Failure(kEmptyText, 0);
    VMemDesc* handle = VMemAllocHandle(static_cast<uint32_t>(size));
    if (!handle) return;
    auto* text = static_cast<char*>(VMemLock(handle));
    if (!text) {
        VMemFreeHandle(handle);
        Failure(-1, 0);
    }
    ProtectAndPass(
        [&] {
            const int32_t length = gClipboard->GetText(text, size);
            const int16_t index = CreateSymbol(kShapeCaption);
            OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
            OMObjectRec* obj = d->objects->GetObjectPtr(index);
            d->objects->MarkItem(obj, static_cast<uint16_t>(fReadMark));
            // The text goes into the new symbol's record and is laid out there,
            // measured as the window measures it; the symbol takes the
            // rectangle its text needs.
            if (obj->text) {
                VVarText record(obj->text);
                record.SetSymbolText(text, length);
            }
            OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
            VDrawInfo info;
            const UId graf = window ? window->StartDrawing(0, &info) : 0;
            ProtectAndPass(
                [&] {
                    SymManContext context(fRoot, fDrawing);
                    obj = fRoot->GetObjectPtr(fDrawing, index);
                    SymbolManager* manager = LookupSymManager(obj);
                    // Laid out first in an area tall enough for any text, then
                    // the symbol is made as tall as the text it holds.
                    const int16_t top = obj->bounds.top;
                    obj->bounds.bottom = Wrap(std::min<int32_t>(int32_t(top) + kTallArea, INT16_MAX));
                    QDRect area{};
                    manager->CalculateDestRect(obj, area);
                    const int32_t margins =
                        (int32_t(obj->bounds.bottom) - obj->bounds.top) - (int32_t(area.bottom) - area.top);
                    manager->RecalculateText(obj);
                    QDRect fitted{};
                    GetDestRect(obj, fitted);
                    const int32_t height = std::max<int32_t>(int32_t(fitted.bottom) - fitted.top, 1);
                    obj->bounds.bottom = Wrap(std::min<int32_t>(int32_t(top) + height + margins, INT16_MAX));
                    manager->RecalculateText(obj);
                },
                [&] {
                    if (graf) window->StopDrawing(graf, &info);
                });
            if (graf) window->StopDrawing(graf, &info);
            fRoot->InvalidateSymbol(fDrawing, index);
        },
        [&] {
            VMemUnlock(handle);
            VMemFreeHandle(handle);
        });
    VMemUnlock(handle);
    VMemFreeHandle(handle);
}

void CutCopyAndPasteCmd::PasteBitmap() {
    QDRect frame{};
    VMemDesc* picture = gClipboard->GetNativeDIB(&frame);
    int16_t index = 0;
    ProtectAndPass([&] { index = CreateSymbol(kShapePicture); },
                   [&] {
                       if (picture) VMemFreeHandle(picture);
                   });
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    OMObjectRec* obj = d->objects->GetObjectPtr(index);
    obj->textBackground = kPictureKindMac;
    imgOffsetRect(frame, fOffset.h, fOffset.v);
    obj->bounds = frame;
    d->objects->MarkItem(obj, static_cast<uint16_t>(fReadMark));
    if (picture) Util_SetPicture(fRoot, fDrawing, index, picture, VMemGetHandleSize(picture));
    fRoot->InvalidateSymbol(fDrawing, index);
}

void CutCopyAndPasteCmd::PasteScript() {
    UId script = 0;
    gClipboard->GetScript(&script);
    int16_t index = 0;
    ProtectAndPass([&] { index = CreateSymbol(kShapePicture); },
                   [&] {
                       Client quiet;
                       if (script) UGRAFRELEASE(quiet, script);
                   });
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    OMObjectRec* obj = d->objects->GetObjectPtr(index);
    obj->textBackground = kPictureKindEnvelope;
    d->objects->MarkItem(obj, static_cast<uint16_t>(fReadMark));
    VMemDesc* envelope = nullptr;
    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    VDrawInfo info;
    const UId graf = window && script ? window->StartDrawing(0, &info) : 0;
    if (graf) {
        QDRect frame{};
        envelope = BuildScriptPICTHandle(graf, script, &frame);
        script = 0;
        window->StopDrawing(graf, &info);
        obj = fRoot->GetObjectPtr(fDrawing, index);
        obj->bounds = frame;
    }
    if (script) {
        Client quiet;
        UGRAFRELEASE(quiet, script);
    }
    obj = fRoot->GetObjectPtr(fDrawing, index);
    imgOffsetRect(obj->bounds, fOffset.h, fOffset.v);
    if (envelope) Util_SetPicture(fRoot, fDrawing, index, envelope, VMemGetHandleSize(envelope));
    fRoot->InvalidateSymbol(fDrawing, index);
}
