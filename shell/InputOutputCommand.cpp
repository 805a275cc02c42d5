// The input/output command: a transfer of marked items through a stream.
//
// DoIt marks what is to be written (once), then for each attempt prepares,
// runs, finishes and frees the write and the read in turn; a failed attempt
// frees what it made and, while the command says so, the next attempt starts
// again from the choice of stream. When the command gives up, what was read is
// deleted and what a cut hid is shown again, so the drawing is as it was, and
// every failure but the silent one is shown before it goes on. The marks stay
// on the items until the next transfer clears them: undo and redo hide and
// show them, and the commit deletes what the last state no longer shows.

#include "shell/InputOutputCommand.h"

#include <vector>

#include "document/DrawingSize.h"
#include "document/MarkPlanes.h"
#include "document/OMConnectRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/ShapePredicates.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "document/tyReadingStruct.h"
#include "document/tyWritingStruct.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/HandleStream.h"
#include "imaging/Geometry.h"
#include "imaging/imgPort.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Windows.h"
#include "text/VarText.h"

namespace {

// Transfer shows any of these through PresentError. kWrongMode never gets that far: DoInput and
// DoOutput catch it and answer false, which Transfer raises as kTransferFailed.
constexpr int16_t kMarkFailed = 13000, kPrepFailed = 13001, kTransferFailed = 13002, kFinishFailed = 13003,
                  kNoStream = 13004, kNoStructure = 13006, kWrongMode = 13008, kFreeFailed = 13011;
constexpr int32_t kOkExclamation = 0x30;

// Runs the body and forgets any failure in it: for clean-up that must go on.
template <class Body>
void Quietly(Body&& body) {
    // Only the propagation is stopped. Steps run this way can still change the last error, so
    // Transfer saves it before them and restores it afterwards.
    Protect(body, [](TryHandler& h) { h.propagate = false; });
}

// Passed through the iterator as an integer; next is advanced in place, so the caller reads the
// following free number from it afterwards.
struct NumberingRecord {
    int32_t next;
    uint16_t plane;
    uint32_t mode;
};

bool IO_RenumberObjects(void* item, intptr_t data) {
    auto* r = reinterpret_cast<NumberingRecord*>(data);
    auto* obj = static_cast<OMObjectRec*>(item);
    if ((obj->marks & r->plane) == 0) return true;
    // Without the number mode nothing changes, and a symbol without text takes no number. With
    // next at 7, three marked symbols that qualify get 7, 8 and 9, and next ends at 10.
    if ((r->mode & InputOutputCommand::kModeNumber) && ShapeCanBeNumbered(obj->shape) && obj->text) {
        VVarText text(obj->text);
        text.SetSymbolNumber(r->next);
        ++r->next;
    }
    return true;
}

struct MoveRecord {
    int16_t dh, dv;
};

}  // namespace

bool InputOutputCommand::IInputOutputCommand(int32_t number, TDocRoot* root, int16_t drawing, bool canUndo,
                                             bool causesChange, uint32_t mode) {
    FailNIL(root);
    ISymbolCommand(number, root->document, drawing, canUndo, causesChange);
    fRoot = root;
    fDocument = root->document;
    fMode = mode;
    // A direction the command does not have gets mask 0. Both directions use the same plane, so
    // the mark alone does not tell a written item from a read one.
    fWriteMark = Has(kModeWrite) ? kTransferPlane : 0;
    fReadMark = Has(kModeRead) ? kTransferPlane : 0;
    fCutMark = kCutPlane;
    fSpareMark = kSparePlane;
    fAllMarks = fWriteMark | fReadMark | fCutMark | fSpareMark;
    fStream = nullptr;
    fReading = nullptr;
    fWriting = nullptr;
    // While this is false, Transfer clears all the command's planes and marks afresh.
    fMarked = false;
    fBounds = QDRect{0, 0, 0, 0};
    fOffset = QDPoint{0, 0};
    return true;
}

void InputOutputCommand::Free() {
    if (fStream) {
        VStream* stream = fStream;
        // The field is cleared before the stream is killed, and a failure in KillStream is
        // swallowed, so the stream is still freed and nothing here points to it afterwards.
        fStream = nullptr;
        Quietly([&] { stream->KillStream(); });
        stream->Free();
    }
    delete fReading;
    fReading = nullptr;
    delete fWriting;
    fWriting = nullptr;
    SymbolCommand::Free();
}

