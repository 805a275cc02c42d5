#include "shell/WindowPlacement.h"

#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/User.h"
#include "shell/ProgramSettings.h"
#include "shell/ToolPalette.h"
#include "framework/Startup.h"

tagRECT gAppRect;
uint8_t gPaletteLock = 1;

namespace {
intptr_t gHoldData = 0;

bool IsZero(const tagRECT& r) { return !(r.left || r.top || r.right || r.bottom); }
tagRECT FromU(const URect& r) { return tagRECT{r.left, r.top, r.right, r.bottom}; }

// A window's content and frame, screen coordinates.
bool ReadOnScreen(UId inst, tagRECT& content, tagRECT* frame) {
    Client c;
    URect u{}, f{};
    if (!UWNDGETCONTENT(c, inst, &u, ucoord::Screen)) return false;
    if (frame && !UWNDGETFRAME(c, inst, &f, ucoord::Screen)) return false;
    content = FromU(u);
    if (frame) *frame = FromU(f);
    return true;
}

// Moves the palette so that its content's top-left stands at the place
// relative to the main window's content: a move is given for the frame, in
// the main window's content coordinates, so the frame's title and border
// come off first.
void MovePaletteTo(tagPOINT place) {
    tagRECT content{}, frame{};
    if (!ReadOnScreen(gPaletteID, content, &frame)) return;
    const int32_t x = place.x - (content.left - frame.left), y = place.y - (content.top - frame.top);
    Client c;
    UMSGSEND(c, gPaletteID, umsg::Move, UPackPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0);
}

tagPOINT Minus(int32_t x, int32_t y, const tagRECT& origin) {
    return tagPOINT{static_cast<int16_t>(x - origin.left), static_cast<int16_t>(y - origin.top)};
}
}  // namespace

int16_t ForceInRect(tagRECT* r, const tagRECT* bounds, tagPOINT* shift) {
    if (shift) *shift = tagPOINT{};
    if (!r || !bounds) return 0;
    int32_t left = r->left, top = r->top, right = r->right, bottom = r->bottom;
    const int32_t width = right - left, height = bottom - top;
    int16_t moved = 0;
    if (right > bounds->right) {
        moved |= forceinrect::Right;
        right = bounds->right;
        left = right - width;
    }
    if (bottom > bounds->bottom) {
        moved |= forceinrect::Bottom;
        bottom = bounds->bottom;
        top = bottom - height;
    }
    if (left < bounds->left) {
        moved |= forceinrect::Left;
        left = bounds->left;
        right = left + width;
    }
    if (top < bounds->top) {
        moved |= forceinrect::Top;
        top = bounds->top;
        bottom = top + height;
    }
    if (!moved) return 0;
    if (shift) {
        shift->x = static_cast<int16_t>(r->left - left);
        shift->y = static_cast<int16_t>(r->top - top);
    }
    r->left = static_cast<int16_t>(left);
    r->top = static_cast<int16_t>(top);
    r->right = static_cast<int16_t>(right);
    r->bottom = static_cast<int16_t>(bottom);
    return moved;
}

void FitFrameInApplication(tagRECT* frame) {
    if (!frame || !(frame->left || frame->top || frame->right || frame->bottom)) return;
    URect area{};
    Client quiet;
    if (!UWNDGETCONTENT(quiet, idApp, &area, ucoord::Content)) return;
    const int32_t width = int32_t{area.right} - area.left, height = int32_t{area.bottom} - area.top;
    if (width <= 0 || height <= 0) return;
    if (int32_t{frame->right} - frame->left > width) frame->right = static_cast<int16_t>(frame->left + width);
    if (int32_t{frame->bottom} - frame->top > height) frame->bottom = static_cast<int16_t>(frame->top + height);
}

int16_t GetWindowState(UId inst) {
    if (!inst) return -1;
    int32_t state = 0;
    if (!UINSTGETATTR(gClient, inst, uattr::WindowState, &state, sizeof state)) return -1;
    if (state & 0x20) return 1;
    if (state & 0x10) return 2;
    return 0;
}

