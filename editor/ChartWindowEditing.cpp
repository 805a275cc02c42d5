// In-place editing of a symbol's text in the chart window.
//
// A text world of the text widget is laid over the symbol being edited and
// owned by the drawing while editing lasts (the drawing record names it and
// the symbol). Opening it deselects everything and first closes any editing
// there was; closing it writes the text back into the symbol's styled-text
// record, deletes a free text that was emptied (undoably) and offers to grow
// a symbol whose text no longer fits. While editing, the record is rewritten
// only at closing and when a save or a print prepares the document; the world
// holds the live text, and the paint leaves the stored text of the symbol out
// and draws the world over it.
//
// Every change to the edited text is an undoable text command: keys join the
// open typing command while they can (one Undo takes back a run of typing),
// Cut, Copy, Paste and Clear and each Text menu choice are a command of
// their own. Closing the editing commits the last of them.
//
// A text the record cannot hold is refused with a message when it is written
// back; closing then keeps editing open, so the text stays where the user can
// shorten it. Every method that draws works inside the window's StartDrawing
// and StopDrawing and does nothing when no graf can be had.
//
//   1. Opening and closing
//   2. The world and the record
//   3. Keys, the pointer, painting and menus
#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/AskResizeCmd.h"
#include "editor/DeleteSymCmd.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "imaging/Geometry.h"
#include "imaging/TextAttributes.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "shell/Clipboard.h"
#include "shell/MenuBar.h"
#include "text/CaretInView.h"
#include "text/CurrentFontInfo.h"
#include "text/FontManager.h"
#include "text/StyleRunFont.h"
#include "text/SymbolTextCCPDCommand.h"
#include "text/SymbolTextPlacement.h"
#include "text/SymbolTextStyleCommand.h"
#include "text/SymbolTextTypingCommand.h"
#include "text/TextMenuCommands.h"
#include "text/TextMenus.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int32_t kCmdCut = 345, kCmdCopy = 346, kCmdPaste = 347, kCmdClear = 348, kCmdSelectAll = 351;
constexpr int32_t kDeleteEmptiedText = 806;
constexpr int32_t kVkReturn = 13;
constexpr int32_t kShiftKey = 0x10;
constexpr int32_t kFontKind = 4;

URect ToWidget(const QDRect& r) {
    tagRECT p;
    imgImgToPreferredRect(r, p);
    return URect{p.left, p.top, p.right, p.bottom};
}

// Invalidates a canvas rectangle of the window.
void InvalidateCanvasRect(UId instance, URect r) {
    Client quiet;
    UWNDCONVERTRECT(quiet, instance, &r, ucoord::Canvas, ucoord::Content);
    UWNDINVALIDATERECT(quiet, instance, &r);
}

URect Grown(URect r, int16_t by) {
    r.left = static_cast<int16_t>(r.left - by);
    r.top = static_cast<int16_t>(r.top - by);
    r.right = static_cast<int16_t>(r.right + by);
    r.bottom = static_cast<int16_t>(r.bottom + by);
    return r;
}

// The window's graf for the length of a block, and nothing when none can be
// had.
class Drawing {
public:
    explicit Drawing(OMChartWindow* window, int16_t flag = 0) : window_(window) {
        graf_ = window_->StartDrawing(flag, &info_);
    }
    ~Drawing() {
        if (graf_) window_->StopDrawing(graf_, &info_);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    UId graf() const { return graf_; }

private:
    OMChartWindow* window_;
    VDrawInfo info_;
    UId graf_ = 0;
};

}  // namespace

// ---- 1. Opening and closing ---------------------------------------------------

bool OMChartWindow::OpenEditing(int16_t object, UId graf, bool useDefaults, bool activate) {
    TDocRoot* root = GetDocRoot();
    FailNIL(root);
    root->SelectAllSymbols(fDrawing, 1, 0);
    root->SelectAllLines(fDrawing, 1, 0);
    bool opened = true;
    if (GetEditText()) opened = CloseEditing(graf);
    if (!opened) return false;
    const uint32_t tw = CreateTextWorldFor(object, graf, useDefaults, activate);
    OMDwgRec* dwg = GetDwgPtr();
    dwg->editText = tw;
    dwg->editObject = object;
    UWNDUPDATE(gClient, fInstance);
    UTWSEND(gClient, tw, graf, twmsg::Activate, 1, nullptr, 0);
    return true;
}