void InputOutputCommand::EnterModality() {}
void InputOutputCommand::ExitModality(bool) {}

bool InputOutputCommand::MarkAffectedSyms(int16_t) {
    // For a command that only reads this is 0, so no item is put on the transfer plane before the
    // read fills it.
    const uint16_t w = static_cast<uint16_t>(fWriteMark);
    if (!Has(kModeSelection)) {
        fRoot->MarkEverything(w);
        return true;
    }
    // Selected symbols get the write and cut planes together, while the three whole-drawing calls
    // below pass the write plane alone. The cut plane is set even when nothing is cut; kModeCut
    // decides later whether those items are hidden.
    const uint16_t b = static_cast<uint16_t>(fWriteMark | fCutMark);
    fRoot->MarkDrawing(0, w);
    fRoot->MarkDrawing(1, w);
    fRoot->MarkDrawing(fDrawing, w);
    fRoot->MarkSelectedSymbols(fDrawing, b);
    fRoot->MarkInternalLinesFromMarked(fDrawing, b, w);
    if (Has(kModeCut)) fRoot->MarkExternalLinesFromMarked(fDrawing, static_cast<uint16_t>(fCutMark), w);
    return true;
}

VStream* InputOutputCommand::GetIOStream(int16_t) {
    // A stream already held is used again. Otherwise the new one belongs to the command once the
    // caller stores it in fStream, and FreeReadStruct, FreeWriteStruct or Free releases it.
    if (fStream) return fStream;
    auto* stream = new VHandleStream;
    stream->InitHandleStream(VHandleStream::kDefaultGrowth);
    return stream;
}

// With this answer Transfer makes one attempt. DoInput and DoOutput ask too, to decide whether to
// present the transfer's errors now.
bool InputOutputCommand::ShouldTryAgain(int16_t) { return false; }

void InputOutputCommand::FitDrawingSize() {
    const uint16_t read = static_cast<uint16_t>(fReadMark);
    fRoot->FindMarkedBounds(fDrawing, fBounds, read);
    QDRect r = fBounds;
    // The first check only asks whether the read items fit; if they do, nothing moves and fBounds
    // stays as found.
    if (Dwg_CheckRectBoundsOnDrawing(fRoot, fDrawing, r, false)) return;
    r = fBounds;
    Dwg_CheckRectBoundsOnDrawing(fRoot, fDrawing, r, true);
    // The shift is the difference between the adjusted rectangle and the found one. If left goes
    // from 900 to 850, dh is -50 and every item read moves 50 to the left.
    MoveRecord move{static_cast<int16_t>(r.left - fBounds.left), static_cast<int16_t>(r.top - fBounds.top)};
    if (move.dh != 0 || move.dv != 0) {
        OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
        FailNIL(d);
        SymManContext context(fRoot, fDrawing);
        // Objects, connections and vertices hold their own coordinates, so each kind needs its own
        // pass with the same shift. The read plane limits all three to what came in, and what was
        // already on the drawing stays put.
        d->objects->ForEachMarkedObject(
            [](void* item, intptr_t data) {
                auto* m = reinterpret_cast<MoveRecord*>(data);
                auto* obj = static_cast<OMObjectRec*>(item);
                QDRect moved = obj->bounds;
                imgOffsetRect(moved, m->dh, m->dv);
                if (obj->shape == kShapePaletteLine) obj->bounds = moved;  // its vertices move below
                else LookupSymManager(obj)->SetBounds(obj, moved);
            },
            read, reinterpret_cast<intptr_t>(&move));
        d->connections->ForEachMarkedCon(
            [](void* item, intptr_t data) {
                auto* m = reinterpret_cast<MoveRecord*>(data);
                imgOffsetRect(static_cast<OMConnectRec*>(item)->bounds, m->dh, m->dv);
            },
            read, reinterpret_cast<intptr_t>(&move));
        d->vertices->ForEachMarkedLine(
            [](void* item, intptr_t data) {
                auto* m = reinterpret_cast<MoveRecord*>(data);
                QDPoint& p = static_cast<OMLineRec*>(item)->point;
                // The sum is computed as int, hence the cast back to the 16-bit coordinate.
                p.h = static_cast<int16_t>(p.h + m->dh);
                p.v = static_cast<int16_t>(p.v + m->dv);
            },
            read, reinterpret_cast<intptr_t>(&move));
    }
    // Later users of fBounds get the place where the items ended up, not where they were read.
    fBounds = r;
}

