// The chart window's pointer: the ruler marks and the cursor as the pointer
// moves, the dispatch of a press to the tool clicks, and the tool clicks.
#include <algorithm>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/AddPointCommand.h"
#include "editor/CreateSymCmd.h"
#include "editor/HitTestStruct.h"
#include "editor/LineHitTest.h"
#include "editor/Marquee.h"
#include "editor/OMBoundTextModality.h"
#include "editor/OMChartWindow.h"
#include "editor/OMLinkingModality.h"
#include "editor/OMManualLineModality.h"
#include "editor/OMObjectDragger.h"
#include "editor/OMObjectSizer.h"
#include "editor/RemovePointCommand.h"
#include "editor/SegmentDragger.h"
#include "editor/SelectCmd.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/VertexDragger.h"
#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/imgPort.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/OMApp.h"
#include "shell/ToolPalette.h"
#include "text/TextWidget.h"

namespace {

constexpr uint32_t kArrow = 0x1C040002, kTextCursor = 0x1C040005;
constexpr int16_t kArrowTool = 0, kLineTool = 1, kTextTool = 2, kPolygonTool = 17;
constexpr int16_t kShapeText = 2;
constexpr int16_t kEditingRefused = 1100;
constexpr int32_t kCreateSymbol = 807;
// How far the mouse must go before a press counts as a drag.
constexpr tagPOINT kArrowHysteresis{4, 4}, kSymbolHysteresis{2, 2}, kTextHysteresis{0, 0};

struct Defaults {
    bool rulers = false, manualLines = false, dragToSize = false, contextual = false;
};

// The settings of a press or a move. A tool picked with Shift inverts the
// line and symbol-size defaults.
Defaults ReadDefaults(TDocRoot* root) {
    Defaults d;
    OMDefaultRec* rec = root->LockDefaults();
    FailNIL(rec);
    const bool shifted = WasLastPaletteClickShifted(false);
    d.rulers = rec->showRulers != 0;
    d.manualLines = (rec->systemDefinedLines == 0) != shifted;
    d.dragToSize = (rec->stdSizeSymbols == 0) != shifted;
    d.contextual = rec->contextCursor != 0;
    root->UnlockDefaults();
    return d;
}

uint32_t Or(uint32_t cursor) { return cursor ? cursor : kArrow; }

uint32_t HandleCursor(int32_t code) {
    switch (code) {
    case 4:
    case 64: return VLT_CURSOR_NE_ARROW;
    case 8:
    case 128: return VLT_CURSOR_NS_ARROW;
    case 16:
    case 256: return VLT_CURSOR_NW_ARROW;
    case 32:
    case 512: return VLT_CURSOR_WE_ARROW;
    default: return kArrow;
    }
}

int16_t ShapeOf(TDocRoot* root, int16_t drawing, const hitTestStruct& hit) {
    if (!hit.hit || hit.isLine) return 0;
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    if (!dwg || !dwg->objects) return 0;
    OMObjectRec* obj = dwg->objects->GetObjectPtr(hit.index);
    return obj ? obj->shape : 0;
}

OMDocument* DocumentOf(TDocRoot* root) { return root ? root->document : nullptr; }

// Starts a tracker its initialiser has set up; one that could not be set up
// is freed before the failure goes on.
template <class Tracker, class Init>
void StartTracker(Init init, tagPOINT press, tagPOINT hysteresis) {
    auto* tracker = new Tracker;
    ProtectAndPass([&] { init(*tracker); }, [&] { tracker->Free(); });
    tracker->HandleTrackBegin(press, hysteresis);
}

}  // namespace

// ---- moves --------------------------------------------------------------------

bool OMChartWindow::DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    TDocRoot* root = GetDocRoot();
    OMDocument* document = DocumentOf(root);
    if (!root || !document) return true;
    const Defaults d = ReadDefaults(root);
    // A drawing reduced to fit has no rulers: a mark would land on the chart.
    if (d.rulers && GetDwgPtr()->zoom != -1) MoveRulerMark(pt);
    if (d.contextual) {
        DoContextSensitiveCursor(pt, modifiers, msg);
        return true;
    }
    const int16_t tool = document->GetCurrentTool();
    uint32_t cursor = kArrow;
    if (tool == kLineTool) cursor = d.manualLines ? VLT_CURSOR_ARROW_MANUAL : VLT_CURSOR_ARROW_AUTO;
    else if (tool == kTextTool) cursor = kTextCursor;
    else if (tool != kArrowTool) cursor = d.dragToSize ? VLT_CURSOR_CROSS_MANUAL : VLT_CURSOR_CROSS_AUTO;
    cursor = Or(cursor);
    UINSTSETATTR(gClient, fInstance, uattr::Cursor, &cursor, sizeof cursor);
    return true;
}

