#include "shell/ToolPalette.h"

#include "framework/Application.h"
#include "framework/Globals.h"
#include "framework/Instance.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "shell/ProgramSettings.h"
#include "shell/WindowPlacement.h"

UId gPaletteID = 0;
int16_t gLastSymbolHit = 0;
bool gLastClickShifted = false;
bool gLastClickOptioned = false;

namespace {

int16_t gBtnDown = 0;

constexpr uint32_t kArrowCursor = 0x1C040002;
constexpr uint32_t kTitleBarStyle = 0x0002, kVisibleStyle = 0x1;

}  // namespace

UId NewDrawPalette() {
    gLastSymbolHit = 0;
    if (!idApp) return 0;
    UWndCreate create{};
    create.style = kTitleBarStyle;
    if (GetWindowState(idApp) != 1) create.style |= kVisibleStyle;
    create.value = 0x1011;
    create.cursor = kArrowCursor;
    create.title = "";
    create.flags = toolkit::ulayoutwnd::Floating;
    // The place is kept relative to the main window's content: the
    // content of the palette stands there.
    create.frame = URect{static_cast<int16_t>(gPaletteLocation.x), static_cast<int16_t>(gPaletteLocation.y),
                         static_cast<int16_t>(gPaletteLocation.x + kPaletteWidth),
                         static_cast<int16_t>(gPaletteLocation.y + kPaletteHeight)};
    UFilterRec filter{};
    UINSTFILTERCLEAR(gClient, &filter);
    filter.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "PALETTECALLBACK"));
    if (!filter.proc) return 0;
    UInstRec rec{ucomptype::Window, 0, &create, 0};
    const UId palette = UINSTCREATE(gClient, idApp, &rec, &filter, 0);
    if (!palette) return 0;
    UFilterRec moves{};
    UINSTFILTERCLEAR(gClient, &moves);
    moves.word[0] = 0x10;  // the move message
    moves.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, "GPALETTEMOVEFILTER"));
    if (moves.proc) UINSTADDFILTER(gClient, palette, &moves, 4);
    PlacePalette(palette);
    return palette;
}

void PlacePalette(UId palette) {
    if (!palette || !idApp) return;
    Client c;
    URect app{}, content{}, frame{};
    if (!UWNDGETCONTENT(c, idApp, &app, ucoord::Screen)) return;
    // The place counts from the main window's content as it is now.
    gAppRect = tagRECT{app.left, app.top, app.right, app.bottom};
    gPaletteOnScreen = tagPOINT{static_cast<int16_t>(gAppRect.left + gPaletteLocation.x),
                                static_cast<int16_t>(gAppRect.top + gPaletteLocation.y)};
    // A move is given for the frame; the window system may also have put the
    // frame, not the content, where it was asked: the content is put there.
    if (UWNDGETCONTENT(c, palette, &content, ucoord::Screen) && UWNDGETFRAME(c, palette, &frame, ucoord::Parent)) {
        const int32_t dx = gPaletteOnScreen.x - content.left, dy = gPaletteOnScreen.y - content.top;
        if (dx || dy)
            UMSGSEND(c, palette, umsg::Move,
                     UPackPoint(static_cast<int16_t>(frame.left + dx), static_cast<int16_t>(frame.top + dy)), 0);
    }
}

int32_t PALETTECALLBACK(UMsg* msg, intptr_t) { return static_cast<uint8_t>(PaletteFilter(msg)); }

int32_t PaletteFilter(UMsg* msg) {
    if (!msg || !(msg->flags & umsgflag::Phase) || (msg->phase & 1)) return 1;
    switch (msg->type) {
    case umsg::Action:
    case umsg::KeyDown:
    case umsg::KeyUp: {
        // What the palette is told or typed goes to the front document
        // window, the palette's next sibling among the main window's children.
        Client c;
        const UId first = idApp ? UINSTGETREL(c, idApp, urel::FirstChild) : 0;
        if (first && first == msg->inst) {
            if (const UId front = UINSTGETREL(c, first, urel::NextSibling)) {
                if (auto* object = reinterpret_cast<VInstance*>(UINSTGETUSERDATA(c, front))) {
                    if (gApplication) gApplication->SetTarget(object);
                    UMsg forwarded = *msg;
                    forwarded.inst = front;
                    UMSGDISPATCH(c, &forwarded);
                }
            }
        }
        return 0;
    }
    case umsg::Draw:
        PaletteDraw(msg->inst, static_cast<UId>(msg->p1));
        return 1;
    case umsg::MouseUp: {
        const int16_t button = (msg->p2 & ubutton::Left) ? 1 : (msg->p2 & ubutton::Right) ? 2 : (msg->p2 & ubutton::Middle) ? 3 : 0;
        if (PaletteIgnoreMouse(button, 1)) return 1;
        const tagPOINT at{UPointX(msg->p1), UPointY(msg->p1)};
        if (PaletteCellAt(at) < 0) {
            DragSelectTool(gLastSymbolHit);
            return 1;
        }
        PaletteHandleClick(msg->inst, at);
        gLastClickShifted = (msg->p0 & umod::Shift) != 0;
        gLastClickOptioned = (msg->p0 & umod::Alt) != 0;
        return 1;
    }
    default: return 1;
    }
}