void InputOutputCommand::PresentError() {
    UDLGMESSAGE(gClient, idApp, "Unable to complete Input/Output command.", "I/O Error", kOkExclamation);
}

bool InputOutputCommand::PrepRead(int16_t attempt) {
    if (!fReading) fReading = new tyReadingStruct;
    if (!fReading) Failure(kNoStructure, 0);
    // At this point fStream is whatever was held before, often null; the stream really used is put
    // into the structure below, after GetIOStream.
    fReading->InitReadStruct(fRoot, fStream, kIOClipboardMode);
    fReading->AddTargetForDwg(TDocRoot::kChartDrawing, fDrawing);
    // Fitting, selecting, undoing and deleting all find the read items by this plane, so the
    // reader has to mark with it.
    fReading->markPlane = fReadMark;
    fReading->SetOffset(&fOffset);
    fStream = GetIOStream(attempt);
    fReading->stream = fStream;
    // No clean-up is needed here: Transfer's handler frees the structure through FreeReadStruct.
    if (!fStream) Failure(kNoStream, 0);
    return true;
}

bool InputOutputCommand::PrepWrite(int16_t attempt) {
    if (!fWriting) fWriting = new tyWritingStruct;
    if (!fWriting) Failure(kNoStructure, 0);
    fWriting->InitWriteStruct(fRoot, fStream, kIOClipboardMode);
    fWriting->chartDrawing = fDrawing;
    // Must be the plane MarkAffectedSyms set, or the marked items would not be the ones written.
    fWriting->includePlane = fWriteMark;
    fWriting->SetOffset(&fOffset);
    fStream = GetIOStream(attempt);
    fWriting->stream = fStream;
    if (!fStream) Failure(kNoStream, 0);
    return true;
}

bool InputOutputCommand::DoInput(int16_t attempt) {
    bool answer = true;
    Protect(
        [&] {
            // Mode 0 is a stream not yet open. One already open for reading is used as it is, and
            // one open in another mode is refused.
            if (fStream->GetMode() == 0) fStream->Open(kStreamRead);
            if (fStream->GetMode() != kStreamRead) Failure(kWrongMode, 0);
            if (!fRoot->ReadFullDocument(fReading)) {
                fStream->Close();
                // The detailed errors are presented only when no further attempt is wanted.
                // Failure 1 then tells Transfer that the general message is not to follow.
                if (!ShouldTryAgain(attempt)) fReading->HandleErrors();
                fReading->FreeErrors();
                Failure(1, 1);
            }
            fStream->Close();
            if (Has(kModeNumber | kModeDuplicate)) NumberReadSymbols();
        },
        [&](TryHandler& h) {
            // The silent failure passes on unchanged; any other becomes a false answer, which
            // Transfer turns into kTransferFailed.
            if (gLastError == 1) return;
            // Numbering may fail after the stream was closed, so this can be a second Close; a
            // failure in it must not replace the answer.
            Quietly([&] { fStream->Close(); });
            answer = false;
            h.propagate = false;
        });
    return answer;
}

bool InputOutputCommand::DoOutput(int16_t attempt) {
    bool answer = true;
    Protect(
        [&] {
            if (fStream->GetMode() == 0) fStream->Open(kStreamWrite);
            if (fStream->GetMode() != kStreamWrite) Failure(kWrongMode, 0);
            if (!fRoot->WriteFullDocument(fWriting)) {
                fStream->Close();
                // Works as in DoInput: errors are held back while another attempt is wanted, and
                // failure 1 keeps Transfer from showing its own message.
                if (!ShouldTryAgain(attempt)) fWriting->HandleErrors();
                fWriting->FreeErrors();
                Failure(1, 1);
            }
            fStream->Close();
        },
        [&](TryHandler& h) {
            if (gLastError == 1) return;
            Quietly([&] { fStream->Close(); });
            answer = false;
            h.propagate = false;
        });
    return answer;
}

bool InputOutputCommand::FinishRead(int16_t) { return true; }
bool InputOutputCommand::FinishWrite(int16_t) { return true; }