bool OMChartWindow::CloseEditing(UId graf) {
    const uint32_t tw = GetEditText();
    const int16_t object = GetEditObjectIndex();
    if (!tw || object <= 0) return true;
    OMDocument* document = GetOMDocument();
    // Typing made while editing can no longer be undone once editing ends.
    document->CommitLastCommand();
    UTWSEND(gClient, tw, graf, twmsg::Activate, 0, nullptr, 0);
    URect perceived{};
    UTWGETATTR(gClient, tw, graf, 8, &perceived, sizeof perceived);
    InvalidateCanvasRect(fInstance, Grown(perceived, 5));

    bool fits = true;
    bool keepEditing = false;
    const OMObjectRec* obj = GetDwgPtr()->objects->GetObjectPtr(object);
    FailNIL(obj);
    const auto length =
        static_cast<int32_t>(UTWSEND(gClient, tw, graf, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
    if (length == 0 && obj->shape == kShapeCaption) {
        auto* remove = new Delete1SymCmd;
        remove->IDelete1SymCmd(kDeleteEmptiedText, document, fDrawing, object);
        gApplication->PostCommand(remove);
    } else {
        fits = SE_TextFitsWithoutResize(tw, graf, obj);
        Protect([&] { UpdateVarTextFromTextWorld(object, tw); },
                [&](TryHandler& h) {
                    // The user has been told the text is too long to store;
                    // it stays in the world to be shortened. Anything else
                    // also leaves the world, and its text, as it was.
                    keepEditing = true;
                    UTWSEND(gClient, tw, graf, twmsg::Activate, 1, nullptr, 0);
                    if (gLastError == kVarTextTooLargeError) h.propagate = false;
                });
        if (keepEditing) return false;
        obj = GetDwgPtr()->objects->GetObjectPtr(object);
        FailNIL(obj);
        QDRect area{};
        LookupSymManager(obj)->CalculateDestRect(obj, area);
        InvalidateCanvasRect(fInstance, ToWidget(area));
    }
    UTWDESTROY(gClient, tw, 0);
    OMDwgRec* dwg = GetDwgPtr();
    dwg->editText = 0;
    dwg->editObject = 0;
    fEditCapture = 0;
    return fits;
}

void OMChartWindow::PrepareWindForSavePrint() {
    if (const uint32_t tw = GetEditText()) UpdateVarTextFromTextWorld(GetEditObjectIndex(), tw);
}

// ---- 2. The world and the record ----------------------------------------------

uint32_t OMChartWindow::CreateTextWorldFor(int16_t object, UId graf, bool useDefaults, bool activate) {
    TDocRoot* root = GetDocRoot();
    FailNIL(root);
    const OMObjectRec* obj = GetDwgPtr()->objects->GetObjectPtr(object);
    FailNIL(obj);
    SymbolManager* manager = LookupSymManager(obj);
    FailNIL(manager);
    InvalidateCanvasRect(fInstance, Grown(ToWidget(obj->bounds), 2));

    TWCreateInfo info{};
    TWDefaultAttrs attrs{};
    info.flags = twflag::Opaque | twflag::AutoSize;
    QDRect dest{};
    int16_t justification = 0;
    if (useDefaults) {
        manager->CalculateDestRect(obj, dest);
        OMDefaultRec* d = root->LockDefaults();
        FailNIL(d);
        justification = d->textJustification;
        attrs.font = FontManager::FMFontConvert(root->fontMapper, d->textFont, d->fontSize, d->textStyle, kFontKind,
                                                graf);
        attrs.text1 = MapVLTToUCSColor(static_cast<int32_t>(d->textColor));
        attrs.mask1 = 1;
        root->UnlockDefaults();
    } else {
        VVarText record(obj->text);
        const newShortMTERec* layout = record.GetMTERec(1);
        FailNIL(layout);
        justification = layout->justification;
        SE_CalcNewDestRect(obj, layout->destRect, dest, false);
        int32_t bytes = 0;
        const uint8_t* section = record.GetSymbolStyleHandle(&bytes);
        int16_t count = 0;
        if (section && bytes >= 2) std::memcpy(&count, section, sizeof count);
        if (count > 0 && bytes >= 2 + static_cast<int32_t>(sizeof(tyScrpSTElement))) {
            // The first run gives the text's font, size, style and colour
            // wherever the text has none of its own (an emptied text).
            tyScrpSTElement run;
            std::memcpy(&run, section + 2, sizeof run);
            attrs.mask1 = 1;
            attrs.font = MakeFontFromVLTStyle(graf, run, root->fontMapper);
            attrs.text1 = ConvertQDRGBColorToUCS(run.color);
        }
    }
    if (justification == 1) attrs.mask2 |= kTWCentred;
    else if (justification == -1) attrs.mask2 |= kTWRight;
    info.view = info.dest = ToWidget(dest);
    info.defaults = &attrs;
    if (VPrinter* printer = root->GetPrinter()) info.measureDC = printer->GetMeasureDC();

    const UId tw = UTWNEW(gClient, fInstance, graf, &info, object, 0);
    if (!tw) {
        Client keep = gClient;
        if (attrs.font) UFONTRELEASE(gClient, attrs.font);
        gClient = keep;
        FailID(tw);
    }
    ProtectAndPass(
        [&] {
            UpdateTextWorldFromVarText(tw, object, graf);
            obj = GetDwgPtr()->objects->GetObjectPtr(object);
            FailNIL(obj);
            SE_PlaceText(tw, graf, obj);
            if (activate) {
                UTWSEND(gClient, tw, graf, twmsg::Activate, 1, nullptr, 0);
                UTWINVALIDATE(gClient, tw, graf, 0);
            }
        },
        [&] { UTWDESTROY(gClient, tw, 0); });
    return tw;
}

void OMChartWindow::UpdateTextWorldFromVarText(uint32_t tw, int16_t object, UId graf) {
    if (!tw || !graf) return;
    TDocRoot* root = GetDocRoot();
    const OMObjectRec* obj = GetDwgPtr()->objects->GetObjectPtr(object);
    FailNIL(obj);
    FailNIL(obj->text);
    UpdateTWFromVarTextHandle(root->fontMapper, tw, obj->text, graf);
    // An empty text is stored as one zero byte: the world is left really
    // empty, or typing would keep the zero.
    VVarText record(obj->text);
    int32_t length = 0;
    const uint8_t* text = record.GetSymbolText(&length);
    if (text && length == 1 && text[0] == 0) {
        UTWSEND(gClient, tw, graf, twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
        UTWSEND(gClient, tw, graf, twmsg::DeleteSel, 0, nullptr, 0);
    }
}

void OMChartWindow::UpdateVarTextFromTextWorld(int16_t object, uint32_t tw) {
    if (!tw) return;
    TDocRoot* root = GetDocRoot();
    FailNIL(root);
    const OMObjectRec* obj = GetDwgPtr()->objects->GetObjectPtr(object);
    FailNIL(obj);
    Drawing drawing(this);
    int32_t size = 0;
    bool resized = false;
    QDRect bounds{};
    VMemDesc* block =
        BuildVarTextHandleFromTW(root->fontMapper, obj->text, tw, drawing.graf(), &size, obj, &resized, &bounds);
    if (!block) return;
    OMObjectRec* stored = GetDwgPtr()->objects->GetObjectPtr(object);
    if (stored->text) VMemFreeHandle(stored->text);
    stored->text = block;
    stored->dataSize = static_cast<uint32_t>(size);
    // A free text always proposes its text's rectangle; one it already has
    // is no resize, and must not mark the document changed (a save would
    // otherwise leave it changed at once).
    if (resized && !imgEqualRect(bounds, stored->bounds)) {
        auto* ask = new AskResizeCmd;
        ask->IAskResizeCmd(root, fDrawing, object, bounds, stored->shape != kShapeCaption);
        gApplication->PostCommand(ask);
    }
}

// ---- 3. Keys, the pointer, painting and menus ----------------------------------

bool OMChartWindow::DoEditKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg*) {
    const uint32_t tw = GetEditText();
    if (!tw) return false;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    if (!graf) return true;
    if (vkey == kVkReturn && (modifiers & kShiftKey)) {
        // Ends editing; the chart window goes on with its own Shift+Enter.
        CloseEditing(graf);
        return false;
    }
    // The open typing command takes the key when it can; otherwise a new
    // one is posted and takes it.
    const uint32_t before = GetTWSelection(tw, graf);
    SymbolTextTypingCommand::TypeKey(this, graf, ch, vkey, modifiers);
    ScrollWindowIfNeeded(this, tw, graf, before);
    return true;
}

bool OMChartWindow::DoEditMouse(UMsg* msg) {
    const uint32_t tw = GetEditText();
    if (!tw || !msg) return true;
    switch (msg->type) {
    case umsg::MouseDown:
    case umsg::MouseDouble: {
        Drawing drawing(this);
        if (!drawing.graf()) return true;
        UTWHANDLEMSG(gClient, tw, fInstance, drawing.graf(), msg);
        if (msg->type == umsg::MouseDown) SetEditCapture(true);
        return true;
    }
    case umsg::MouseDrag:
    case umsg::MouseUp: {
        // Only a press the world took is followed by its drag and release.
        if (!IsEditCaptured()) return true;
        Drawing drawing(this);
        if (!drawing.graf()) return true;
        const uint32_t before = msg->type == umsg::MouseDrag ? GetTWSelection(tw, drawing.graf()) : 0;
        UTWHANDLEMSG(gClient, tw, fInstance, drawing.graf(), msg);
        if (msg->type == umsg::MouseUp) SetEditCapture(false);
        else ScrollWindowIfNeeded(this, tw, drawing.graf(), before);
        return true;
    }
    default: return true;
    }
}

void OMChartWindow::DrawEdit(UId graf, UDrawRec* rec, UMsg*) {
    if (const uint32_t tw = GetEditText()) UTWSEND(gClient, tw, graf, twmsg::Draw, 0, rec, 0);
}

bool OMChartWindow::DoEditMenuCommand(int32_t command) {
    const uint32_t tw = GetEditText();
    if (!tw) return false;
    TDocRoot* root = GetDocRoot();
    FailNIL(root);
    switch (command) {
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdClear: {
        auto* edit = new SymbolTextCCPDCommand;
        if (edit->ISymbolTextCCPDCommand(command, this, fDrawing, GetEditObjectIndex(), root->fontMapper))
            gApplication->PostCommand(edit);
        else
            edit->Free();
        return true;
    }
    case kCmdSelectAll: {
        Drawing drawing(this);
        if (drawing.graf())
            UTWSEND(gClient, tw, drawing.graf(), twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
        return true;
    }
    default: break;
    }
    // A Text menu command restyles the edited text; one that set nothing (a
    // cancelled dialog) is taken without a command, so it changes nothing
    // and leaves the last command open.
    if (!HandleTextCommand(command, root)) return false;
    if (gCurrentFontInfo.mask == 0) return true;
    auto* style = new SymbolTextStyleCommand;
    if (style->ISymbolTextStyleCommand(command, this, fDrawing, GetEditObjectIndex(), gCurrentFontInfo,
                                       root->fontMapper))
        gApplication->PostCommand(style);
    else
        style->Free();
    return true;
}

void OMChartWindow::DoEditSetupMenus() {
    const uint32_t tw = GetEditText();
    if (!tw) return;
    Drawing drawing(this);
    const UId graf = drawing.graf();
    if (!graf) return;
    const auto selection = static_cast<uint32_t>(UTWSEND(gClient, tw, graf, twmsg::GetSel, 0, nullptr, 0));
    const bool selected = (selection & 0xFFFF) != (selection >> 16);
    UpdateMenusFromText(GetDocRoot()->fontMapper, tw, graf);
    MBEnableByCommandNumber(kCmdCut, selected);
    MBEnableByCommandNumber(kCmdCopy, selected);
    MBEnableByCommandNumber(kCmdPaste, gClipboard && gClipboard->HasText());
    MBEnableByCommandNumber(kCmdClear, selected);
    MBEnableByCommandNumber(kCmdSelectAll, true);
}

bool OMChartWindow::SetEditCapture(bool captured) {
    const bool previous = fEditCapture != 0;
    fEditCapture = captured ? 1 : 0;
    return previous;
}

bool OMChartWindow::IsEditCaptured() { return fEditCapture != 0; }