void OMChartWindow::DoContextSensitiveCursor(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    TDocRoot* root = GetDocRoot();
    OMDocument* document = DocumentOf(root);
    if (!root || !document) return;
    const Defaults d = ReadDefaults(root);
    const int16_t tool = document->GetCurrentTool();
    SymManContext managers(root, fDrawing);
    VDrawInfo info;
    const UId graf = StartDrawing(0, &info);
    if (!graf) FailNIL(nullptr);
    ProtectAndPass(
        [&] {
            hitTestStruct hit;
            DoHitTestAllSymbolsFirst(hit, graf, pt, modifiers, msg);
            const bool line = hit.hit && hit.isLine;
            uint32_t cursor = kArrow;
            if (document->GetCurrentMode() == 1) {
                cursor = VLT_CURSOR_RENUMBERING;
            } else if (tool == kLineTool) {
                const bool onArrow = hit.hit && (line || ShapeOf(root, fDrawing, hit) == kShapePaletteLine ||
                                                 CheckInShapeDragBorder(hit, root, fDrawing));
                cursor = onArrow ? kArrow : d.manualLines ? VLT_CURSOR_ARROW_MANUAL : VLT_CURSOR_ARROW_AUTO;
            } else if (tool == kTextTool) {
                cursor = hit.hit && (line || CheckInShapeDragBorder(hit, root, fDrawing)) ? kArrow : kTextCursor;
            } else if (hit.hit) {
                cursor = line ? kArrow : HandleCursor(hit.partCode & kHitAnyHandle);
            } else if (tool != kArrowTool) {
                cursor = d.dragToSize ? VLT_CURSOR_CROSS_MANUAL : VLT_CURSOR_CROSS_AUTO;
            }
            cursor = Or(cursor);
            UINSTSETATTR(gClient, fInstance, uattr::Cursor, &cursor, sizeof cursor);
        },
        [&] { StopDrawing(graf, &info); });
    StopDrawing(graf, &info);
}

// ---- presses ------------------------------------------------------------------

