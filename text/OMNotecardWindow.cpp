// The notecard window.
//
//   1. Making and freeing
//   2. The world and the record
//   3. Drawing
//   4. Keys and the pointer
//   5. Activation, resizing and closing
//   6. Menus
//   7. Titles and the record's notecard
//
// Every method that works on the world does so inside the window's
// StartDrawing and StopDrawing, and does nothing (a key or a click counting
// as handled) when no graf can be had.
#include "text/OMNotecardWindow.h"

#include <cstdio>
#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/MsgFields.h"
#include "framework/Printer.h"
#include "framework/Startup.h"
#include "framework/Strings.h"
#include "imaging/Geometry.h"
#include "imaging/TextAttributes.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "shell/Clipboard.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"
#include "shell/WindowMenu.h"
#include "shell/WindowPlacement.h"
#include "text/CaretInView.h"
#include "text/CurrentFontInfo.h"
#include "text/FontManager.h"
#include "text/NotecardDeleteCommand.h"
#include "text/NotecardTextCCPDCommand.h"
#include "text/NotecardTextStyleCommand.h"
#include "text/NotecardTextTypingCommand.h"
#include "text/NotecardTitleCommand.h"
#include "text/OMPrintNoteCommand.h"
#include "text/TextMenuCommands.h"
#include "text/TextMenus.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int32_t kVkReturn = 13, kVkPageUp = 0x21, kVkPageDown = 0x22;
constexpr int32_t kCmdPrint = 310, kCmdSave = 304, kCmdSaveAs = 305, kCmdSelectAll = 351;
constexpr int32_t kCmdCut = 345, kCmdCopy = 346, kCmdPaste = 347, kCmdClear = 348;
constexpr int32_t kCmdClose = 676, kCmdDelete = 677, kCmdTitle = 678, kCmdFontMenu = 398;
constexpr int16_t kIconResource = 6004;
constexpr int32_t kFontKind = 4;
constexpr int32_t kScrollPageUp = 3, kScrollPageDown = 4;
constexpr int16_t kNoTextRecordError = 121, kNoTextRecordMessage = 12;
constexpr int32_t kRunSize = static_cast<int32_t>(sizeof(tyScrpSTElement));
constexpr int64_t kMaxRecordSize = 65535;
constexpr int32_t kStopOK = 0x10;
// Only the size of this text is used: 15 characters and the closing zero make 16, so the buffer in
// NCGetNotecardTitle is 16 + 256 = 272 bytes and holds the longest title, 255 characters, between
// the quotes.
const char kTitleTemplate[] = "Notecard for \"\"";

// The window's graf for the length of a block, and nothing when none can be
// had.
class Drawing {
public:
    // A caller must test graf() before drawing: it is 0 when StartDrawing could get none, and the
    // destructor then has nothing to stop.
    explicit Drawing(OMNotecardWindow* window, int16_t flag = 0) : window_(window) {
        graf_ = window_->StartDrawing(flag, &info_);
    }
    ~Drawing() {
        if (graf_) window_->StopDrawing(graf_, &info_);
    }
    // A copy would call StopDrawing a second time for the same graf, so copying is ruled out.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    UId graf() const { return graf_; }

private:
    OMNotecardWindow* window_;
    // StartDrawing and StopDrawing must be given the same record, since it carries the measuring
    // DC and the mark that the start succeeded.
    VDrawInfo info_;
    UId graf_ = 0;
};

// Frees a toolkit block; the client's status stays as the work left it.
void FreeBlock(UId& block) {
    if (!block) return;
    // Unlocking and freeing go through gClient and may overwrite its status, so it is put back
    // afterwards; a failure being handled keeps its cause. The id is cleared at the end, which
    // makes a second call on the same block do nothing.
    Client keep = gClient;
    UMEMUNLOCK(gClient, block);
    UMEMFREE(gClient, block);
    gClient = keep;
    block = 0;
}

// 1 gives centred and -1 gives right; any other value sets no bit. UpdateVarText maps the bits
// back the same way, so the two must change together.
uint32_t JustificationBits(int16_t justification) {
    return justification == 1 ? kTWCentred : justification == -1 ? kTWRight : 0u;
}

// Shows the message and then leaves by Failure, so UpdateVarText stops before it stores anything.
// The error code matters: Activate recognises it and lets the deactivation go on.
void RefuseTooLarge() {
    UDLGMESSAGE(gClient, idApp,
                "This notecard text cannot be stored with its symbol: it is too long, or changes font, size, "
                "style or colour too often. Shorten it or use fewer styles, then try again.",
                gAppTitle, kStopOK);
    Failure(kVarTextTooLargeError, 1);
}

}  // namespace

// ---- 1. Making and freeing ----------------------------------------------------

OMNotecardWindow* AsNotecardWindow(VView* view) {
    // Both the class and the kind must match. A null view, or a view of another class, gives null.
    auto* window = dynamic_cast<OMNotecardWindow*>(view);
    return window && window->fWindowKind == OMNotecardWindow::kKind ? window : nullptr;
}

