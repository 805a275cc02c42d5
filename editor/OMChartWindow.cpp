// The chart window.
//
//   1. Making and freeing
//   2. Drawing: the paint routine and drawing outside paint messages
//   3. Keys
//   4. Mouse
//   5. Activation and closing
//   6. In-place editing as the window sees it
//   7. Notecard titles
//
// The menu set-up is in ChartWindowMenus.cpp, the rulers in ChartRulers.cpp,
// zoom and the making of a drawing's window in ChartZoom.cpp.
#include "editor/OMChartWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/AlignCommand.h"
#include "editor/AlignToGridCommand.h"
#include "editor/ChartCommands.h"
#include "editor/ChartDrawingIndex.h"
#include "editor/DocRootDrawing.h"
#include "editor/EditingObject.h"
#include "editor/MoveCommand.h"
#include "editor/OMManualRenumberModality.h"
#include "editor/ResetToStdSizeCommand.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Startup.h"
#include "imaging/Geometry.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "shell/DrawingPrintJob.h"
#include "shell/MenuModes.h"
#include "shell/WindowPlacement.h"
#include "text/TextWidget.h"
#include "text/VarText.h"

bool gInDisplayNotecardMode = false;
bool gShouldIgnoreWindowDeactivate = false;

namespace {

constexpr int32_t kVkBack = 8, kVkClear = 12, kVkReturn = 13, kVkLeft = 37, kVkUp = 38, kVkRight = 39,
                  kVkDown = 40, kVkInsert = 45, kVkDelete = 46, kVkN = 78;
constexpr int32_t kCmdUndo = 343, kCmdCut = 345, kCmdCopy = 346, kCmdPaste = 347, kCmdClear = 348;
constexpr int16_t kIconResource = 6003;
constexpr int16_t kPortFrame = 500;
constexpr int16_t kDefaultPageWidth = 576, kDefaultPageHeight = 720;
constexpr int16_t kUpdateGrowth = 5;
constexpr uint32_t kWhite = 0xFFFFFF, kDarkGrey = 0x404040;

UGrafColor ColourOf(uint32_t rgb) {
    return UGrafColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 0};
}

bool HasMods(int32_t modifiers, int32_t bits) { return (modifiers & bits) == bits; }

struct DefaultsLock {
    TDocRoot* root;
    OMDefaultRec* defaults;
    explicit DefaultsLock(TDocRoot* r) : root(r), defaults(r->LockDefaults()) { FailNIL(defaults); }
    ~DefaultsLock() {
        if (defaults) root->UnlockDefaults();
    }
    DefaultsLock(const DefaultsLock&) = delete;
    DefaultsLock& operator=(const DefaultsLock&) = delete;
};

}  // namespace

// ---- 1. Making and freeing ----------------------------------------------------

void SetDCBackAttrs(UId, UId graf, uint32_t colour) {
    UGrafBack back{};
    back.style = ugrafstyle::Solid;
    back.colour = ColourOf(colour);
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Back, 0x1 | 0x2, &back);
}

void SetOffDwgFillAttrs(UId graf) {
    UGrafFill fill{};
    fill.colour = UGrafColor{64, 64, 64, 0};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Fill, 0x8, &fill);
}

void SetGridLineAttrs(UId graf) {
    UGrafPen pen{};
    pen.style = ugrafstyle::Styled;
    pen.lineStyle = 2;
    pen.colour = UGrafColor{0, 255, 255, 0};
    pen.width = 1;
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x1 | 0x2 | 0x8 | 0x20, &pen);
}

void SetPageBreakAttrs(UId graf) {
    UGrafPen pen{};
    pen.style = ugrafstyle::Styled;
    pen.lineStyle = 1;
    pen.colour = UGrafColor{0, 0, 0, 0};
    pen.width = 1;
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x1 | 0x2 | 0x8 | 0x20, &pen);
}

OMChartWindow* AsChartWindow(VView* view) {
    auto* window = dynamic_cast<OMChartWindow*>(view);
    return window && window->fWindowKind == OMChartWindow::kKind ? window : nullptr;
}