bool OMChartWindow::DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    TDocRoot* root = GetDocRoot();
    OMDocument* document = DocumentOf(root);
    if (!root || !document) return true;
    Defaults d = ReadDefaults(root);
    int16_t tool = document->GetCurrentTool();
    bool altPicked = false;
    if (tool == kLineTool && WasLastPaletteClickOptioned(true)) {
        altPicked = true;
        d.manualLines = false;
    }
    SymManContext managers(root, fDrawing);
    VDrawInfo info;
    const UId graf = StartDrawing(0, &info);
    if (!graf) FailNIL(nullptr);
    bool result = true;
    ProtectAndPass(
        [&] {
            hitTestStruct hit;
            DoHitTestAll(hit, graf, pt, modifiers, msg);
            const bool ctrl = (modifiers & 0x02) != 0, alt = (modifiers & 0x01) != 0;
            const bool symbol = hit.hit && !hit.isLine;
            bool shortcut = false;
            if (ctrl && symbol) {
                document->SetCurrentTool(kTextTool, 0, 0, true);
                tool = kTextTool;
                shortcut = true;
            } else if (alt && symbol && CanConnectToSymbol(root, fDrawing, hit.index)) {
                document->SetCurrentTool(kLineTool, 0, 0, true);
                tool = kLineTool;
                shortcut = true;
            } else if (ctrl && hit.hit && hit.isLine && hit.onVertex &&
                       !CanRemovePoint(root, fDrawing, hit.index, hit.partNumber)) {
                // A line's end: its caption is bound or unbound by a click mode.
                document->SetCurrentTool(kLineTool, 0, 0, true);
                auto* mode = new OMBoundTextModality;
                ProtectAndPass([&] { mode->IOMBoundTextModality(root, fDrawing, 0, OMBoundTextModality::kModalState, hit); },
                               [&] { mode->Free(); });
                EnterModality(document, mode);
                return;
            }
            if (d.contextual && !shortcut && hit.hit && tool != kArrowTool) {
                const bool border = CheckInShapeDragBorder(hit, root, fDrawing);
                if ((tool == kLineTool && (hit.isLine || ShapeOf(root, fDrawing, hit) == kShapePaletteLine || border)) ||
                    (tool == kTextTool && (hit.isLine || border)) || tool > kTextTool)
                    tool = kArrowTool;
            }
            switch (tool) {
            case kArrowTool:
                result = DoArrowClick(hit, pt, modifiers, msg);
                WasLastPaletteClickShifted(true);
                break;
            case kTextTool:
                result = DoTextClick(hit, pt, modifiers, msg);
                WasLastPaletteClickShifted(true);
                break;
            case kPolygonTool: result = DoPolygonClick(hit, pt, modifiers, msg); break;
            case kLineTool:
                // Both lines are drawn by click modes: bend by bend from the
                // symbol pressed, or routed to the next symbol pressed.
                if ((d.manualLines || document->GetCurrentMode() == OMManualLineModality::kModalState) && symbol) {
                    auto* mode = new OMManualLineModality;
                    ProtectAndPass(
                        [&] {
                            mode->IOMManualLineModality(root, fDrawing, 0, OMManualLineModality::kModalState, pt, hit);
                        },
                        [&] { mode->Free(); });
                    EnterModality(document, mode);
                } else if (symbol && CanConnectToSymbol(root, fDrawing, hit.index)) {
                    auto* mode = new OMLinkingModality;
                    ProtectAndPass(
                        [&] {
                            mode->IOMLinkingModality(root, fDrawing, 0, OMLinkingModality::kModalState, hit, altPicked);
                        },
                        [&] { mode->Free(); });
                    EnterModality(document, mode);
                }
                break;
            default:
                result = DoSymCreateClick(hit, tool, pt, modifiers, msg);
                WasLastPaletteClickShifted(true);
                break;
            }
        },
        [&] { StopDrawing(graf, &info); });
    StopDrawing(graf, &info);
    return result;
}

// ---- tool clicks --------------------------------------------------------------