// Builds the window hidden and untitled, makes a text world from the symbol's record, then sets
// the title and shows the window. A failure while the world is being made frees the styles and the
// font and is passed on to the caller.
bool OMNotecardWindow::IOMNotecardWindow(int16_t drawing, int16_t object, VDocument* document, const tagRECT& rect,
                                         uint8_t creationFlag) {
    fWindowKind = kKind;
    auto* doc = dynamic_cast<OMDocument*>(document);
    fDocRoot = doc ? doc->GetDocRoot() : nullptr;
    FailNIL(fDocRoot);
    fDrawing = drawing;
    fObject = object;
    fCreationFlag = creationFlag;
    // Cleared before IOMWindow, so that a message handled before the world is made finds no world
    // and leaves the text alone.
    fTextWorld = 0;
    // Closing a notecard never closes its document.
    fClosesDocument = false;

    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(true, true, 2);
    canvas->SetScales(0x10000, 0x10000);
    // A first extent, the size of the window; FitCanvasToText replaces it with the size of the
    // text once the world exists.
    canvas->SetExtent(int32_t{rect.right} - rect.left, int32_t{rect.bottom} - rect.top);
    canvas->SetIncrementAmts(16, 16);
    const bool made = IOMWindow(drawing, document, rect, "", false, creationFlag != 0, canvas);

    TDocRoot* root = fDocRoot;
    // Declared outside the protected block because both ways out, the failure handler and the
    // normal end, have to release them.
    VMemDesc* styles = nullptr;
    UId font = 0;
    ProtectAndPass(
        [&] {
            OMObjectRec* obj = Symbol();
            TWCreateInfo info{};
            TWDefaultAttrs defaults{};
            info.flags = twflag::Opaque | twflag::AutoSize;
            VVarText record(obj->text);
            int32_t length = 0;
            const uint8_t* text = record.GetNoteText(&length);
            int32_t runBytes = 0;
            record.GetNoteStyleHandle(&runBytes);
            // The section opens with a two-byte count, so two bytes or fewer hold no runs and
            // there is nothing to convert.
            if (runBytes > 2) styles = record.GetNoteStyleInUCS(root->fontMapper);
            const newShortMTERec* layout = record.GetMTERec(2);
            FailNIL(layout);
            defaults.mask2 = JustificationBits(layout->justification);
            if (length <= 0) {
                // A notecard without text starts in the document's defaults.
                const UId dc = UWNDOPENDC(gClient, fInstance, 0);
                FailID(dc);
                // The inner protection closes the DC if the defaults cannot be locked or the font
                // cannot be made; the outer handler knows nothing of the DC.
                ProtectAndPass(
                    [&] {
                        OMDefaultRec* d = root->LockDefaults();
                        FailNIL(d);
                        font = FontManager::FMFontConvert(root->fontMapper, d->textFont, d->fontSize, d->textStyle,
                                                          kFontKind, dc);
                        defaults.text1 = MapVLTToUCSColor(static_cast<int32_t>(d->textColor));
                        defaults.mask1 = 1;
                        root->UnlockDefaults();
                    },
                    [&] { UWNDCLOSEDC(gClient, fInstance, dc, 0); });
                UWNDCLOSEDC(gClient, fInstance, dc, 0);
                defaults.font = font;
            } else {
                info.text = reinterpret_cast<const char*>(text);
                info.textLength = length;
                if (styles) {
                    const auto* list = static_cast<const uint8_t*>(VMemLock(styles));
                    FailNIL(list);
                    int16_t count = 0;
                    std::memcpy(&count, list, sizeof count);
                    // The world takes the bare runs, so the pointer skips the two-byte count and
                    // styleBytes leaves it out: 3 runs give 3 * kTWAttrsBytes.
                    info.styles = reinterpret_cast<const tagUEtxtMultifontAttrs*>(list + 2);
                    info.styleBytes = count * kTWAttrsBytes;
                }
            }
            info.defaults = &defaults;
            // Measuring with the printer's DC makes lines break on the screen where they would on
            // paper. Without a printer the field keeps its initial value.
            if (VPrinter* printer = root->GetPrinter()) info.measureDC = printer->GetMeasureDC();
            URect content{};
            UWNDGETCONTENT(gClient, fInstance, &content, ucoord::Content);
            // The world's view starts at the origin: a content area from 10, 20 to 310, 220
            // becomes 0, 0 to 300, 200.
            content = URect{0, 0, static_cast<int16_t>(content.right - content.left),
                            static_cast<int16_t>(content.bottom - content.top)};
            info.view = content;

            Drawing drawing(this);
            // When no graf can be had the window still opens, but without a world; this is why the
            // other methods test fTextWorld first.
            if (const UId graf = drawing.graf()) {
                const UId tw = UTWNEW(gClient, fInstance, graf, &info, 0, 0);
                FailID(tw);
                font = 0;  // the world took it over
                fTextWorld = tw;
                // The extent comes before the saved scroll position, so that the origin is set on
                // a canvas already as large as the text.
                FitCanvasToText(graf);
                obj = Symbol();
                if (fCanvas) fCanvas->SetOrigin(obj->noteScrollH, obj->noteScrollV);
                UTWSEND(gClient, tw, graf, twmsg::Activate, 1, nullptr, 0);
            }
        },
        [&] {
            if (styles) VMemFreeHandle(styles);
            if (font) {
                // Releasing the font may change the client's status, which at this point describes
                // the failure being passed on.
                Client keep = gClient;
                UFONTRELEASE(gClient, font);
                gClient = keep;
            }
        });
    if (styles) VMemFreeHandle(styles);
    // The font is still set here when a notecard without text got no graf and so no world to take
    // it over.
    if (font) UFONTRELEASE(gClient, font);
    // The window was made with an empty title and is shown last, so it first appears with its text
    // and title in place.
    RefreshTitle();
    ShowHide(true);
    Select();
    return made;
}