bool OMChartWindow::IOMChartWindow(int16_t drawing, VDocument* document, const tagRECT& frame, const char* title,
                                   bool showAtStart, VCanvasDescription* canvas) {
    fWindowKind = kKind;
    fDrawing = drawing;
    auto* port = new imgPortUCS;
    TDocRoot* root = nullptr;
    if (auto* doc = dynamic_cast<OMDocument*>(document)) root = doc->GetDocRoot();
    port->IImgPortUCS(root ? root->fontMapper : nullptr, 0, 0, kPortFrame, kPortFrame);
    fPort = port;
    if (root && root->GetPrinter()) fPort->SetMeasureDC(root->GetPrinter()->GetMeasureDC());
    return IOMWindow(drawing, document, frame, title, false, showAtStart, canvas);
}

void OMChartWindow::Free() {
    ForgetObject(&fPort);
    delete fDrawingIndex;
    fDrawingIndex = nullptr;
    OMWindow::Free();
}

int32_t OMChartWindow::GetClassID() const { return 4105; }
const char* OMChartWindow::GetClassName() const { return "OMChartWindow"; }

int32_t OMChartWindow::CustomizeInstCreate(UId&, UInstRec*, UWndCreate* create, UFilterRec*) {
    // A missing icon leaves the toolkit's own; its status is not ours.
    Client c;
    if (create) create->iconPack = URESCREATEPACK(c, idResFile, urestype::Icon, kIconResource);
    return 0;
}

void OMChartWindow::WindowRectChange(const tagRECT&, int32_t, UMsg*) {}
void OMChartWindow::DoFocus(bool focused) { OMWindow::DoFocus(focused); }
bool OMChartWindow::DoUnspecifiedMsg(UMsg* msg) { return VWindow::DoUnspecifiedMsg(msg); }

void OMChartWindow::DoMenuCommand(int32_t command) {
    // The first that takes the command ends it: the text being edited, the
    // text attributes of the selection or of the document, then the chart's
    // own commands; the rest go on to the document.
    if (DoEditMenuCommand(command)) return;
    if (PostTextAttributesCommand(this, command)) return;
    if (DoChartMenuCommand(this, command)) return;
    OMWindow::DoMenuCommand(command);
}

// ---- 2. Drawing ----------------------------------------------------------------