bool InputOutputCommand::FreeReadStruct(int16_t) {
    if (fStream) {
        VStream* stream = fStream;
        fStream = nullptr;
        // The structure's pointer is cleared first, so that freeing its errors and deleting it do
        // not meet a stream that is gone.
        if (fReading) fReading->stream = nullptr;
        Quietly([&] { stream->KillStream(); });
        stream->Free();
    }
    if (fReading) {
        fReading->FreeErrors();
        delete fReading;
        fReading = nullptr;
    }
    return true;
}

// Runs after a successful write and again from Transfer's handler, possibly when the write is long
// finished, so each part is tested before it is freed.
bool InputOutputCommand::FreeWriteStruct(int16_t) {
    if (fStream) {
        VStream* stream = fStream;
        fStream = nullptr;
        if (fWriting) fWriting->stream = nullptr;
        Quietly([&] { stream->KillStream(); });
        stream->Free();
    }
    if (fWriting) {
        fWriting->FreeErrors();
        delete fWriting;
        fWriting = nullptr;
    }
    return true;
}

void InputOutputCommand::NumberReadSymbols() {
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    if (!d || !d->objects) Failure(-1, 0);
    // Numbering starts from the drawing's own counter and looks only at objects on the read plane.
    NumberingRecord record{d->nextSymbolNumber, static_cast<uint16_t>(fReadMark), fMode};
    d->objects->ForEachObject(&IO_RenumberObjects, reinterpret_cast<intptr_t>(&record));
    // The counter is stored only in number mode; in other modes IO_RenumberObjects has not
    // advanced it.
    if (Has(kModeNumber)) fRoot->GetDwgPtr(fDrawing)->nextSymbolNumber = static_cast<int16_t>(record.next);
}