void OMNotecardWindow::Free() { OMWindow::Free(); }

int32_t OMNotecardWindow::GetClassID() const { return 5119; }
const char* OMNotecardWindow::GetClassName() const { return "OMNotecardWindow"; }

int32_t OMNotecardWindow::CustomizeInstCreate(UId& parent, UInstRec* rec, UWndCreate* create, UFilterRec* filter) {
    // The inherited settings go in first; the changes below would otherwise be overwritten by
    // them.
    OMWindow::CustomizeInstCreate(parent, rec, create, filter);
    if (create) {
        // A missing icon leaves the toolkit's own; its status is not ours.
        Client c;
        create->iconPack = URESCREATEPACK(c, idResFile, urestype::Icon, kIconResource);
        create->cursor = kUCursorIBeam;
        create->flags &= ~0x10u;
    }
    // The window hears of its own resizing, to wrap the text again.
    if (filter) filter->word[0] |= 0x20;
    return 0;
}

// ---- 2. The world and the record ----------------------------------------------

OMObjectRec* OMNotecardWindow::Symbol() {
    // Looks the symbol up on each call and fails where it would have to return null, so callers
    // use the result untested. Destroy, which must run to its end, wraps its calls in Protect.
    FailNIL(fDocRoot);
    OMObjectRec* obj = fDocRoot->GetObjectPtr(fDrawing, fObject);
    FailNIL(obj);
    return obj;
}

VMemDesc* OMNotecardWindow::GetNotecardTextHandle() {
    // Captions and palette lines cannot carry a notecard, and asking for theirs is a failure. For
    // other shapes the result is the symbol's own handle, so UpdateVarText duplicates it before
    // changing anything.
    const OMObjectRec* obj = Symbol();
    if (obj->shape == kShapeCaption || obj->shape == kShapePaletteLine)
        Failure(kNoTextRecordError, kNoTextRecordMessage);
    return obj->text;
}

// Called after whatever may change the text's size, so that the scrolling range follows it. The
// rectangle starts empty, so a query that fills nothing in gives an extent of zero.
void OMNotecardWindow::FitCanvasToText(UId graf) {
    if (!fTextWorld || !fCanvas) return;
    URect perceived{};
    UTWGETATTR(gClient, fTextWorld, graf, 8, &perceived, sizeof perceived);
    fCanvas->SetExtent(int32_t{perceived.right} - perceived.left, int32_t{perceived.bottom} - perceived.top);
}