void OMChartWindow::Draw(UId graf, UDrawRec* rec, UMsg* msg) {
    if (!fPort) return;
    TDocRoot* root = GetDocRoot();
    URect u = rec ? rec->rect : URect{};
    UGRAFCONVERTRECTCOORD(gClient, graf, &u, 1, 1);
    tagRECT update{static_cast<int16_t>(u.left - kUpdateGrowth), static_cast<int16_t>(u.top - kUpdateGrowth),
                   static_cast<int16_t>(u.right + kUpdateGrowth), static_cast<int16_t>(u.bottom + kUpdateGrowth)};
    VPrinter* printer = root->GetPrinter();
    gEditingObject = GetEditObjectIndex();
    SetDCBackAttrs(fInstance, graf, kWhite);
    imgPort* savedPort = imgGetPort();

    // Everything after this point is put back whatever happens.
    struct Restore {
        OMChartWindow* w;
        UId graf;
        imgPort* port;
        ~Restore() {
            gEditingObject = 0;
            if (w->fPort) w->fPort->SetDC(0, 0);
            imgSetPort(port);
            SetDCBackAttrs(w->fInstance, graf, kDarkGrey);
        }
    } restore{this, graf, savedPort};

    {
        DefaultsLock lock(root);
        const OMDefaultRec& d = *lock.defaults;
        const OMDwgRec* dwg = root->GetDwgPtr(fDrawing);
        const int32_t W = dwg->drawingWidth, H = dwg->drawingHeight;
        const int16_t zoom = dwg->zoom;

        SetOffDwgFillAttrs(graf);
        if (update.right > W) {
            const URect r{static_cast<int16_t>(W), 0, update.right, static_cast<int16_t>(H)};
            UGRAFDRAWRECT(gClient, graf, &r, uverb::Fill);
            UGRAFMOVETO(gClient, graf, W, 0);
            UGRAFDRAWLINE(gClient, graf, 0, H, 0);
        }
        if (update.bottom > H) {
            const URect r{0, static_cast<int16_t>(H), update.right, update.bottom};
            UGRAFDRAWRECT(gClient, graf, &r, uverb::Fill);
            UGRAFMOVETO(gClient, graf, 0, H);
            UGRAFDRAWLINE(gClient, graf, W, 0, 0);
        }
        const URect drawing{0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H)};
        UGRAFDRAWRECT(gClient, graf, &drawing, uverb::Erase);

        int32_t pw = int32_t{d.pageRect.right} - d.pageRect.left;
        int32_t ph = int32_t{d.pageRect.bottom} - d.pageRect.top;
        if (pw == 0) pw = kDefaultPageWidth;
        if (ph == 0) ph = kDefaultPageHeight;

        if (d.showGridLines && zoom != -1) {
            SetGridLineAttrs(graf);
            const double sx = d.gridH, sy = d.gridV;
            const int32_t right = std::min<int32_t>(update.right, W), bottom = std::min<int32_t>(update.bottom, H);
            // A step of 0 (or less) draws no lines that way.
            if (sx > 0)
                for (int32_t i = static_cast<int32_t>(std::trunc(update.left / sx));
                     i <= static_cast<int32_t>(std::trunc(right / sx)); ++i) {
                    UGRAFMOVETO(gClient, graf, static_cast<int32_t>(std::trunc(i * sx)), 0);
                    UGRAFDRAWLINE(gClient, graf, 0, H, 0);
                }
            if (sy > 0)
                for (int32_t i = static_cast<int32_t>(std::trunc(update.top / sy));
                     i <= static_cast<int32_t>(std::trunc(bottom / sy)); ++i) {
                    UGRAFMOVETO(gClient, graf, 0, static_cast<int32_t>(std::trunc(i * sy)));
                    UGRAFDRAWLINE(gClient, graf, W, 0, 0);
                }
        }
        if (d.showPageBreaks) {
            SetPageBreakAttrs(graf);
            if (pw > 0)
                for (int32_t i = 1; i <= W / pw; ++i) {
                    UGRAFMOVETO(gClient, graf, i * pw - 1, 0);
                    UGRAFDRAWLINETO(gClient, graf, i * pw - 1, H, 0);
                }
            if (ph > 0)
                for (int32_t i = 1; i <= H / ph; ++i) {
                    UGRAFMOVETO(gClient, graf, 0, i * ph - 1);
                    UGRAFDRAWLINETO(gClient, graf, W, i * ph - 1, 0);
                }
        }
    }

    fPort->SetDC(graf, fInstance);
    fPort->Focus(1);
    UId measure = 0;
    Protect(
        [&] {
            if (printer) {
                measure = printer->OpenMeasureDC(graf, 0);
                fPort->SetMeasureDC(measure);
            }
            // Only what the update area can show is visited, as the full
            // pass would visit it, while the drawing can be indexed.
            if (!fDrawingIndex) fDrawingIndex = new ChartDrawingIndex;
            if (DrawingPageIndex* index = fDrawingIndex->Current(root, fDrawing))
                DrawAreaByIndex(root, fDrawing, graf, update, *index);
            else
                root->DrawAll(fDrawing, graf, update);
            DrawEdit(graf, rec, msg);
            if (printer && measure) {
                const UId opened = measure;
                measure = 0;
                printer->CloseMeasureDC(graf, opened);
            }
        },
        [&](TryHandler& h) {
            if (printer && measure) printer->CloseMeasureDC(graf, measure);
            h.propagate = false;
        });
    if (printer) fPort->SetMeasureDC(printer->GetMeasureDC());
}

UId OMChartWindow::StartDrawing(int16_t flag, void* infoPointer) {
    auto* info = static_cast<VDrawInfo*>(infoPointer);
    FailNIL(info);
    info->opened = false;
    // A window whose port has gone (it is closing) has nothing to draw with.
    if (!fPort) return 0;
    TDocRoot* root = GetDocRoot();
    VPrinter* printer = root->GetPrinter();
    const bool outermost = fDrawingDepth == 0;
    if (outermost) info->measureDC = 0;
    UId graf = 0;
    Protect([&] { graf = VView::StartDrawing(flag, info); },
            [&](TryHandler& h) {
                graf = 0;
                h.propagate = false;
            });
    if (!graf) return 0;
    if (outermost && printer) {
        info->measureDC = printer->OpenMeasureDC(graf, 0);
        fPort->SetMeasureDC(info->measureDC);
        // Text being edited is measured as the printer will set it.
        if (const uint32_t edited = GetEditText()) UTWSETMEASUREDC(gClient, edited, info->measureDC);
    }
    GetSymManDocRoot(info->root, info->drawing);
    info->graf = fPort->GetGraf();
    info->window = fPort->GetWindow();
    info->port = imgGetPort();
    fPort->GetPhysFrame(info->frame);
    fPort->SetDC(graf, fInstance);
    fPort->Focus(1);
    SetSymManDocRoot(root, fDrawing);
    info->opened = true;
    return graf;
}