bool OMChartWindow::DoArrowClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg*) {
    TDocRoot* root = GetDocRoot();
    if (!root) return true;
    UPoint canvas{static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)};
    Client quiet;
    UWNDCONVERTPT(quiet, fInstance, &canvas, ucoord::Content, ucoord::Canvas);
    const bool shift = (modifiers & 0x10) != 0, ctrl = (modifiers & 0x02) != 0;
    SelectCmd* pending = nullptr;
    VCommand* pointCommand = nullptr;  // adds or removes a vertex; posted in place of a selection
    OMDocument* document = root->document;
    auto dragSegment = [&] {
        StartTracker<SegmentDragger>(
            [&](SegmentDragger& t) {
                t.ISegmentDragger(root, fDrawing, document, this, fInstance, hit.index, hit.partNumber,
                                  tagPOINT{canvas.x, canvas.y});
            },
            pt, kArrowHysteresis);
    };
    auto select = [&](bool lines, bool on, bool add, int16_t target) {
        pending = new SelectCmd;
        pending->ISelectCommand(root, fDrawing, this, lines, on, add, target);
    };
    Protect(
        [&] {
            if (!CloseEditing(hit.graf)) Failure(kEditingRefused, 0);
            if (!hit.hit) fLastEmptyClick = tagPOINT{canvas.x, canvas.y};
            if (hit.hit && hit.isLine && (hit.partCode & 0xFF)) {
                // A selected line: Ctrl takes a vertex out or puts one in,
                // a vertex is dragged, and a segment dragged across itself.
                if (ctrl && hit.onVertex) {
                    if (CanRemovePoint(root, fDrawing, hit.index, hit.partNumber)) {
                        auto* remove = new RemovePointCommand;
                        pointCommand = remove;
                        remove->IRemovePointCommand(root, fDrawing, hit.index, hit.partNumber, document);
                    }
                } else if (ctrl) {
                    auto* add = new AddPointCommand;
                    pointCommand = add;
                    add->IAddPointCommand(root, fDrawing, hit.index, hit.partNumber, tagPOINT{canvas.x, canvas.y},
                                          document);
                } else if (hit.onVertex) {
                    StartTracker<VertexDragger>(
                        [&](VertexDragger& t) {
                            t.IVertexDragger(root, fDrawing, document, this, fInstance, hit.index, hit.partNumber,
                                             shift);
                        },
                        pt, kArrowHysteresis);
                } else if (shift) {
                    select(true, false, true, hit.index);
                } else if (CanMoveSegment(root, fDrawing, hit.index, hit.partNumber)) {
                    dragSegment();
                }
            } else if (hit.hit && !hit.isLine && (hit.result & kHitAnyHandle)) {
                // A handle of a selected symbol: Shift takes the symbol out of
                // the selection, else the handle resizes it.
                if (shift) {
                    select(false, false, true, hit.index);
                } else {
                    const int32_t handle = hit.result & kHitAnyHandle;
                    StartTracker<OMObjectSizer>(
                        [&](OMObjectSizer& t) {
                            t.IOMObjectSizer(this, fDrawing, hit.index, handle, tagPOINT{canvas.x, canvas.y});
                        },
                        pt, kArrowHysteresis);
                }
            } else if (hit.hit && hit.isLine) {
                select(true, true, shift, hit.index);
                if (CanMoveSegment(root, fDrawing, hit.index, hit.partNumber)) dragSegment();
            } else if (!hit.hit) {
                if (!shift) select(false, false, false, SelectCmd::kAll);
                auto* marquee = new Marquee;
                marquee->IMarquee(root, root->document, fDrawing, this, fInstance, pt);
                marquee->HandleTrackBegin(pt, tagPOINT{4, 4});
            } else {
                bool drag = true;
                if (!hit.selected) select(false, true, shift, hit.index);
                else if (shift) {
                    select(false, false, true, hit.index);
                    drag = false;
                }
                if (drag && pending) {
                    // The selection is brought up to date before the drag:
                    // run at once rather than posted.
                    SelectCmd* now = pending;
                    pending = nullptr;
                    now->DoIt();
                    now->Completed();
                    now->Free();
                }
                if (drag)
                    StartTracker<OMObjectDragger>(
                        [&](OMObjectDragger& t) {
                            t.IOMObjectDragger(this, fDrawing, hit.index, tagPOINT{canvas.x, canvas.y});
                        },
                        pt, kArrowHysteresis);
            }
            if (pointCommand) {
                VCommand* post = pointCommand;
                pointCommand = nullptr;
                gApplication->PostCommand(post);
            } else if (pending) {
                SelectCmd* post = pending;
                pending = nullptr;
                gApplication->PostCommand(post);
            }
        },
        [&](TryHandler& h) {
            if (pointCommand) pointCommand->Free();
            if (pending) pending->Free();
            if (gLastError == kEditingRefused) {
                h.propagate = false;
                return;
            }
            Client c;
            UDLGMESSAGE(c, idApp, "A corrupted line was found and deleted.  Try again, then save.", "Debug", 0);
        });
    return true;
}

bool OMChartWindow::DoTextClick(hitTestStruct& hit, tagPOINT pt, int32_t, UMsg* msg) {
    TDocRoot* root = GetDocRoot();
    if (!root) return true;
    if (const uint32_t edited = GetEditText()) {
        // A press inside the text being edited belongs to the edit, whatever
        // lies under it.
        URect r{};
        UPoint at{static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)};
        Client quiet;
        if (UTWGETATTR(quiet, edited, hit.graf, 8, &r, sizeof r) &&
            UWNDCONVERTPT(quiet, fInstance, &at, ucoord::Content, ucoord::Canvas) && at.x >= r.left &&
            at.x < r.right && at.y >= r.top && at.y < r.bottom) {
            DoEditMouse(msg);
            return true;
        }
    }
    if (hit.hit) {
        if (hit.isLine) return true;
        if (hit.index == GetEditObjectIndex()) {
            DoEditMouse(msg);
            return true;
        }
        const OMObjectRec* obj = GetDwgPtr()->objects->GetObjectPtr(hit.index);
        if (obj && ShapeCanHaveText(obj->shape) && OpenEditing(hit.index, hit.graf, false, true)) DoEditMouse(msg);
        return true;
    }
    root->SelectAllSymbols(fDrawing, 1, 0);
    root->SelectAllLines(fDrawing, 1, 0);
    if (!CloseEditing(hit.graf)) return true;
    // The text box is drawn out from the press, or made at its usual size by
    // a plain click; the command that makes it opens it for typing.
    UPoint canvas{static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)};
    Client quiet;
    UWNDCONVERTPT(quiet, fInstance, &canvas, ucoord::Content, ucoord::Canvas);
    StartTracker<OMObjectSizer>(
        [&](OMObjectSizer& t) { t.IOMObjectSizerForCreate(this, fDrawing, kShapeText, tagPOINT{canvas.x, canvas.y}); },
        pt, kTextHysteresis);
    return true;
}