// Writes the world's text, styles and justification back to the symbol. The work is done on a
// duplicate of the record that replaces the old one at the very end, so a refusal or a failure
// halfway leaves the symbol as it was.
void OMNotecardWindow::UpdateVarText() {
    if (!fTextWorld) return;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    if (!graf) return;
    TDocRoot* root = fDocRoot;
    VMemDesc* copy = nullptr;
    UId textBlock = 0, runBlock = 0;
    // Runs on failure and at the normal end alike. Each handle is cleared once freed or handed
    // over, so nothing is freed twice.
    auto release = [&] {
        if (copy) VMemFreeHandle(copy);
        copy = nullptr;
        FreeBlock(textBlock);
        FreeBlock(runBlock);
    };
    uint32_t size = 0;
    ProtectAndPass(
        [&] {
            OMObjectRec* obj = Symbol();
            copy = VMemDupHandle(GetNotecardTextHandle());
            FailNIL(copy);
            VVarText record(copy);
            // The length is asked for first because an empty text takes the other branch, where
            // there is no block to fetch or lock.
            const auto length = static_cast<int32_t>(
                UTWSEND(gClient, fTextWorld, graf, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
            if (length > 0) {
                int32_t n = 0;
                textBlock = GetTWText(fTextWorld, graf, kTWWholeText, 0, &n);
                FailID(textBlock);
                const auto* text = static_cast<const uint8_t*>(UMEMLOCK(gClient, textBlock));
                FailNIL(text);
                uint32_t alignment = 0;
                UTWGETATTR(gClient, fTextWorld, graf, 16, &alignment, sizeof alignment);
                newShortMTERec layout{};
                layout.justification = (alignment & kTWCentred) ? 1 : (alignment & kTWRight) ? -1 : 0;
                int32_t runBytes = 0;
                // No styles for a text that has characters is a failure: storing the text without
                // its runs would lose its look.
                if (!GetTWStyles(root->fontMapper, fTextWorld, graf, 0, n, &runBlock, &runBytes)) FailID(0);
                const auto* runs = static_cast<const uint8_t*>(UMEMLOCK(gClient, runBlock));
                FailNIL(runs);
                int16_t count = 0;
                std::memcpy(&count, runs, sizeof count);
                // What the record can hold, before anything is stored: a run
                // section past 32,767 bytes would not keep its length.
                int32_t symbolText = 0, symbolRuns = 0, number = 0, title = 0;
                record.GetSymbolText(&symbolText);
                record.GetSymbolStyleHandle(&symbolRuns);
                record.GetSymbolNumber(&number);
                record.GetOffset(7, &title);
                // Summed in 64 bits so that it cannot wrap; the 2 is the count ahead of the runs.
                // With 32,000 bytes of text, 32,000 of runs and 1,600 for the head and the other
                // sections the total is 65,602, over 65,535, and the notecard is refused although
                // no single part is that large.
                const int64_t total = VVarText::kHeadSize + int64_t{symbolText} + symbolRuns + number + title +
                                      n + 2 + int64_t{count} * kRunSize;
                if (count <= 0 || count > kMaxStyleRuns || n > kTWMaxText || total > kMaxRecordSize)
                    RefuseTooLarge();
                // Runs go in before the text, so the size that SetNoteText returns, kept for
                // dataSize, is taken with both in the record.
                record.SetNoteStyleHandle(runs, count);
                size = record.SetNoteText(text, n);
                record.SetMTERec(&layout, 2, 2);
            } else {
                // An empty text clears its runs as well. The title is left alone here; Close
                // removes it.
                record.SetNoteStyleHandle(nullptr, 0);
                size = record.SetNoteText(nullptr, 0);
            }
            // The old record is freed only now that the new one is complete. Clearing copy hands
            // ownership to the symbol, so that release does not free the record just stored.
            if (obj->text) VMemFreeHandle(obj->text);
            obj->text = copy;
            obj->dataSize = size;
            copy = nullptr;
        },
        release);
    release();
}

// Wraps the text to a given width, keeping its left edge, and redraws it. Unlike the Size message
// it does not take the width from the window.
void OMNotecardWindow::SetTextWidth(int16_t width, bool remeasure) {
    if (!fTextWorld) return;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    if (!graf) return;
    URect perceived{};
    UTWGETATTR(gClient, fTextWorld, graf, 8, &perceived, sizeof perceived);
    perceived.right = static_cast<int16_t>(perceived.left + width);
    // Set before the resize, since the new line breaks are worked out with whatever DC the world
    // holds then.
    if (VPrinter* printer = fDocRoot ? fDocRoot->GetPrinter() : nullptr)
        UTWSETMEASUREDC(gClient, fTextWorld, printer->GetMeasureDC());
    TWRectsInfo rects{};
    rects.flags = remeasure ? 1 | 4 : 1;
    rects.dest = perceived;
    UTWSEND(gClient, fTextWorld, graf, twmsg::Resize, 0, &rects, 0);
    UTWINVALIDATE(gClient, fTextWorld, graf, 0);
    if (fCanvas) {
        UCanvasRec canvas{};
        int32_t height = 0;
        // Only the width is meant to change, so the present height is read back and set again; it
        // is 0 if the canvas cannot be read.
        if (UINSTGETATTR(gClient, fInstance, uattr::Canvas, &canvas, sizeof canvas)) height = canvas.extentY;
        fCanvas->SetExtent(width, height);
    }
}

// ---- 3. Drawing ----------------------------------------------------------------

void OMNotecardWindow::Draw(UId graf, UDrawRec* rec, UMsg*) {
    // Without a draw record the rectangle is empty. The area is painted white before the world is
    // tested, so a window without a world still shows a clean background.
    URect update = rec ? rec->rect : URect{};
    UGRAFCONVERTRECTCOORD(gClient, graf, &update, 1, 1);
    UGrafFill white{};
    white.style = ugrafstyle::Solid;
    white.mode = ugrafmode::Copy;
    white.colour = UGrafColor{255, 255, 255, 0};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Fill, 0x1 | 0x4 | 0x8, &white);
    UGRAFDRAWRECT(gClient, graf, &update, uverb::Fill);
    if (!fTextWorld) return;
    VPrinter* printer = fDocRoot ? fDocRoot->GetPrinter() : nullptr;
    UId measure = 0;
    ProtectAndPass(
        [&] {
            if (printer) {
                // The text is measured through a DC opened for this graf while it is drawn.
                // Afterwards the world gets the printer's general DC back, because it must not go
                // on holding one that has been closed.
                measure = printer->OpenMeasureDC(graf, 0);
                UTWSETMEASUREDC(gClient, fTextWorld, measure);
            }
            DrawTextInWindow(graf, rec);
            if (printer) {
                // Cleared before the close, so that if closing fails the handler below does not
                // close the same DC again.
                const UId opened = measure;
                measure = 0;
                printer->CloseMeasureDC(graf, opened);
                UTWSETMEASUREDC(gClient, fTextWorld, printer->GetMeasureDC());
            }
        },
        [&] {
            if (printer && measure) {
                printer->CloseMeasureDC(graf, measure);
                UTWSETMEASUREDC(gClient, fTextWorld, printer->GetMeasureDC());
            }
        });
}

void OMNotecardWindow::DrawTextInWindow(UId graf, UDrawRec* rec) {
    if (fTextWorld) UTWSEND(gClient, fTextWorld, graf, twmsg::Draw, 0, rec, 0);
}

// Starts may nest. The outermost one opens the printer's measuring DC and gives it to the world;
// inner ones work with that DC. A failure of the inherited start is swallowed and becomes a result
// of 0.
UId OMNotecardWindow::StartDrawing(int16_t flag, void* infoPointer) {
    auto* info = static_cast<VDrawInfo*>(infoPointer);
    FailNIL(info);
    // Set to true only when everything has succeeded, so StopDrawing ignores a record whose start
    // failed.
    info->opened = false;
    // Read before the inherited start, while the depth still tells whether a drawing is under way;
    // StopDrawing makes its matching test after the inherited stop.
    const bool outermost = fDrawingDepth == 0;
    if (outermost) info->measureDC = 0;
    UId graf = 0;
    Protect([&] { graf = VView::StartDrawing(flag, info); },
            [&](TryHandler& h) {
                graf = 0;
                h.propagate = false;
            });
    if (!graf) return 0;
    VPrinter* printer = fDocRoot ? fDocRoot->GetPrinter() : nullptr;
    if (outermost && printer) {
        info->measureDC = printer->OpenMeasureDC(graf, 0);
        if (fTextWorld) UTWSETMEASUREDC(gClient, fTextWorld, info->measureDC);
    }
    info->opened = true;
    return graf;
}

void OMNotecardWindow::StopDrawing(UId graf, void* infoPointer) {
    auto* info = static_cast<VDrawInfo*>(infoPointer);
    if (!graf || !info || !info->opened) return;
    // Cleared first, so that a second stop with the same record does nothing.
    info->opened = false;
    VView::StopDrawing(graf, info);
    if (fDrawingDepth == 0) {
        if (VPrinter* printer = fDocRoot ? fDocRoot->GetPrinter() : nullptr) {
            // The graf has been given up by now, so 0 is passed in its place. The world is then
            // pointed back at the printer's general DC, as the one it was using is closed.
            if (info->measureDC) printer->CloseMeasureDC(0, info->measureDC);
            info->measureDC = 0;
            if (fTextWorld) UTWSETMEASUREDC(gClient, fTextWorld, printer->GetMeasureDC());
        }
    }
}

// ---- 4. Keys and the pointer ---------------------------------------------------

bool OMNotecardWindow::DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    // Keys with Alt or Ctrl, and those IgnoreKey picks out, are left to the inherited handling and
    // never reach the text.
    if (IgnoreKey(ch, vkey, modifiers, msg) || (modifiers & (umod::Alt | umod::Ctrl)))
        return OMWindow::DoKeyDown(ch, vkey, modifiers, msg);
    if (vkey == kVkPageUp || vkey == kVkPageDown) {
        // Paging scrolls the window by its own scroll message. The world is not told, so the
        // selection stays where it was.
        UMSGSEND(gClient, fInstance, umsg::ScrollV, vkey == kVkPageUp ? kScrollPageUp : kScrollPageDown, 0);
        return true;
    }
    if (vkey == kVkReturn && (modifiers & umod::Shift)) {
        // Closing frees this window: nothing touches it afterwards.
        CloseToChart();
        return true;
    }
    Drawing drawing(this);
    if (const UId graf = drawing.graf()) TypeKey(ch, vkey, modifiers, graf);
    return true;
}