void OMChartWindow::StopDrawing(UId graf, void* infoPointer) {
    auto* info = static_cast<VDrawInfo*>(infoPointer);
    if (!graf || !info || !info->opened) return;
    info->opened = false;
    fPort->SetDC(info->graf, info->window);
    SetSymManDocRoot(info->root, info->drawing);
    // Setting the frame focuses the window's port; the port that was current
    // before is made current again only after it.
    fPort->SetPhysFrame(info->frame);
    imgSetPort(info->port);
    fPort->ReleaseFont();
    VView::StopDrawing(graf, info);
    if (fDrawingDepth == 0) {
        OMDocument* document = dynamic_cast<OMDocument*>(fDocument);
        TDocRoot* root = document ? document->GetDocRoot() : nullptr;
        if (VPrinter* printer = root ? root->GetPrinter() : nullptr) {
            if (info->measureDC) printer->CloseMeasureDC(0, info->measureDC);
            info->measureDC = 0;
            fPort->SetMeasureDC(printer->GetMeasureDC());
            if (const uint32_t edited = GetEditText()) UTWSETMEASUREDC(gClient, edited, printer->GetMeasureDC());
        }
    }
}

void OMChartWindow::DrawNotecardOutlines() {
    OMDwgRec* dwg = GetDwgPtr();
    if (!dwg->objects) return;
    dwg->objects->ForEachVisibleObject(
        [](void* item, intptr_t) {
            const auto* obj = static_cast<OMObjectRec*>(item);
            const QDRect& n = obj->noteRect;
            if (imgEmptyRect(n)) return true;
            QDRect r = obj->bounds;
            imgInsetRect(r, -5, -5);
            imgSetLineWidth(3);
            if (imgPort* port = imgGetPort()) port->SetPenMode(ugrafmode::NotXor);
            imgSetForePat(8);
            imgFrameRect(r);
            return true;
        },
        0);
}

// ---- 3. Keys -------------------------------------------------------------------

bool OMChartWindow::DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    if (IgnoreKey(ch, vkey, modifiers, msg)) return true;
    const bool shift = modifiers & umod::Shift, ctrl = modifiers & umod::Ctrl, alt = modifiers & umod::Alt;
    if (vkey == kVkDelete && shift) return DoMenuCommand(kCmdCut), true;
    if (vkey == kVkInsert && ctrl) return DoMenuCommand(kCmdCopy), true;
    if (vkey == kVkInsert && shift) return DoMenuCommand(kCmdPaste), true;
    if (vkey == kVkBack && alt) return DoMenuCommand(kCmdUndo), true;
    if (vkey == kVkN && HasMods(modifiers, umod::Ctrl | umod::Shift)) {
        if (!gInDisplayNotecardMode) {
            VDrawInfo info;
            if (const UId graf = StartDrawing(1, &info)) {
                ProtectAndPass([&] { DrawNotecardOutlines(); }, [&] { StopDrawing(graf, &info); });
                StopDrawing(graf, &info);
            }
        }
        gInDisplayNotecardMode = true;
        return true;
    }
    if (alt || ctrl) return VView::DoKeyDown(ch, vkey, modifiers, msg);
    if (DoEditKeyDown(ch, vkey, modifiers, msg)) return true;
    switch (vkey) {
    case kVkBack:
    case kVkClear:
    case kVkDelete: DoMenuCommand(kCmdClear); break;
    case kVkReturn:
        if (shift && !GetDwgPtr()->restricted) {
            // The selection tool, and nothing selected.
            GetOMDocument()->SetCurrentTool(0, 0, 0, true);
            VDrawInfo info;
            if (const UId graf = StartDrawing(1, &info)) {
                ProtectAndPass(
                    [&] {
                        TDocRoot* root = GetDocRoot();
                        root->SelectAllSymbols(fDrawing, 1, 0);
                        root->SelectAllLines(fDrawing, 1, 0);
                    },
                    [&] { StopDrawing(graf, &info); });
                StopDrawing(graf, &info);
            }
        }
        break;
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown: {
        // One pixel each press; with nothing selected the command refuses
        // itself and leaves nothing to undo.
        const QDPoint distance{static_cast<int16_t>(vkey == kVkUp ? -1 : vkey == kVkDown ? 1 : 0),
                               static_cast<int16_t>(vkey == kVkLeft ? -1 : vkey == kVkRight ? 1 : 0)};
        auto* move = new MoveCommand(fDrawing);
        if (move->IMoveCommand(805, GetOMDocument(), true, true, distance))
            gApplication->PostCommand(move);
        else
            move->Free();
        break;
    }
    default: return VView::DoKeyDown(ch, vkey, modifiers, msg);
    }
    return true;
}