int16_t PaletteCellAt(tagPOINT point) {
    if (point.x < 1 || point.x > 28) return -1;
    const int16_t cell = point.y < 1 ? -1 : static_cast<int16_t>(point.y / kPaletteCellHeight);
    return cell >= 0 && cell < kPaletteCells ? cell : -1;
}

bool PaletteDraw(UId palette, UId graf) {
    if (!graf) return true;
    const HBITMAP face = LoadBitmap(static_cast<HINSTANCE>(gClient.module), Has4BitColor(graf) ? "PB" : "BW");
    Client c;
    if (face) DrawBitmap(UGRAFGETNATIVE(c, graf), face, 0, 0);
    (void)palette;
    PaletteInvertSymbol(graf, gLastSymbolHit);
    return true;
}

void PaletteHandleClick(UId palette, tagPOINT point) {
    const int16_t cell = PaletteCellAt(point);
    if (cell < 0) return;
    Client c;
    if (const UId graf = palette ? UWNDOPENDC(c, palette, 1) : 0) {
        PaletteInvertSymbol(graf, gLastSymbolHit);
        PaletteInvertSymbol(graf, cell);
        UWNDCLOSEDC(c, palette, graf, 0);
    }
    gLastSymbolHit = cell;
    if (idApp) UMSGSEND(gClient, idApp, umsg::Action, kFirstToolCommand + cell, 0);
}

void PaletteInvertSymbol(UId graf, int16_t cell) {
    if (!graf || cell < 0 || cell >= kPaletteCells) return;
    // The line between two cells stays as drawn: a cell's inverted area
    // starts one row below its top, except the first.
    const int16_t top = static_cast<int16_t>(kPaletteCellHeight * cell + (cell > 0 ? 1 : 0));
    const URect r{0, top, kPaletteWidth, static_cast<int16_t>(kPaletteCellHeight * cell + kPaletteCellHeight)};
    Client c;
    UGRAFDRAWRECT(c, graf, &r, uverb::Invert);
}

void PaletteSetCurrent(UId palette, int16_t cell, bool send) {
    if (cell == gLastSymbolHit) return;
    if (palette) {
        Client c;
        if (const UId graf = UWNDOPENDC(c, palette, 1)) {
            PaletteInvertSymbol(graf, gLastSymbolHit);
            PaletteInvertSymbol(graf, cell);
            UWNDCLOSEDC(c, palette, graf, 0);
        }
    }
    if (send && idApp) UMSGSEND(gClient, idApp, umsg::Action, kFirstToolCommand + cell, 0);
    gLastSymbolHit = cell;
}

void SelectTool(int16_t cell) {
    if (cell == gLastSymbolHit) return;
    if (gPaletteID) {
        Client c;
        if (const UId graf = UWNDOPENDC(c, gPaletteID, 1)) {
            PaletteInvertSymbol(graf, gLastSymbolHit);
            PaletteInvertSymbol(graf, cell);
            UWNDCLOSEDC(c, gPaletteID, graf, 0);
        }
    }
    if (cell >= 0 && cell < kPaletteCells) gLastSymbolHit = cell;
}

void DragSelectTool(int16_t cell) { SelectTool(cell >= 0 && cell < kPaletteCells ? cell : gLastSymbolHit); }

bool WasLastPaletteClickShifted(bool clear) {
    const bool was = gLastClickShifted;
    if (clear) gLastClickShifted = false;
    return was;
}

bool WasLastPaletteClickOptioned(bool clear) {
    const bool was = gLastClickOptioned;
    if (clear) gLastClickOptioned = false;
    return was;
}

bool PaletteIgnoreMouse(int16_t button, int16_t phase) {
    if (button != 0 && button != 1) return true;
    switch (phase) {
    case 1: gBtnDown = 0; return false;
    case 2: gBtnDown = button; return false;
    case 3: return gBtnDown != 1;
    default: return false;
    }
}

bool Has4BitColor(UId graf) {
    UGrafInfo info{};
    Client c;
    return UGRAFGETINFO(c, graf, &info) && info.depth > 3;
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int16_t x, int16_t y) { DoBitmapDraw(dc, bitmap, x, y); }

void RegisterPaletteProcs() {
    UMODREGISTERPROC(gClient, "PALETTECALLBACK", reinterpret_cast<UProc>(&PALETTECALLBACK));
    UMODREGISTERPROC(gClient, "GPALETTEMOVEFILTER", reinterpret_cast<UProc>(&GPALETTEMOVEFILTER));
}