void OMNotecardWindow::TypeKey(int16_t ch, int32_t vkey, int32_t modifiers, UId graf) {
    // Gives one key to a typing command. A run of keys shares one command for as long as it can
    // still type, so the run is undone as a whole.
    if (!fTextWorld) return;
    OMDocument* document = GetOMDocument();
    // The open typing command of this window takes the key when it can;
    // otherwise a new one is posted and takes it.
    auto* typing = dynamic_cast<NotecardTextTypingCommand*>(document->GetLastCommand());
    if (!typing || typing->GetChangeID() != kTypingCommand || !typing->fStillTyping ||
        typing->GetText() != fTextWorld || !typing->CanStillType(fTextWorld, graf, ch, vkey, modifiers)) {
        document->CommitLastCommand();
        // Counted once for each new typing command, not for each key: ten letters typed into one
        // command raise the count by one.
        document->SetChangeCount(document->GetChangeCount() + 1);
        typing = new NotecardTextTypingCommand;
        if (!typing->INotecardTextTypingCommand(kTypingCommand, this, fTextWorld, fDocRoot->fontMapper)) {
            // It has not been posted, so no one else would free it; the key is dropped.
            typing->Free();
            return;
        }
        // Posted before it gets its first key, so that the next key can find it as the document's
        // last command.
        gApplication->PostCommand(typing);
    }
    // Taken before the key changes it, so that ScrollWindowIfNeeded can compare old and new. The
    // canvas is fitted in between, since a key that adds a line may need room that the old extent
    // lacked.
    const uint32_t before = GetTWSelection(fTextWorld, graf);
    typing->DoKeyDown(fTextWorld, graf, ch, vkey, modifiers);
    FitCanvasToText(graf);
    ScrollWindowIfNeeded(this, fTextWorld, graf, before);
}

bool OMNotecardWindow::DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    return OMWindow::DoKeyUp(ch, vkey, modifiers, msg);
}

bool OMNotecardWindow::DoMouseDown(tagPOINT, int32_t, UMsg* msg) {
    if (!fTextWorld) return true;
    Drawing drawing(this);
    if (drawing.graf()) UTWHANDLEMSG(gClient, fTextWorld, fInstance, drawing.graf(), msg);
    return true;
}

bool OMNotecardWindow::DoMouseDouble(tagPOINT, int32_t, UMsg* msg) {
    if (!fTextWorld) return true;
    Drawing drawing(this);
    if (drawing.graf()) UTWHANDLEMSG(gClient, fTextWorld, fInstance, drawing.graf(), msg);
    return true;
}

