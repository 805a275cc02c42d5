// The rulers along the chart window's top and left edges, painted into the
// canvas margins: ticks and labels in inches, centimetres or pixels after
// the document's grid unit, scaled with the zoom and scrolled with the
// drawing; and the mark that follows the pointer on both rulers.
//
// Everything is read from the window as it is when the margins are drawn
// (its canvas margins, where canvas (0, 0) shows), so a margin draw that
// waited while the window scrolled or was sized still lands right.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/Extended80.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"

namespace {

struct RulerUnit {
    double spacing;         // pixels between ticks at 100 %
    const int16_t* lengths; // drawn towards the ruler's outer edge
    int16_t count;
    int16_t labelAt;        // the table position that gets a label
    int32_t labelStep;
    bool skipLastLabelTop;  // no label at the last tick of the top ruler
    bool skipLastLabelLeft;
};

constexpr int16_t kInchTicks[] = {3, 5, 3, 8, 3, 5, 3, 11};
constexpr int16_t kCentimetreTicks[] = {3, 5, 3, 11};
constexpr int16_t kPixelTicks[] = {3, 3, 3, 3, 5, 3, 3, 3, 3, 7, 3, 3, 3, 3, 5, 3, 3, 3, 3, 11};

constexpr RulerUnit kInches{9.0, kInchTicks, 8, 7, 1, true, true};
constexpr RulerUnit kCentimetres{7.0, kCentimetreTicks, 4, 3, 1, false, false};
constexpr RulerUnit kPixels{5.0, kPixelTicks, 20, 19, 100, false, true};

// Any other unit is shown as pixels, which is what the rest of the program
// takes it for.
const RulerUnit& UnitOf(uint8_t gridUnits) {
    switch (gridUnits) {
    case 1: return kInches;
    case 2: return kCentimetres;
    default: return kPixels;
    }
}

double ZoomFactor(int16_t zoom) {
    switch (zoom) {
    case 50: return 0.5;
    case 75: return 0.75;
    case 200: return 2.0;
    default: return 1.0;
    }
}

void DrawNumber(UId graf, int32_t x, int32_t y, int32_t value) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    UGRAFMOVETO(gClient, graf, x, y);
    UGRAFDRAWTEXT(gClient, graf, text, n, 0);
}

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

void ConvertPoint(UId instance, int32_t x, int32_t y, const tagRECT& margins, tagPOINT& out) {
    UPoint p{0, 0};
    Client c;
    UWNDCONVERTPT(c, instance, &p, ucoord::Canvas, ucoord::Content);
    out.x = static_cast<int16_t>(x + p.x - margins.left);
    out.y = static_cast<int16_t>(y + p.y - margins.top);
}

bool GetGridInPixels(TDocRoot* root, tagPOINT& out) {
    // The stored step, as the grid lines are drawn with it: snapping then
    // lands on the lines, whatever the unit.
    DefaultsLock lock(root);
    const OMDefaultRec& d = *lock.defaults;
    out.x = d.gridH;
    out.y = d.gridV;
    return d.snapToGrid != 0;
}

bool HandleRulerMouseMovement(OMChartWindow* window, tagPOINT oldPoint, tagPOINT newPoint) {
    VDrawInfo info;
    const UId graf = window->StartDrawing(1, &info);
    if (!graf) return false;
    ProtectAndPass(
        [&] {
            for (const tagPOINT& p : {oldPoint, newPoint}) {
                if (p.x == 0 && p.y == 0) continue;
                const URect left{1, p.y, 15, static_cast<int16_t>(p.y + 1)};
                const URect top{p.x, 1, static_cast<int16_t>(p.x + 1), 15};
                UGRAFDRAWRECT(gClient, graf, &left, uverb::Invert);
                UGRAFDRAWRECT(gClient, graf, &top, uverb::Invert);
            }
        },
        [&] { window->StopDrawing(graf, &info); });
    window->StopDrawing(graf, &info);
    return true;
}

void OMChartWindow::MoveRulerMark(tagPOINT pointer) {
    const OMDwgRec* dwg = GetDwgPtr();
    UPoint corner{dwg->drawingWidth, dwg->drawingHeight};
    Client c;
    UWNDCONVERTPT(c, fInstance, &corner, ucoord::Canvas, ucoord::Content);
    tagPOINT next{static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(pointer.x, 16), corner.x)),
                  static_cast<int16_t>(std::min<int32_t>(std::max<int32_t>(pointer.y, 16), corner.y))};
    HandleRulerMouseMovement(this, fRulerMark, next);
    fRulerMark = next;
}