bool CenterWindowInWindow(UId outer, UId inner) {
    bool centred = true;
    Protect(
        [&] {
            auto need = [](bool done) {
                if (!done) {
                    FailUCS();
                    Failure(-1, 0);
                }
            };
            URect outerContent{}, innerContent{}, onScreen{}, inParent{};
            need(UWNDGETCONTENT(gClient, outer, &outerContent, ucoord::Content));
            need(UWNDGETCONTENT(gClient, inner, &innerContent, ucoord::Content));
            // Halves worked wide and cut toward zero, as the 16-bit
            // arithmetic of the coordinates would.
            const int32_t dx = (outerContent.right - outerContent.left) / 2 - (innerContent.right - innerContent.left) / 2;
            const int32_t dy = (outerContent.bottom - outerContent.top) / 2 - (innerContent.bottom - innerContent.top) / 2;
            UPoint at{static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
            // The offset is the outer content's; a move is given in the
            // inner window's parent coordinates, for its outer frame.
            need(UWNDCONVERTPT(gClient, outer, &at, ucoord::Content, ucoord::Screen));
            need(UWNDGETFRAME(gClient, inner, &onScreen, ucoord::Screen));
            need(UWNDGETFRAME(gClient, inner, &inParent, ucoord::Parent));
            int32_t left = at.x + (inParent.left - onScreen.left);
            int32_t top = at.y + (inParent.top - onScreen.top);
            UMSGSEND(gClient, inner, umsg::Move, UPackPoint(static_cast<int16_t>(left), static_cast<int16_t>(top)), 0);
            FailUCS();

            need(UWNDGETFRAME(gClient, inner, &onScreen, ucoord::Screen));
            tagRECT frame{onScreen.left, onScreen.top, onScreen.right, onScreen.bottom};
            tagPOINT shift{};
            if (ForceInRect(&frame, &gScreenBounds, &shift)) {
                left -= shift.x;
                top -= shift.y;
                UMSGSEND(gClient, inner, umsg::Move, UPackPoint(static_cast<int16_t>(left), static_cast<int16_t>(top)),
                         0);
                FailUCS();
            }
        },
        [&](TryHandler&) {
            centred = false;
            Client quiet;
            UMSGSEND(quiet, inner, umsg::Move, 0, 1);
        });
    return centred;
}

bool GetNormWindowRect(UId inst, tagRECT* rect) {
    if (!rect) return false;
    *rect = tagRECT{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (inst && GetWindowPlacement(inst, &placement)) {
        const RECT& r = placement.rcNormalPosition;
        *rect = tagRECT{r.left, r.top, r.right, r.bottom};
        return true;
    }
    MessageBeep(0);
    URect frame{};
    Client c;
    if (inst && UWNDGETFRAME(c, inst, &frame, ucoord::Parent))
        *rect = tagRECT{frame.left, frame.top, frame.right, frame.bottom};
    return false;
}

bool ConvertToWindowContent(UId inst, tagRECT* rect) {
    URect content{}, frame{};
    Client c;
    if (!UWNDGETCONTENT(c, inst, &content, ucoord::Parent) || !UWNDGETFRAME(c, inst, &frame, ucoord::Parent))
        return false;
    if (rect) {
        rect->left = static_cast<int16_t>(rect->left + (content.left - frame.left));
        rect->top = static_cast<int16_t>(rect->top + (content.top - frame.top));
        rect->right = static_cast<int16_t>(rect->right + (content.right - frame.right));
        rect->bottom = static_cast<int16_t>(rect->bottom + (content.bottom - frame.bottom));
    }
    return true;
}

void SetUserData(UId, intptr_t value) { gHoldData = value; }
intptr_t GetUserData(UId) { return gHoldData; }

void DoBitmapDraw(HDC dc, HBITMAP bitmap, int16_t x, int16_t y) {
    if (!bitmap) return;
    BITMAP info{};
    if (dc && GetObject(bitmap, sizeof info, &info) > 0) {
        if (const HDC memory = CreateCompatibleDC(dc)) {
            const HGDIOBJ before = SelectObject(memory, bitmap);
            // A memory context maps one to one: the device point (1, 1) and
            // the bitmap's size are its logical ones as well.
            BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 1, 1, SRCCOPY);
            if (before) SelectObject(memory, before);
            DeleteDC(memory);
        }
    }
    DeleteObject(bitmap);
}

bool DrawANativeBitMap(UId, UId graf, const char* name, int16_t x, int16_t y) {
    Client c;
    if (const HBITMAP bitmap = LoadBitmap(static_cast<HINSTANCE>(gClient.module), name))
        DoBitmapDraw(UGRAFGETNATIVE(c, graf), bitmap, x, y);
    return true;
}

int32_t GAPPMOVEORSIZEFILTER(UMsg* msg, intptr_t) {
    if (!msg || (msg->type != umsg::Move && msg->type != umsg::Size)) return 1;
    if (!gPaletteID || !idApp) return 1;
    tagRECT app{}, appFrame{};
    if (IsZero(gAppRect)) {
        if (ReadOnScreen(idApp, app, nullptr)) gAppRect = app;
        return 1;
    }
    const int16_t state = GetWindowState(idApp);
    if (state >= 0) gAppMode = static_cast<uint8_t>(state);
    tagRECT palette{}, paletteFrame{};
    if (!ReadOnScreen(idApp, app, &appFrame) || !ReadOnScreen(gPaletteID, palette, &paletteFrame)) return 1;
    const bool iconized = gAppMode == 1;
    // The palette's title and borders, measured on the palette itself.
    const int32_t borderLeft = palette.left - paletteFrame.left, borderTop = palette.top - paletteFrame.top;
    const int32_t borderRight = paletteFrame.right - palette.right;
    const int32_t borderBottom = paletteFrame.bottom - palette.bottom;
    // The normal place and size, for the settings; the frame given in the
    // main window's parent coordinates, which are the screen's.
    if (gAppMode == 0) gSaveAppRect = appFrame;

    tagPOINT place = Minus(palette.left, palette.top, gAppRect);
    gPaletteLocation = place;
    if ((gForcedPaletteSavePt.x || gForcedPaletteSavePt.y) && !iconized) {
        // Room again: the palette goes back where it was wanted.
        gPaletteLocation = gForcedPaletteSavePt;
        const int32_t width = palette.right - palette.left, height = palette.bottom - palette.top;
        palette.left = static_cast<int16_t>(gAppRect.left + gForcedPaletteSavePt.x);
        palette.top = static_cast<int16_t>(gAppRect.top + gForcedPaletteSavePt.y);
        palette.right = static_cast<int16_t>(palette.left + width);
        palette.bottom = static_cast<int16_t>(palette.top + height);
        gForcedPaletteSavePt = tagPOINT{};
    }
    // Halves cut toward zero, as the 16-bit arithmetic of the sides would.
    gPaletteLock = (palette.left + palette.right) / 2 < (app.left + app.right) / 2 ? 1 : 2;

    bool show = false, hide = false;
    if (msg->type == umsg::Size) {
        show = msg->p2 == 0 || msg->p2 == 2;
        hide = msg->p2 == 1;
        if (!iconized) {
            place = Minus(palette.left, palette.top, gAppRect);
            // Anchored right, the palette keeps its distance from the main
            // window's right side: it moves by how far the right side moved
            // beyond the left one (the place is counted from the left).
            if (gPaletteLock == 2) place.x = static_cast<int16_t>(place.x + (app.right - gAppRect.right) - (app.left - gAppRect.left));
            gPaletteLocation = place;
        }
    }
    if (iconized) {
        Client c;
        if (hide) UMSGSEND(c, gPaletteID, umsg::Show, 0, 0);
        return 1;
    }
    gAppRect = app;

    if (gForcePalette2Screen) {
        // The palette's frame where it would now stand.
        const int32_t left = borderLeft, top = borderTop, right = borderRight, bottom = borderBottom;
        const int32_t x = gAppRect.left + gPaletteLocation.x, y = gAppRect.top + gPaletteLocation.y;
        tagRECT r{static_cast<int16_t>(x - left), static_cast<int16_t>(y - top),
                  static_cast<int16_t>(x + (palette.right - palette.left) + right),
                  static_cast<int16_t>(y + (palette.bottom - palette.top) + bottom)};
        if (!IsZero(gScreenBounds)) {
            if (ForceInRect(&r, &gScreenBounds, nullptr)) {
                if (!gForcedPaletteSavePt.x && !gForcedPaletteSavePt.y) gForcedPaletteSavePt = gPaletteLocation;
            } else {
                gForcedPaletteSavePt = tagPOINT{};
            }
        }
        gPaletteLocation = Minus(r.left + left, r.top + top, gAppRect);
    }
    if (show) {
        Client c;
        UMSGSEND(c, gPaletteID, umsg::Show, 1, 0);
    }
    if (gMovePaletteWithApp) MovePaletteTo(gPaletteLocation);
    return 1;
}

tagPOINT gPaletteOnScreen{};

int32_t GPALETTEMOVEFILTER(UMsg* msg, intptr_t) {
    if (!msg || msg->type != umsg::Move || !gPaletteID || !idApp) return 1;
    tagRECT palette{};
    if (!ReadOnScreen(gPaletteID, palette, nullptr)) return 1;
    // A move of the main window's content alone moves the palette in its
    // parent's coordinates, not on the screen: that is no new place.
    if (palette.left == gPaletteOnScreen.x && palette.top == gPaletteOnScreen.y) return 1;
    gPaletteOnScreen = tagPOINT{palette.left, palette.top};
    const tagPOINT place = Minus(palette.left, palette.top, gAppRect);
    // The user's new place replaces any place the palette was kept from.
    if (place.x != gPaletteLocation.x || place.y != gPaletteLocation.y) gForcedPaletteSavePt = tagPOINT{};
    gPaletteLocation = place;
    // Kept as it is read back at start: relative to the main window.
    gSavePaletteLocation = place;
    return 1;
}