bool OMNotecardWindow::DoMouseUp(tagPOINT, int32_t, UMsg* msg) {
    if (fTextWorld) {
        Drawing drawing(this);
        if (drawing.graf()) UTWHANDLEMSG(gClient, fTextWorld, fInstance, drawing.graf(), msg);
    }
    // Outside the test for a world, so the mouse capture is released even when the text could not
    // be handled.
    UMSGRELEASECAPTURE(gClient);
    return true;
}

bool OMNotecardWindow::DoMouseDrag(tagPOINT, int32_t, UMsg* msg) {
    if (!fTextWorld) return true;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    // A drag without a graf still reaches the world, but the scrolling is skipped, as reading the
    // selection needs a graf.
    if (!graf) {
        UTWHANDLEMSG(gClient, fTextWorld, fInstance, 0, msg);
        return true;
    }
    const uint32_t before = GetTWSelection(fTextWorld, graf);
    UTWHANDLEMSG(gClient, fTextWorld, fInstance, graf, msg);
    ScrollWindowIfNeeded(this, fTextWorld, graf, before);
    return true;
}

bool OMNotecardWindow::DoMouseMove(tagPOINT, int32_t, UMsg* msg) {
    // Passed on with no graf, which spares each pointer move the opening of a graf and a measuring
    // DC.
    if (fTextWorld) UTWHANDLEMSG(gClient, fTextWorld, fInstance, 0, msg);
    return true;
}

// ---- 5. Activation, resizing and closing ---------------------------------------

bool OMNotecardWindow::DoUnspecifiedMsg(UMsg* msg) {
    switch (MsgType(msg)) {
    case umsg::Activate: {
        // The inherited handling runs first; then the world is told whether it is active, from the
        // message's first parameter.
        OMWindow::DoUnspecifiedMsg(msg);
        if (fTextWorld) {
            Drawing drawing(this);
            if (drawing.graf())
                UTWSEND(gClient, fTextWorld, drawing.graf(), twmsg::Activate, MsgParam(msg, 1) != 0 ? 1 : 0,
                        nullptr, 0);
        }
        return true;
    }
    case umsg::Size: {
        if (fTextWorld) {
            Drawing drawing(this);
            if (const UId graf = drawing.graf()) {
                // The text wraps again to the window's new width.
                URect content{};
                UWNDGETCONTENT(gClient, fInstance, &content, ucoord::Content);
                const URect area{0, 0, static_cast<int16_t>(content.right - content.left),
                                 static_cast<int16_t>(content.bottom - content.top)};
                TWRectsInfo rects{};
                rects.flags = 1 | 2;
                rects.view = area;
                rects.dest = area;
                UTWSEND(gClient, fTextWorld, graf, twmsg::Resize, 0, &rects, 0);
                // A new width changes the number of lines and so the height. The whole window is
                // then redrawn, because the wrap can move text anywhere in it.
                FitCanvasToText(graf);
                UWNDINVALIDATERECT(gClient, fInstance, nullptr);
            }
        }
        return OMWindow::DoUnspecifiedMsg(msg);
    }
    default: return OMWindow::DoUnspecifiedMsg(msg);
    }
}

bool OMNotecardWindow::Activate(bool active) {
    OMWindow::Activate(active);
    if (active) {
        if (OMDocument* document = dynamic_cast<OMDocument*>(fDocument)) {
            const ModeTriple triple{fDocument, fDrawing, fObject};
            document->ReportWindowActivate(&triple, 0);
        }
        if (fDocRoot)
            if (OMChartWindow* chart = fDocRoot->GetChartWindowFor(fDrawing)) MBCheckWindowName(chart->fInstance);
        return true;
    }
    // Leaving the window is when typed text normally reaches the record, so other windows and
    // commands then find it up to date. While the flag is set this is skipped.
    if (!gShouldIgnoreWindowDeactivate) {
        // A text the record cannot hold has been refused with a message and
        // stays in the window; nothing else of the deactivation depends on it.
        Protect([&] { UpdateVarText(); },
                [](TryHandler& h) {
                    // Just this one error is stopped here; other failures travel on to the caller.
                    if (gLastError == kVarTextTooLargeError) h.propagate = false;
                });
    }
    return true;
}

void OMNotecardWindow::DoFocus(bool focused) { OMWindow::DoFocus(focused); }

void OMNotecardWindow::Close() {
    // Comes first so that the test below sees the text as it now stands. If it fails, the failure
    // leaves this method and the window is not hidden.
    UpdateVarText();
    OMObjectRec* obj = Symbol();
    // A title is kept only along with text: closing an empty notecard drops it, and dataSize
    // follows the smaller record.
    if (!NCHasNotecardText(obj->text) && obj->text) {
        VVarText record(obj->text);
        obj->dataSize = record.SetNotecardTitle(nullptr, 0);
    }
    ShowHide(false);
}

bool OMNotecardWindow::CloseByUser() {
    // A failure to close, such as a text that cannot be stored, ends here. The window may be gone
    // after this call, so nothing below uses a member.
    Protect([&] { CloseAndFree(); }, [](TryHandler& h) { h.propagate = false; });
    return false;
}

// Does nothing on purpose: the Size message wraps the text, and Destroy records the window's
// rectangle.
void OMNotecardWindow::WindowRectChange(const tagRECT&, int32_t, UMsg*) {}

