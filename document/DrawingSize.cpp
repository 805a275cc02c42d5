/*
 * Turns pixel sizes into whole printer pages and back, and decides whether a rectangle on a
 * drawing fits, needs a larger drawing or has to be moved. The bounds check leads: it works out
 * the pages the rectangle needs, compares them with the page limit and, when both directions are
 * within it, stores the new size. Storing writes the drawing's record first, then brings an open
 * chart window's canvas and scroll position in line. The page size is asked of the printer for
 * each computation and not kept here.
 */
#include "document/DrawingSize.h"

#include <algorithm>

#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"

namespace {

constexpr int32_t kMaxExtent = 7200;  // 100 inches at 72 pixels per inch

// Pages for extra pixels beyond the current pages, as 16-bit division does
// it: truncating toward zero, and one more for a positive remainder.
int32_t PagesFor(int32_t current, int32_t extra, int32_t page) {
    // A negative extra takes away only the full pages it spans: from 3 pages of 700 pixels, an
    // extra of -1500 leaves 3 - 2 = 1, and the remainder of -100 adds nothing.
    int32_t pages = current + extra / page;
    if (extra % page > 0) ++pages;
    return pages;
}

}  // namespace

int16_t Dwg_PagesToHold(int32_t extent, int32_t page) {
    page = std::max<int32_t>(page, 1);
    int32_t pages = extent / page;
    // 1500 pixels on pages of 700 give 2 and a remainder, so 3, while 1400 give exactly 2. The
    // test for 0 is for an empty extent, which has no remainder but still takes a page.
    if (extent % page > 0 || pages == 0) ++pages;
    return static_cast<int16_t>(std::clamp<int32_t>(pages, 1, INT16_MAX));
}

int16_t Dwg_PagesToPixels(int32_t pages, int32_t page) {
    return static_cast<int16_t>(std::clamp<int32_t>(pages * std::max<int32_t>(page, 0), 0, INT16_MAX));
}

void Dwg_GetPageSize(TDocRoot* root, int16_t, QDPoint& page) {
    VPrinter* printer = root->GetPrinter();
    FailNIL(printer);
    tagRECT r{};
    printer->GetPageSize(&r);
    // Every page computation divides by the page: an empty one counts as a
    // pixel rather than dividing by zero.
    page.v = static_cast<int16_t>(std::max<int32_t>(int32_t{r.bottom} - r.top, 1));
    page.h = static_cast<int16_t>(std::max<int32_t>(int32_t{r.right} - r.left, 1));
}

void Dwg_GetDrawingSizeInPages(TDocRoot* root, int16_t drawing, int16_t& across, int16_t& down) {
    QDPoint page{};
    Dwg_GetPageSize(root, drawing, page);
    const OMDwgRec* dwg = root->GetDwgPtr(drawing);
    across = static_cast<int16_t>(dwg->drawingWidth / page.h);
    down = static_cast<int16_t>(dwg->drawingHeight / page.v);
}

void Dwg_GetPageLimit(TDocRoot* root, int16_t drawing, int16_t& across, int16_t& down) {
    // Answered before the printer is asked, so a restricted drawing gets its limit even in a
    // document without one.
    if (root->GetDwgPtr(drawing)->restricted) {
        across = down = 1;
        return;
    }
    QDPoint page{};
    Dwg_GetPageSize(root, drawing, page);
    // Rounded down to stay within the extent: a page 540 pixels wide allows 13 across, 7020
    // pixels, since 14 would take 7560. A page larger than the extent still allows one.
    across = static_cast<int16_t>(std::max<int32_t>(kMaxExtent / page.h, 1));
    down = static_cast<int16_t>(std::max<int32_t>(kMaxExtent / page.v, 1));
}

void Dwg_CalculatePagesToFit(TDocRoot* root, int16_t drawing, const QDRect& r, int16_t& across, int16_t& down) {
    int16_t currentAcross = 0, currentDown = 0;
    Dwg_GetDrawingSizeInPages(root, drawing, currentAcross, currentDown);
    QDPoint page{};
    Dwg_GetPageSize(root, drawing, page);
    const OMDwgRec* dwg = root->GetDwgPtr(drawing);
    // The extra is measured from the stored pixel size and may be negative. With a drawing 1400
    // wide on pages of 700, a right edge at 1500 gives 2 + 0 + 1 = 3 pages, and one at 600 gives 2
    // - 1 = 1. The rectangle's top and left play no part.
    const int32_t extraH = int32_t{r.right} - dwg->drawingWidth;
    const int32_t extraV = int32_t{r.bottom} - dwg->drawingHeight;
    across = static_cast<int16_t>(std::clamp<int32_t>(PagesFor(currentAcross, extraH, page.h), 1, INT16_MAX));
    down = static_cast<int16_t>(std::clamp<int32_t>(PagesFor(currentDown, extraV, page.v), 1, INT16_MAX));
}

