// Keeping the caret in view.
//
// The check made on every key and drag step asks the toolkit only for the
// window's content rectangle; the window scrolls only when the changed line
// has left it. The target is kept inside the content less a margin of 16
// (a quarter of the window where it is smaller than 64). A line too large
// for that area scrolls for the caret, or the moving end of the selection,
// instead, and only when that is outside the area widened again by half the
// margin, so a tall line does not make the window jump at every key.
#include "text/CaretInView.h"

#include <algorithm>

#include "framework/Globals.h"
#include "framework/Helpers.h"
#include "framework/Window.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "shell/WindowPlacement.h"
#include "text/TextWidget.h"

namespace {

constexpr intptr_t kScrollToPosition = 5;

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

tagRECT FromURect(const URect& u) { return tagRECT{u.left, u.top, u.right, u.bottom}; }

// The content rectangle in the world's units: the visible canvas area for a
// window with a canvas, else the whole content.
bool ContentRect(VWindow* window, tagRECT& out) {
    out = tagRECT{};
    if (!window || !window->fInstance) return false;
    Client quiet;
    URect r{};
    if (!UWNDGETCONTENT(quiet, window->fInstance, &r, ucoord::Canvas)) {
        quiet = Client{};
        if (!UWNDGETCONTENT(quiet, window->fInstance, &r, ucoord::Content)) return false;
    }
    out = FromURect(r);
    return true;
}

bool Inside(const tagRECT& r, const tagRECT& c) {
    return r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom;
}

void Inset(tagRECT& r, int32_t dh, int32_t dv) {
    r.left = Clamp16(r.left + dh);
    r.right = Clamp16(r.right - dh);
    r.top = Clamp16(r.top + dv);
    r.bottom = Clamp16(r.bottom - dv);
}

}  // namespace

uint32_t GetTWSelection(UId tw, UId graf) {
    return static_cast<uint32_t>(UTWSEND(gClient, tw, graf, twmsg::GetSel, 0, nullptr, 0));
}

int32_t GetLineRectFromChar(UId tw, UId graf, int32_t position, tagRECT* rect) {
    const auto line = static_cast<int32_t>(
        UTWSEND(gClient, tw, graf, twmsg::CharToLine, static_cast<uint16_t>(position), nullptr, 0));
    URect r{};
    UTWSEND(gClient, tw, graf, twmsg::LineRect, line, &r, 0);
    if (rect) *rect = FromURect(r);
    return line;
}

uint32_t GetCharLocationInRect(UId tw, UId graf, int32_t position, tagRECT* rect) {
    const auto location = static_cast<uint32_t>(
        UTWSEND(gClient, tw, graf, twmsg::CharToLoc, static_cast<uint16_t>(position), nullptr, 0));
    if (rect) {
        tagRECT line{};
        GetLineRectFromChar(tw, graf, position, &line);
        const int16_t height = static_cast<int16_t>(line.bottom - line.top);
        const auto x = static_cast<int16_t>(location & 0xFFFF), y = static_cast<int16_t>(location >> 16);
        *rect = tagRECT{x, y, Clamp16(x + (height >> 2)), Clamp16(y + height)};
    }
    return location;
}

bool WindowIsAtRect(VWindow* window, const tagRECT& rect) {
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) return true;
    tagRECT content;
    if (!ContentRect(window, content)) return false;
    return Inside(rect, content);
}

bool WindowIsAtPt(VWindow* window, tagPOINT point) {
    return WindowIsAtRect(window, tagRECT{point.x, point.y, Clamp16(point.x + 1), Clamp16(point.y + 1)});
}

tagPOINT ScrollWindowToRect(VWindow* window, const tagRECT& target, const tagRECT& fallback, int16_t margin) {
    tagRECT c;
    if (!ContentRect(window, c)) return tagPOINT{};
    const int32_t marginH = std::min<int32_t>(margin, (c.right - c.left) >> 2);
    const int32_t marginV = std::min<int32_t>(margin, (c.bottom - c.top) >> 2);
    Inset(c, marginH, marginV);

    tagRECT moved = target;
    tagPOINT offset{};
    if (!ForceInRect(&moved, &c, &offset)) return tagPOINT{};
    if (!Inside(moved, c)) {
        // The line is larger than the area: follow the caret instead.
        tagRECT box = fallback;
        tagPOINT shift{};
        if (!ForceInRect(&box, &c, &shift)) return tagPOINT{};
        tagRECT wider = c;
        Inset(wider, -(marginH >> 1), -(marginV >> 1));
        box = fallback;
        if (!ForceInRect(&box, &wider, nullptr)) return tagPOINT{};
        offset = shift;
    }
    if (offset.x == 0 && offset.y == 0) return offset;

    Client quiet;
    UCanvasRec canvas{};
    if (!UINSTGETATTR(quiet, window->fInstance, uattr::Canvas, &canvas, sizeof canvas)) return tagPOINT{};
    tagRECT visible;
    ContentRect(window, visible);
    if (offset.x != 0) {
        const int32_t most = std::max(0, canvas.extentX - (visible.right - visible.left));
        UMSGSEND(gClient, window->fInstance, umsg::Scroll, kScrollToPosition,
                 MinMax(0, canvas.originX + offset.x, most));
    }
    if (offset.y != 0) {
        const int32_t most = std::max(0, canvas.extentY - (visible.bottom - visible.top));
        UMSGSEND(gClient, window->fInstance, umsg::ScrollV, kScrollToPosition,
                 MinMax(0, canvas.originY + offset.y, most));
    }
    return offset;
}

tagPOINT ScrollWindowToPt(VWindow* window, tagPOINT point, int16_t margin) {
    const tagRECT r{Clamp16(point.x - margin + 1), Clamp16(point.y - margin + 1), Clamp16(point.x + margin + 1),
                    Clamp16(point.y + margin + 1)};
    return ScrollWindowToRect(window, r, r, margin);
}

void ScrollWindowIfNeeded(VWindow* window, UId tw, UId graf, uint32_t previous) {
    URect caret{};
    tagRECT line{}, box{};
    if (UTWSEND(gClient, tw, 0, twmsg::CaretRect, 0, &caret, 0)) {
        const uint32_t sel = GetTWSelection(tw, graf);
        GetLineRectFromChar(tw, graf, static_cast<int32_t>(sel & 0xFFFF), &line);
        box = FromURect(caret);
    } else {
        const uint32_t sel = GetTWSelection(tw, graf);
        const int32_t start = static_cast<int32_t>(sel & 0xFFFF), end = static_cast<int32_t>(sel >> 16);
        // The end that moved: the start when it differs from before, else
        // the end; with nothing known before, the start.
        const int32_t at = previous != 0 && start == static_cast<int32_t>(previous & 0xFFFF) ? end : start;
        GetLineRectFromChar(tw, graf, at, &line);
        GetCharLocationInRect(tw, graf, at, &box);
    }
    if (WindowIsAtRect(window, line)) return;
    UTWSEND(gClient, tw, graf, twmsg::ShowCaret, 0, nullptr, 0);
    ScrollWindowToRect(window, line, box, kCaretViewMargin);
    UTWSEND(gClient, tw, graf, twmsg::ShowCaret, 1, nullptr, 0);
}