void OMNotecardWindow::Destroy() {
    // A text command of this window is let go with it: undone later it
    // would reach a window and a text that are no more.
    if (fDocument) {
        const auto* text = dynamic_cast<NotecardTextMixin*>(fDocument->GetLastCommand());
        if (text && text->fNCWindow == this) fDocument->CommitLastCommand();
    }
    bool hasText = false;
    if (fTextWorld) {
        // The world goes while the window's instance still exists, and the id is cleared so that
        // later messages do not reach it.
        UTWDESTROY(gClient, fTextWorld, 0);
        fTextWorld = 0;
        // Asks the record, not the world. Protected because the symbol may no longer be found, and
        // the window must be destroyed all the same.
        Protect([&] { hasText = NCHasNotecardText(Symbol()->text); },
                [](TryHandler& h) { h.propagate = false; });
    }
    OMObjectRec* obj = nullptr;
    Protect([&] { obj = Symbol(); }, [](TryHandler& h) { h.propagate = false; });
    // The symbol is changed only if it still names this window; another window's place and scroll
    // position are left alone.
    if (obj && obj->noteWindow == this) {
        // With text, the window's normal rectangle and scroll position are kept for the next
        // opening. Without text, or when there was no world, they are reset to zero.
        if (hasText && fInstance) {
            tagRECT normal{};
            if (GetNormWindowRect(fInstance, &normal)) imgPreferredToImgRect(normal, obj->noteRect);
            UCanvasRec canvas{};
            if (UINSTGETATTR(gClient, fInstance, uattr::Canvas, &canvas, sizeof canvas)) {
                Protect(
                    [&] {
                        VVarText record(obj->text);
                        if (newShortMTERec* layout = record.GetMTERec(2)) {
                            newShortMTERec r = *layout;
                            // The order is top, left, bottom, right, so the height comes before
                            // the width: a canvas 300 wide and 200 high gives 0, 0, 200, 300.
                            r.destRect = QDRect{0, 0, static_cast<int16_t>(canvas.extentY),
                                                static_cast<int16_t>(canvas.extentX)};
                            record.SetMTERec(&r, 2, 1);
                        }
                    },
                    [](TryHandler& h) { h.propagate = false; });
                obj->noteScrollH = static_cast<int16_t>(canvas.originX);
                obj->noteScrollV = static_cast<int16_t>(canvas.originY);
            }
        } else {
            obj->noteRect = QDRect{0, 0, 0, 0};
            obj->noteScrollH = obj->noteScrollV = 0;
        }
        obj->noteWindow = nullptr;
    }
    // Last, because the code above still needs the instance and the document.
    OMWindow::Destroy();
}

void OMNotecardWindow::CloseToChart() {
    // A text the record cannot hold is refused once, here, and the window
    // stays open with it; the chart coming forward would only refuse it again.
    bool stored = true;
    Protect([&] { UpdateVarText(); },
            [&](TryHandler& h) {
                stored = false;
                h.propagate = false;
            });
    if (!stored) return;
    // The chart is brought forward while this window still exists, since finding it takes the
    // window's fields; CloseByUser may free the window and so comes last.
    BringChartWindowForward();
    CloseByUser();
}

void OMNotecardWindow::BringChartWindowForward() {
    if (!fDocRoot) return;
    if (OMChartWindow* chart = fDocRoot->GetChartWindowFor(fDrawing)) chart->Select();
}

// ---- 6. Menus ------------------------------------------------------------------

void OMNotecardWindow::DoSetupMenus() {
    OMWindow::DoSetupMenus();
    MBEnableByCommandNumber(kCmdFontMenu, gRecentFontList != nullptr);
    MBSetItemByCommandNumber(kCmdPrint, "Print Notecard...");
    MBSetItemByCommandNumber(kCmdClose, "Close Notecard");
    MBEnableByCommandNumber(kCmdClose, true);
    MBEnableByCommandNumber(kCmdDelete, true);
    MBEnableByCommandNumber(kCmdTitle, true);
    // Without a world or a graf the editing items keep the state the inherited setup gave them.
    if (!fTextWorld) return;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    if (!graf) return;
    const auto selection = static_cast<uint32_t>(UTWSEND(gClient, fTextWorld, graf, twmsg::GetSel, 0, nullptr, 0));
    // The two ends of the selection are packed into one value, 16 bits each. 0x00050005 has equal
    // halves and is a bare caret, so Cut, Copy and Clear are off; 0x00070003 has text selected.
    const bool selected = (selection & 0xFFFF) != (selection >> 16);
    MBEnableByCommandNumber(kCmdCut, selected);
    MBEnableByCommandNumber(kCmdCopy, selected);
    MBEnableByCommandNumber(kCmdPaste, gClipboard && gClipboard->HasText());
    MBEnableByCommandNumber(kCmdClear, selected);
    MBEnableByCommandNumber(kCmdSelectAll, true);
    UpdateMenusFromText(fDocRoot->fontMapper, fTextWorld, graf);
}