bool OMChartWindow::DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    if (vkey == kVkN && gInDisplayNotecardMode) {
        VDrawInfo info;
        if (const UId graf = StartDrawing(1, &info)) {
            ProtectAndPass([&] { DrawNotecardOutlines(); }, [&] { StopDrawing(graf, &info); });
            StopDrawing(graf, &info);
        }
        gInDisplayNotecardMode = false;
    }
    return VView::DoKeyUp(ch, vkey, modifiers, msg);
}

// ---- 4. Mouse ------------------------------------------------------------------

bool OMChartWindow::DoMouseUp(tagPOINT, int32_t, UMsg* msg) {
    DoEditMouse(msg);
    UMSGRELEASECAPTURE(gClient);
    return true;
}

bool OMChartWindow::DoMouseDouble(tagPOINT, int32_t, UMsg* msg) {
    DoEditMouse(msg);
    return true;
}

bool OMChartWindow::DoMouseDrag(tagPOINT pt, int32_t, UMsg* msg) {
    bool rulers = false;
    {
        DefaultsLock lock(GetDocRoot());
        rulers = lock.defaults->showRulers != 0;
    }
    // A drawing reduced to fit has no rulers: a mark would land on the chart.
    if (rulers && GetDwgPtr()->zoom != -1) MoveRulerMark(pt);
    DoEditMouse(msg);
    return true;
}

// ---- 5. Activation and closing -------------------------------------------------

bool OMChartWindow::Activate(bool active) {
    const ModeTriple triple{fDocument, fDrawing, 0};
    OMWindow::Activate(active);
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    TDocRoot* root = document ? document->GetDocRoot() : nullptr;
    if (active) {
        if (document) document->ReportWindowActivate(&triple, 0);
        // Editing resumes where it was: the text world takes the caret again.
        if (!root || fDrawing == 0) return true;
        if (const uint32_t edited = GetEditText()) {
            VDrawInfo info;
            if (const UId graf = StartDrawing(0, &info)) {
                UTWSEND(gClient, edited, graf, twmsg::Activate, 1, nullptr, 0);
                StopDrawing(graf, &info);
            }
        }
        return true;
    }
    if (!root || fDrawing == 0) return true;
    VDrawInfo info;
    const UId graf = StartDrawing(0, &info);
    if (graf) {
        if (const uint32_t edited = GetEditText()) {
            // While the shell asks for it, the text only gives up its caret
            // and editing goes on.
            if (gShouldIgnoreWindowDeactivate)
                UTWSEND(gClient, edited, graf, twmsg::Activate, 0, nullptr, 0);
            else
                ProtectAndPass([&] { CloseEditing(graf); }, [&] { StopDrawing(graf, &info); });
        }
        StopDrawing(graf, &info);
    } else if (GetEditText()) {
        PrepareWindForSavePrint();
    }
    return true;
}

void OMChartWindow::CloseAndFree() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    TDocRoot* root = document ? document->GetDocRoot() : nullptr;
    if (fInstance && root && root->drawings) {
        VDrawInfo info;
        if (const UId graf = StartDrawing(0, &info)) {
            if (GetEditObjectIndex() > 0) {
                // The window goes: its text world goes with it, unwritten.
                document->CommitLastCommand();
                const uint32_t edited = GetEditText();
                UTWSEND(gClient, edited, graf, twmsg::Activate, 0, nullptr, 0);
                URect r{};
                Client quiet;
                if (UTWGETATTR(quiet, edited, graf, 8, &r, sizeof r) &&
                    UWNDCONVERTRECT(quiet, fInstance, &r, ucoord::Canvas, ucoord::Content))
                    UWNDINVALIDATERECT(quiet, fInstance, &r);
                UTWDESTROY(gClient, edited, 0);
                OMDwgRec* dwg = GetDwgPtr();
                dwg->editText = 0;
                dwg->editObject = 0;
                fEditCapture = 0;
            }
            StopDrawing(graf, &info);
        }
        OMDwgRec* dwg = root->GetDwgPtr(fDrawing);
        if (dwg->chartWindow && fInstance) {
            dwg->chartWindow = nullptr;
            tagRECT normal{};
            GetNormWindowRect(fInstance, &normal);
            imgPreferredToImgRect(normal, dwg->windowRect);
            UCanvasRec canvas{};
            if (UINSTGETATTR(gClient, fInstance, uattr::Canvas, &canvas, sizeof canvas)) {
                dwg->scrollH = static_cast<int16_t>(canvas.originX);
                dwg->scrollV = static_cast<int16_t>(canvas.originY);
            }
        }
    }
    if (fPort) {
        fPort->ReleaseFont();
        ForgetObject(&fPort);
    }
    VWindow::CloseAndFree();
}

