#include "shell/WindowPlacement.h"

#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/User.h"

tagRECT gAppRect;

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

int32_t GAPPMOVEORSIZEFILTER(UMsg*, intptr_t) { return 1; }