void OMNotecardWindow::DoMenuCommand(int32_t command) {
    switch (command) {
    // Returns at once, as the window may have been freed.
    case kCmdClose: CloseToChart(); return;
    case kCmdTitle: {
        auto* title = new NotecardTitleCommand;
        title->INotecardTitleCommand(command, fDocRoot, fDrawing, fObject);
        gApplication->PostCommand(title);
        return;
    }
    case kCmdDelete: {
        auto* remove = new NotecardDeleteCommand;
        remove->INotecardDeleteCommand(command, fDocRoot, fDrawing, fObject);
        gApplication->PostCommand(remove);
        return;
    }
    case kCmdSelectAll:
        if (fTextWorld) {
            Drawing drawing(this);
            // The same range with which UpdateVarText asks for the whole text.
            if (drawing.graf())
                UTWSEND(gClient, fTextWorld, drawing.graf(), twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
        }
        return;
    case kCmdPrint: {
        // Printing works from the symbol's record, so what has been typed must be stored first. If
        // it cannot be, the failure leaves here and no print command is made.
        UpdateVarText();
        auto* print = new OMPrintNoteCommand;
        print->IOMPrintNoteCommand(command, fDocRoot, fDrawing, fObject, false);
        gApplication->PostCommand(print);
        return;
    }
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdClear:
        if (fTextWorld) {
            auto* edit = new NotecardTextCCPDCommand;
            // A command that reports false has nothing to carry out. It was not posted, so it is
            // freed here.
            if (edit->INotecardTextCCPDCommand(command, this, fTextWorld, fDocRoot->fontMapper))
                gApplication->PostCommand(edit);
            else
                edit->Free();
        }
        return;
    case kCmdSave:
    // Stores the typed text and then falls through to the inherited command, which does the
    // saving.
    case kCmdSaveAs: UpdateVarText(); break;
    default:
        // A Text menu command restyles the notecard's text; one that set
        // nothing (a cancelled dialog) posts no command, so it neither
        // commits the last one nor marks the document changed.
        if (HandleTextCommand(command, fDocRoot)) {
            if (gCurrentFontInfo.mask != 0 && fTextWorld) {
                auto* style = new NotecardTextStyleCommand;
                if (style->INotecardTextStyleCommand(command, this, fTextWorld, gCurrentFontInfo,
                                                     fDocRoot->fontMapper))
                    gApplication->PostCommand(style);
                else
                    style->Free();
            }
            return;
        }
        break;
    }
    OMWindow::DoMenuCommand(command);
}

// ---- 7. Titles and the record's notecard ---------------------------------------

void OMNotecardWindow::RefreshTitle() {
    VStr255 title;
    NCGetNotecardTitle(fDocRoot, fDrawing, fObject, title, true);
    SetTitle(title.GetString());
}

void NCGetNotecardTitle(TDocRoot* root, int16_t drawing, int16_t object, VStr255& out, bool decorated) {
    // Emptied first, so that a shape without notecards, or a failure, leaves no old title in out.
    out.SetString("");
    FailNIL(root);
    const OMObjectRec* obj = root->GetObjectPtr(drawing, object);
    FailNIL(obj);
    if (!ShapeCanHaveNotecard(obj->shape)) return;
    char title[256] = "";
    if (obj->text) {
        VVarText record(obj->text);
        int32_t length = 0;
        record.GetOffset(7, &length);
        const uint8_t* stored = record.GetNotecardTitle();
        if (stored && length > 0) {
            // The first byte is the title's length, but the section's size has the last word: a
            // length byte of 10 in a section of 6 bytes gives 5 characters. A byte cannot exceed
            // 255, so the closing zero still fits in the 256-byte buffer.
            const int n = std::min<int>(stored[0], length - 1);
            std::memcpy(title, stored + 1, static_cast<size_t>(std::max(n, 0)));
            title[std::max(n, 0)] = 0;
        }
    }
    if (!decorated) {
        out.SetString(title);
        return;
    }
    char text[sizeof kTitleTemplate + 256];
    // A notecard without a title gives an empty pair of quotes.
    std::snprintf(text, sizeof text, "Notecard for \"%s\"", title);
    out.SetString(text);
}

// Text alone counts: a record with a title or styles but no characters gives false, as does a null
// record.
bool NCHasNotecardText(VMemDesc* record) {
    if (!record) return false;
    VVarText text(record);
    int32_t length = 0;
    text.GetNoteText(&length);
    return length > 0;
}

// Gives a record the document's default justification and a single style run. It works on the
// handle passed in and does not touch the symbol's dataSize.
void SetupNotecardDefaults(TDocRoot* root, VMemDesc* handle) {
    FailNIL(root);
    OMDefaultRec* d = root->LockDefaults();
    FailNIL(d);
    tyScrpSTElement run{};
    run.font = d->textFont;
    run.face = d->textStyle;
    run.size = d->fontSize;
    // Copied while the defaults are locked; d is not used after the unlock.
    const int16_t justification = d->textJustification;
    root->UnlockDefaults();
    VVarText record(handle);
    newShortMTERec* layout = record.GetMTERec(2);
    FailNIL(layout);
    // Starts from the stored layout, so that fields not set here keep their values.
    newShortMTERec r = *layout;
    r.justification = justification;
    r.flag = 0;
    r.spare = 0;
    record.SetMTERec(&r, 2, 7);
    // The form in which UpdateVarText stores runs too: a two-byte count, here 1, followed directly
    // by the runs.
    uint8_t section[2 + sizeof run];
    const int16_t one = 1;
    std::memcpy(section, &one, sizeof one);
    std::memcpy(section + 2, &run, sizeof run);
    record.SetNoteStyleHandle(section, 1);
}