bool OMChartWindow::DoSymCreateClick(hitTestStruct& hit, int16_t shape, tagPOINT pt, int32_t, UMsg*) {
    TDocRoot* root = GetDocRoot();
    if (!root) return true;
    Client quiet;
    URect visible{};
    if (UWNDGETCONTENT(quiet, fInstance, &visible, ucoord::Canvas)) {
        if (imgPort* port = imgGetPort()) port->SetPhysFrame(tagRECT{visible.left, visible.top, visible.right, visible.bottom});
    }
    root->SelectAllSymbols(fDrawing, 1, 0);
    root->SelectAllLines(fDrawing, 1, 0);
    CloseEditing(hit.graf);

    OMDefaultRec* d = root->LockDefaults();
    FailNIL(d);
    ProtectAndPass(
        [&] {
            bool standard = d->stdSizeSymbols != 0 || (shape >= 101 && shape <= 124);
            if (WasLastPaletteClickShifted(false)) standard = !standard;
            if (!standard || shape <= kShapePaletteLine) {
                // Drawn out to its size from the press.
                UPoint canvas{static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)};
                UWNDCONVERTPT(quiet, fInstance, &canvas, ucoord::Content, ucoord::Canvas);
                StartTracker<OMObjectSizer>(
                    [&](OMObjectSizer& t) {
                        t.IOMObjectSizerForCreate(this, fDrawing, shape, tagPOINT{canvas.x, canvas.y});
                    },
                    pt, kSymbolHysteresis);
                return;
            }
            SymbolManager* manager = LookupSymManager(shape);
            FailNIL(manager);
            QDPoint minimum{};
            manager->GetMinSymbolSize(shape, minimum);
            const int16_t width = std::max(minimum.h, d->stdWidth), height = std::max(minimum.v, d->stdHeight);
            // The symbol goes where the click is on the drawing: scrolled,
            // zoomed or with rulers, window and drawing coordinates differ.
            UPoint at{static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)};
            UWNDCONVERTPT(quiet, fInstance, &at, ucoord::Content, ucoord::Canvas);
            if (d->snapToGrid) {
                auto snap = [](int16_t c, int16_t g) {
                    if (g < 1) g = 1;
                    return static_cast<int16_t>(static_cast<int16_t>((c + g / 2) / g) * g);
                };
                at.x = snap(at.x, d->gridH);
                at.y = snap(at.y, d->gridV);
            }
            QDRect r{at.y, at.x, static_cast<int16_t>(at.y + height), static_cast<int16_t>(at.x + width)};
            manager->ConstrainSymbolSize(shape, r, nullptr);
            auto* command = new CreateSymCmd;
            command->ICreateSymCmd(kCreateSymbol, root->document, fDrawing, shape, r, 1);
            gApplication->PostCommand(command);
        },
        [&] { root->UnlockDefaults(); });
    root->UnlockDefaults();
    return true;
}

bool OMChartWindow::DoPolygonClick(hitTestStruct&, tagPOINT, int32_t, UMsg*) { return true; }
bool OMChartWindow::DoManualLinkClick(hitTestStruct&, tagPOINT, int32_t, UMsg*) { return true; }
bool OMChartWindow::DoBoundTextClick(hitTestStruct&, tagPOINT, int32_t, UMsg*) { return true; }
bool OMChartWindow::DoRenumberClick(hitTestStruct&, tagPOINT, int32_t, UMsg*) { return true; }
bool OMChartWindow::DoLinkClick(hitTestStruct&, tagPOINT, int32_t, UMsg*) {
    (void)GetDocRoot();
    (void)GetDwgIndex();
    return true;
}