void InputOutputCommand::SelectMarked(uint16_t plane, bool show) {
    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    if (!window) Failure(-1, 0);
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    if (!graf) Failure(-1, 0);
    // StartDrawing has to be matched by StopDrawing, so it is called in the handler as well as
    // after the body.
    ProtectAndPass(
        [&] {
            URect visible{};
            Client c;
            if (UWNDGETCONTENT(c, window->fInstance, &visible, ucoord::Canvas)) {
                if (imgPort* port = imgGetPort())
                    port->SetPhysFrame(tagRECT{visible.left, visible.top, visible.right, visible.bottom});
            }
            // The old selection of symbols and lines is dropped first, so that only the marked
            // items end up selected.
            fRoot->SelectAllSymbols(fDrawing, 1, 0);
            fRoot->SelectAllLines(fDrawing, 1, 0);
            fRoot->SelectAllMarked(fDrawing, plane);
            if (show) ShowHideMarkedSymsAndCons(plane, true);
        },
        [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
}

void InputOutputCommand::DoIt() {
    // Stands outside Transfer, so it runs once however many attempts follow.
    EnterModality();
    Transfer();
}

void InputOutputCommand::Transfer() {
    int16_t attempt = 1;
    Protect(
        [&] {
            // A retry starts again from this line; attempt and fMarked keep their values across
            // it.
            fOutputDone = false;
            // Once marking has succeeded a retry skips this, so the first attempt's marks stand
            // and the same items are written again.
            if (!fMarked) fRoot->UnmarkEverything(static_cast<uint16_t>(fAllMarks));
            if (Has(kModeWrite)) {
                if (!fMarked) {
                    if (!MarkAffectedSyms(attempt)) Failure(kMarkFailed, 0);
                    fMarked = true;
                }
                if (!PrepWrite(attempt)) Failure(kPrepFailed, 0);
                if (!DoOutput(attempt)) Failure(kTransferFailed, 0);
                if (!FinishWrite(attempt)) Failure(kFinishFailed, 0);
                fOutputDone = true;
                if (!FreeWriteStruct(attempt)) Failure(kFreeFailed, 0);
            }
            if (Has(kModeRead)) {
                // True only when no write came before; with both modes the marks made for the
                // write are kept.
                if (!fMarked) {
                    if (!MarkAffectedSyms(attempt)) Failure(kMarkFailed, 0);
                    fMarked = true;
                }
                if (!PrepRead(attempt)) Failure(kPrepFailed, 0);
                if (!DoInput(attempt)) Failure(kTransferFailed, 0);
                if (!FinishRead(attempt)) Failure(kFinishFailed, 0);
                if (!FreeReadStruct(attempt)) Failure(kFreeFailed, 0);
                // Fitting comes before showing, so the items appear in their final place.
                FitDrawingSize();
                SelectMarked(static_cast<uint16_t>(fReadMark), true);
            }
            // Hiding waits until the transfers have succeeded, so an item disappears only after it
            // has been written.
            if (Has(kModeCut)) ShowHideMarkedSymsAndCons(static_cast<uint16_t>(fCutMark), false);
            // Still inside the protected body: a failure here is cleaned up like any other, and
            // ExitModality(false) is then called too.
            ExitModality(true);
        },
        [&](TryHandler& h) {
            // Decided before the clean-up. Attempt number kMaxAttempts is the last, whatever
            // ShouldTryAgain answers.
            const bool again = ShouldTryAgain(attempt) && attempt < kMaxAttempts;
            // What this attempt made goes, whether or not another follows.
            fOutputDone = false;
            if (Has(kModeWrite)) Quietly([&] { FreeWriteStruct(attempt); });
            if (Has(kModeRead)) Quietly([&] { FreeReadStruct(attempt); });
            if (again) {
                ++attempt;
                // Returning at once matters: the steps below give the command up for good,
                // deleting what was read and showing the message.
                RetryException(h);
                return;
            }
            // Saved because the quiet steps below may fail themselves and overwrite the error that
            // is to go on.
            const int16_t error = gLastError;
            const int32_t message = gLastMessage;
            // Each step has its own Quietly, so a failure in one does not keep the next from
            // running.
            Quietly([&] {
                if (Has(kModeRead)) DeleteReadItems();
            });
            Quietly([&] {
                if (Has(kModeCut)) ShowHideMarkedSymsAndCons(static_cast<uint16_t>(fCutMark), true);
            });
            Quietly([&] { ExitModality(false); });
            // Error 1 marks a failure the transfer has already dealt with, so a second box is
            // avoided.
            if (error != 1) Quietly([&] { PresentError(); });
            gLastError = error;
            gLastMessage = message;
        });
}

void InputOutputCommand::UndoIt() {
    // The items are hidden and keep their marks, which lets RedoIt show them again without another
    // read.
    if (Has(kModeRead)) ShowHideMarkedSymsAndCons(static_cast<uint16_t>(fReadMark), false);
    if (Has(kModeWrite) && Has(kModeSelection)) SelectMarked(static_cast<uint16_t>(fWriteMark), false);
    if (Has(kModeCut)) ShowHideMarkedSymsAndCons(static_cast<uint16_t>(fCutMark), true);
}

void InputOutputCommand::RedoIt() {
    // The reverse of UndoIt: the cut items are hidden before the read ones are selected and shown.
    if (Has(kModeCut)) ShowHideMarkedSymsAndCons(static_cast<uint16_t>(fCutMark), false);
    if (Has(kModeRead)) SelectMarked(static_cast<uint16_t>(fReadMark), true);
}

void InputOutputCommand::Commit() {
    // After a cut that stands, the hidden originals are deleted; after a read that was undone, the
    // hidden arrivals are. A cut that was undone or a read that stands loses nothing.
    if (fDone && Has(kModeCut)) DeleteMarkedSymsAndCons(static_cast<uint16_t>(fCutMark));
    if (!fDone && Has(kModeRead)) DeleteReadItems();
}

void InputOutputCommand::DeleteReadItems() {
    const uint16_t plane = static_cast<uint16_t>(fReadMark);
    DeleteMarkedSymsAndCons(plane);
    // Ends and vertices that came in belonging to nothing read carry the
    // plane still; nothing refers to them, and they go too.
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    FailNIL(d);
    // Indexes are gathered first and deleted afterwards, so neither array changes while it is
    // being walked. This relies on a deletion leaving the other indexes valid.
    std::vector<int16_t> ends, vertices;
    d->ends->ForEachMarkedShort(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMShortRec*>(item)->index);
        },
        plane, reinterpret_cast<intptr_t>(&ends));
    d->vertices->ForEachMarkedLine(
        [](void* item, intptr_t data) {
            reinterpret_cast<std::vector<int16_t>*>(data)->push_back(static_cast<OMLineRec*>(item)->index);
        },
        plane, reinterpret_cast<intptr_t>(&vertices));
    for (int16_t index : ends) d->ends->DeleteShort(index);
    for (int16_t index : vertices) d->vertices->DeleteLine(index);
}