// ---- 6. In-place editing -------------------------------------------------------
//
// The drawing's record of the text being edited; the editing itself is in
// ChartWindowEditing.cpp.

uint32_t OMChartWindow::GetEditText() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    TDocRoot* root = document ? document->GetDocRoot() : nullptr;
    if (!root || !root->drawings) return 0;
    return root->GetDwgPtr(fDrawing)->editText;
}

int16_t OMChartWindow::GetEditObjectIndex() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    TDocRoot* root = document ? document->GetDocRoot() : nullptr;
    if (!root || !root->drawings) return 0;
    return root->GetDwgPtr(fDrawing)->editObject;
}


// ---- 7. Notecard titles --------------------------------------------------------

void ValidatePString(uint8_t* s, int16_t limit) {
    if (!s || s[0] > limit) Failure(11011, 0);
    const int length = s[0];
    for (int i = 1; i < length; ++i) {
        if (s[i] == 0) break;
        if (s[i] < 32) s[i] = ' ';
    }
}

VMemDesc* GetNewTitleFor(TDocRoot* root, int16_t drawing, int16_t object, int16_t kind) {
    FailNIL(root);
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    FailNIL(dwg);
    FailNIL(dwg->objects);
    OMObjectRec* obj = dwg->objects->GetObjectPtr(object);
    FailNIL(obj);
    uint8_t title[256] = {0};
    bool numberTitle = false;
    {
        DefaultsLock lock(root);
        numberTitle = lock.defaults->titleStyle[kind != 0 ? 0 : 2] != 0;
    }
    auto append = [&](const uint8_t* text, int32_t length) {
        const int32_t room = 255 - title[0];
        const int32_t n = std::min(length, room);
        if (n > 0) std::memcpy(title + 1 + title[0], text, static_cast<size_t>(n));
        title[0] = static_cast<uint8_t>(title[0] + std::max(n, 0));
    };
    auto appendNumber = [&] {
        uint8_t number[kSymNumBufferSize] = {0};
        GetSymbolNumber(root->GetDwgPtr(drawing)->objects->GetObjectPtr(object), number);
        append(number + 1, number[0]);
    };
    if (numberTitle) {
        dwg = root->GetDwgPtr(drawing);
        if (VMemDesc* handle = dwg->titleHandle) {
            const auto* t = static_cast<const uint8_t*>(VMemLock(handle));
            if (t) append(t + 1, t[0]);
            VMemUnlock(handle);
            append(reinterpret_cast<const uint8_t*>("."), 1);
        }
        appendNumber();
    } else {
        int32_t length = 0;
        const uint8_t* text = nullptr;
        VVarText record(obj->text);
        if (obj->text) text = record.GetSymbolText(&length);
        // A text of one blank counts as none; an empty text is its zero.
        if (text && length == 1 && (text[0] == ' ' || text[0] == 0)) length = 0;
        if (text && length > 0 && text[length - 1] == 0) --length;
        if (text && length > 0)
            append(text, std::min<int32_t>(length, 250));
        else
            appendNumber();
    }
    ValidatePString(title, 255);
    VMemDesc* handle = VMemAllocHandle(static_cast<uint32_t>(title[0]) + 2);
    FailNIL(handle);
    auto* out = static_cast<uint8_t*>(VMemLock(handle));
    FailNIL(out);
    std::memcpy(out, title, static_cast<size_t>(title[0]) + 1);
    out[title[0] + 1] = 0;
    VMemUnlock(handle);
    return handle;
}