void OMChartWindow::DrawMargins(UId graf, UDrawRec*, UMsg*) {
    TDocRoot* root = GetDocRoot();
    const OMDwgRec* dwg = root->GetDwgPtr(fDrawing);
    UId font = 0;
    {
        DefaultsLock lock(root);
        URect content{};
        UWNDGETCONTENT(gClient, fInstance, &content, ucoord::Content);
        UGRAFDRAWRECT(gClient, graf, &content, uverb::Erase);
        if (dwg->zoom == -1) return;

        UCanvasRec canvas{};
        UINSTGETATTR(gClient, fInstance, uattr::Canvas, &canvas, sizeof canvas);
        const tagRECT margins{canvas.marginLeft, canvas.marginTop, canvas.marginRight, canvas.marginBottom};
        const int32_t left = margins.left, top = margins.top;
        const RulerUnit& unit = UnitOf(lock.defaults->gridUnits);
        const double zoom = ZoomFactor(dwg->zoom);
        const double w = dwg->drawingWidth * zoom, h = dwg->drawingHeight * zoom;
        const double sx = unit.spacing * zoom, sy = unit.spacing * zoom;

        UGRAFMOVETO(gClient, graf, left - 1, 0);
        UGRAFDRAWLINETO(gClient, graf, left - 1, static_cast<int32_t>(std::trunc(top + h)), 0);
        UGRAFDRAWLINETO(gClient, graf, 0, static_cast<int32_t>(std::trunc(top + h)), 0);
        UGRAFMOVETO(gClient, graf, 0, top - 1);
        UGRAFDRAWLINETO(gClient, graf, static_cast<int32_t>(std::trunc(left + w)), top - 1, 0);
        UGRAFDRAWLINETO(gClient, graf, static_cast<int32_t>(std::trunc(left + w)), 0, 0);

        UFontDesc desc{};
        std::snprintf(desc.face, sizeof desc.face, "%s", "Arial");
        desc.size = 900;
        font = UFONTCREATE(gClient, 4, graf, &desc, ufontfield::Face | ufontfield::Size);
        UGrafText text{};
        text.font = font;
        UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Text, 0x8, &text);

        ProtectAndPass(
            [&] {
                tagPOINT p;
                // Where canvas (0, 0) shows, found once: the window does not
                // move while its margins are drawn.
                UPoint origin{0, 0};
                {
                    Client c;
                    UWNDCONVERTPT(c, fInstance, &origin, ucoord::Canvas, ucoord::Content);
                }
                auto convert = [&](int32_t x, int32_t y, tagPOINT& out) {
                    out.x = static_cast<int16_t>(x + origin.x - margins.left);
                    out.y = static_cast<int16_t>(y + origin.y - margins.top);
                };
                // Ticks and labels that fall outside the window are passed
                // over (their labels still counted): a ruler along a long
                // drawing costs what the window shows of it. A label reaches
                // at most kLabelRoom pixels from where it starts.
                constexpr int32_t kLabelRoom = 96;
                auto shownAcross = [&](int32_t x, int32_t room) {
                    return x + room > content.left && x < content.right;
                };
                auto shownDown = [&](int32_t y, int32_t room) {
                    return y + room > content.top && y - room < content.bottom;
                };
                // The top ruler.
                const int32_t nx = static_cast<int32_t>(std::trunc(w / sx));
                int32_t value = 0;
                convert(left + 2, top - 7, p);
                DrawNumber(graf, p.x, top - 7, value);
                value += unit.labelStep;
                for (int32_t i = 1, k = 0; i < nx; ++i, k = (k + 1) % unit.count) {
                    convert(static_cast<int32_t>(std::trunc(i * sx + left)), top - 1, p);
                    if (shownAcross(p.x, 1)) {
                        UGRAFMOVETO(gClient, graf, p.x, top - 1);
                        UGRAFDRAWLINE(gClient, graf, 0, -unit.lengths[k], 0);
                    }
                    if (k == unit.labelAt && (!unit.skipLastLabelTop || i < nx - 1)) {
                        convert(static_cast<int32_t>(std::trunc(i * sx + left + 2.0)), top - 7, p);
                        if (shownAcross(p.x, kLabelRoom)) DrawNumber(graf, p.x, top - 7, value);
                        value += unit.labelStep;
                    }
                }
                // The left ruler, its labels written downwards.
                const int32_t ny = static_cast<int32_t>(std::trunc(h / sy));
                value = 0;
                convert(1, top + 10, p);
                DrawNumber(graf, 1, p.y, value);
                value += unit.labelStep;
                for (int32_t i = 1, k = 0; i < ny; ++i, k = (k + 1) % unit.count) {
                    convert(left - 1, static_cast<int32_t>(std::trunc(i * sy + top)), p);
                    if (shownDown(p.y, 1)) {
                        UGRAFMOVETO(gClient, graf, left - 1, p.y);
                        UGRAFDRAWLINE(gClient, graf, -unit.lengths[k], 0, 0);
                    }
                    if (k == unit.labelAt && (!unit.skipLastLabelLeft || i < ny - 1)) {
                        char digits[16];
                        const int n = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
                        for (int j = 0; j < n; ++j) {
                            convert(1,
                                         static_cast<int32_t>(std::trunc(j * 11 + i * sy + top + 10.0)), p);
                            if (!shownDown(p.y, kLabelRoom)) continue;
                            UGRAFMOVETO(gClient, graf, 1, p.y);
                            UGRAFDRAWTEXT(gClient, graf, digits + j, 1, 0);
                        }
                        value += unit.labelStep;
                    }
                }
            },
            [&] {
                UGrafText none{};
                UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Text, 0x8, &none);
                UFONTRELEASE(gClient, font);
            });
        UGrafText none{};
        UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Text, 0x8, &none);
        UFONTRELEASE(gClient, font);
    }
    const URect corner{0, 0, 15, 15};
    UGRAFDRAWRECT(gClient, graf, &corner, uverb::Erase);
    HandleRulerMouseMovement(this, tagPOINT{0, 0}, fRulerMark);
}