void Dwg_SetDrawingSizeInPixels(TDocRoot* root, int16_t drawing, int16_t width, int16_t height) {
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    // The record takes the size before the window is looked at, so a drawing without an open
    // window, or one whose window cannot be queried, is resized all the same.
    dwg->drawingHeight = height;
    dwg->drawingWidth = width;
    OMChartWindow* window = dwg->chartWindow;
    if (!window || !window->fCanvas) return;
    const UId inst = window->fInstance;
    UCanvasRec canvas{};
    URect content{};
    if (!UINSTGETATTR(gClient, inst, uattr::Canvas, &canvas, sizeof canvas) ||
        !UWNDGETCONTENT(gClient, inst, &content, ucoord::Content)) {
        toolkit::clearStatus(gClient);
        return;
    }
    // The furthest the view may be scrolled without showing anything past the drawing's edge: a
    // width of 1400 in a content area 600 wide allows 800, so an origin of 900 is pulled back to
    // 800. A drawing smaller than the content area allows only 0.
    const int32_t maxX = std::max<int32_t>(0, int32_t{width} - (content.right - content.left));
    const int32_t maxY = std::max<int32_t>(0, int32_t{height} - (content.bottom - content.top));
    int32_t originX = canvas.originX, originY = canvas.originY;
    if (originX > maxX) originX = maxX;
    if (originY > maxY) originY = maxY;
    if (dwg->zoom == -1) {
        // A zoom of -1 has its scale computed from the window, so the content area is measured
        // again once the scales are reset; the measurement above was taken under the previous
        // scale.
        window->fCanvas->SetScales(0x10000, 0x10000);
        UWNDGETCONTENT(gClient, inst, &content, ucoord::Content);
        toolkit::clearStatus(gClient);
        dwg = root->GetDwgPtr(drawing);
        const int32_t f = CalcReduceToFitPercent(dwg, int32_t{content.right} - content.left,
                                                 int32_t{content.bottom} - content.top);
        window->fCanvas->SetScales(f, f);
    }
    window->fCanvas->SetExtent(width, height);
    window->fCanvas->SetOrigin(originX, originY);
    UWNDINVALIDATERECT(gClient, inst, nullptr);
    UWNDUPDATE(gClient, inst);
    toolkit::clearStatus(gClient);
}

bool Dwg_CheckRectBoundsOnDrawing(TDocRoot* root, int16_t drawing, QDRect& r, bool allow) {
    const OMDwgRec* dwg = root->GetDwgPtr(drawing);
    const int16_t dwgHeight = dwg->drawingHeight, dwgWidth = dwg->drawingWidth;
    // A rectangle without width or height is widened by one pixel, except when all four sides are
    // zero. The caller's rectangle keeps this change even when the answer is false.
    if (r.top || r.left || r.bottom || r.right) {
        if (r.right == r.left) r.right = static_cast<int16_t>(r.right + 1);
        if (r.bottom == r.top) r.bottom = static_cast<int16_t>(r.bottom + 1);
    }
    auto inside = [&] { return r.top >= 0 && r.left >= 0 && r.bottom <= dwgHeight && r.right <= dwgWidth; };
    if (inside()) return true;
    if (r.top < 0 || r.left < 0) {
        if (!allow) return false;
        // Both edges of a direction move by the same amount, which keeps the size: left -30 and
        // right 70 become 0 and 100.
        const int16_t dv = r.top < 0 ? static_cast<int16_t>(-r.top) : 0;
        const int16_t dh = r.left < 0 ? static_cast<int16_t>(-r.left) : 0;
        r.top = static_cast<int16_t>(r.top + dv);
        r.bottom = static_cast<int16_t>(std::min<int32_t>(int32_t{r.bottom} + dv, INT16_MAX));
        r.left = static_cast<int16_t>(r.left + dh);
        r.right = static_cast<int16_t>(std::min<int32_t>(int32_t{r.right} + dh, INT16_MAX));
    }
    // Joined with the drawing's present size, so the extra pixels are never negative and a small
    // rectangle cannot lower the page count.
    const QDRect united{0, 0, std::max(r.bottom, dwgHeight), std::max(r.right, dwgWidth)};
    int16_t across = 0, down = 0, maxAcross = 0, maxDown = 0;
    Dwg_CalculatePagesToFit(root, drawing, united, across, down);
    Dwg_GetPageLimit(root, drawing, maxAcross, maxDown);
    // Both directions must be within the limit, or neither grows. The new size is in whole pages:
    // a right edge at 1500 on pages of 700 makes the drawing 2100 wide.
    if (across <= maxAcross && down <= maxDown) {
        QDPoint page{};
        Dwg_GetPageSize(root, drawing, page);
        Dwg_SetDrawingSizeInPixels(root, drawing, static_cast<int16_t>(std::min<int32_t>(across * page.h, INT16_MAX)),
                                   static_cast<int16_t>(std::min<int32_t>(down * page.v, INT16_MAX)));
        return true;
    }
    if (!allow) return false;
    // Pulled back by what sticks out past the drawing's bottom and right.
    const int32_t outV = std::max<int32_t>(0, int32_t{r.bottom} - dwgHeight);
    const int32_t outH = std::max<int32_t>(0, int32_t{r.right} - dwgWidth);
    // Opposite edges again move together. In a drawing 700 wide that may not grow, left 650 and
    // right 750 become 600 and 700.
    r.top = static_cast<int16_t>(r.top - outV);
    r.bottom = static_cast<int16_t>(r.bottom - outV);
    r.left = static_cast<int16_t>(r.left - outH);
    r.right = static_cast<int16_t>(r.right - outH);
    return true;
}
