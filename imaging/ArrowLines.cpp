#include "imaging/ArrowLines.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "framework/Globals.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"

bool gUseMaxPrinterRes = true;

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }
int16_t trunc16(double v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

constexpr uint32_t kPenAllFields = 63;
constexpr int32_t kPenStyleIgnored = 0x200;
constexpr UFixed kUnitScale = 0x10000;
constexpr uint32_t kScaleFields = 0x6;  // both scales, the mode kept
constexpr uint32_t kCoordsAllFields = 0x7;
constexpr int32_t kLogical = 1, kDevice = 2;

// The walker's place along one segment.
struct DashWalk {
    enum Kind { Horizontal, Vertical, Slanted } kind;
    int32_t total;       // pixels along the segment, both ends counted
    int32_t direction;   // +1 or -1 along the axis of an axis-parallel segment
    double uh, uv;       // one unit of length in h and v, slanted segments
};

DashWalk StartWalk(int16_t sh, int16_t sv, int16_t eh, int16_t ev) {
    DashWalk w{DashWalk::Horizontal, 1, 1, 0.0, 0.0};
    if (sv == ev) {
        w.total = std::abs(int32_t(eh) - sh) + 1;
        if (eh < sh) w.direction = -1;
    } else if (sh == eh) {
        w.kind = DashWalk::Vertical;
        w.total = std::abs(int32_t(ev) - sv) + 1;
        if (ev < sv) w.direction = -1;
    } else {
        w.kind = DashWalk::Slanted;
        const double dh = double(eh) - sh, dv = double(ev) - sv;
        w.total = static_cast<int32_t>(std::sqrt(dh * dh + dv * dv) + 0.5);
        w.uh = dh / w.total;
        w.uv = dv / w.total;
    }
    return w;
}

// The dash covering positions p to e - 1 of the segment.
void DrawDash(const DashWalk& w, int16_t sh, int16_t sv, int32_t p, int32_t e) {
    switch (w.kind) {
        case DashWalk::Horizontal:
            imgMoveTo(wrap16(sh + w.direction * p), sv);
            imgLine(wrap16(w.direction * (e - 1) - w.direction * p), 0);
            break;
        case DashWalk::Vertical:
            imgMoveTo(sh, wrap16(sv + w.direction * p));
            imgLine(0, wrap16(w.direction * (e - 1) - w.direction * p));
            break;
        case DashWalk::Slanted:
            imgMoveTo(trunc16(sh + p * w.uh + 0.5), trunc16(sv + p * w.uv + 0.5));
            imgLineTo(trunc16(sh + (e - 1) * w.uh + 0.5), trunc16(sv + (e - 1) * w.uv + 0.5));
            break;
    }
}

// The dashes of a printed segment laid out in the printer's own units: the
// segment, the frame and the width go to device coordinates and are drawn at
// a scale of 1, then the graf's scale, origin and clip come back. Answers
// false, leaving the graf as it was, when the coordinates cannot be
// converted.
bool DashLineInDeviceUnits(int16_t sh, int16_t sv, int16_t eh, int16_t ev, int16_t w) {
    const UId graf = imgGetCurrentGraf();
    if (!graf) return false;
    tagRECT frame;
    iPort->GetPhysFrame(frame);
    UGrafCoords saved{0, kUnitScale, kUnitScale};
    UPoint origin{0, 0};
    if (!UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Coords, kCoordsAllFields, &saved) ||
        !UGRAFGETORIGIN(gClient, graf, &origin))
        return false;
    URect deviceFrame{frame.left, frame.top, frame.right, frame.bottom};
    UPoint deviceOrigin = origin, zero{0, 0}, unit{w, w}, start{sh, sv}, end{eh, ev};
    bool converted = UGRAFCONVERTRECTCOORD(gClient, graf, &deviceFrame, kLogical, kDevice);
    for (UPoint* p : {&deviceOrigin, &zero, &unit, &start, &end})
        converted = UGRAFCONVERTPTCOORD(gClient, graf, p, kLogical, kDevice) && converted;
    if (!converted) return false;

    const int16_t dw = wrap16(int32_t(unit.x) - zero.x);
    const UGrafCoords oneToOne{saved.mode, kUnitScale, kUnitScale};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Coords, kScaleFields, &oneToOne);
    UGRAFSETORIGIN(gClient, graf, deviceOrigin.x, deviceOrigin.y);
    UGRAFSETCLIPRECT(gClient, graf, &deviceFrame);
    DashLine(start.x, start.y, end.x, end.y, DashDescForWidth(dw), dw);
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Coords, kCoordsAllFields, &saved);
    UGRAFSETORIGIN(gClient, graf, origin.x, origin.y);
    const URect physFrame{frame.left, frame.top, frame.right, frame.bottom};
    UGRAFSETCLIPRECT(gClient, graf, &physFrame);
    return true;
}

}  // namespace

tDashDesc DashDescForWidth(int16_t width) {
    const int32_t w = width == 0 ? 1 : width;
    tDashDesc desc{2, {}};
    desc.lengths[0] = wrap16(4 * w + 1);
    desc.lengths[1] = wrap16(2 * w);
    return desc;
}

void QDDrawArrowLine(int16_t sh, int16_t sv, int16_t eh, int16_t ev, bool startArrow, bool endArrow,
                     int16_t width, bool dashed) {
    const int16_t givenH = eh, givenV = ev;
    imgSetLineWidth(width);
    QDPoint base{};
    // Each end moves halfway towards the head's base, so that a thick line
    // ends inside the head rather than past its point.
    if (startArrow) {
        DrawArrow(sh, sv, eh, ev, width, base);
        sh = wrap16(sh + wrap16(base.h - sh) / 2);
        sv = wrap16(sv + wrap16(base.v - sv) / 2);
    }
    if (endArrow) {
        DrawArrow(eh, ev, sh, sv, width, base);
        eh = wrap16(eh + wrap16(base.h - eh) / 2);
        ev = wrap16(ev + wrap16(base.v - ev) / 2);
    }
    DrawLineSegment(sh, sv, eh, ev, width, dashed);
    imgMoveTo(givenH, givenV);
}

QDPoint ArrowHeadPoints(int16_t tipH, int16_t tipV, int16_t otherH, int16_t otherV, int16_t width,
                        QDPoint corners[4]) {
    int16_t s = wrap16(width + 2);
    const int32_t dh = int32_t(otherH) - tipH, dv = int32_t(otherV) - tipV;
    QDPoint base{}, wing1{}, wing2{}, meet{};
    if (dh == 0) {
        if (dv < 0) s = wrap16(-s);
        base = QDPoint{wrap16(tipV + 2 * s), tipH};
        wing1 = QDPoint{base.v, wrap16(base.h + s)};
        wing2 = QDPoint{base.v, wrap16(base.h - s)};
        meet = base;
    } else if (dv == 0) {
        if (dh < 0) s = wrap16(-s);
        base = QDPoint{tipV, wrap16(tipH + 2 * s)};
        wing1 = QDPoint{wrap16(base.v + s), base.h};
        wing2 = QDPoint{wrap16(base.v - s), base.h};
        meet = base;
    } else {
        const double a = std::atan2(double(dv), double(dh));
        const double c = std::cos(a) * 2.0 * s, d = std::sin(a) * 2.0 * s;
        base = QDPoint{trunc16(tipV + d), trunc16(tipH + c)};
        wing1 = QDPoint{trunc16(base.v + c / 2), trunc16(base.h - d / 2)};
        wing2 = QDPoint{trunc16(base.v - c / 2), trunc16(base.h + d / 2)};
        meet = QDPoint{trunc16(tipV + 0.75 * d), trunc16(tipH + 0.75 * c)};
    }
    corners[0] = wing2;
    corners[1] = wing1;
    corners[2] = QDPoint{tipV, tipH};
    corners[3] = wing2;
    return meet;
}

void DrawArrow(int16_t tipH, int16_t tipV, int16_t otherH, int16_t otherV, int16_t width, QDPoint& base) {
    QDPoint corners[4];
    base = ArrowHeadPoints(tipH, tipV, otherH, otherV, width, corners);
    const imgPolygon head = imgCreatePolygon(corners, 4);
    if (!head) return;
    imgSetLineWidth(1);
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    const UId graf = port ? port->GetGraf() : 0;
    if (port && graf) {
        port->ApplyForShape();
        UGrafPen pen{};
        if (UGRAFGETATTRS(gClient, graf, 0, ugrafattr::Pen, kPenAllFields, &pen) && (pen.style & kPenStyleIgnored)) {
            pen.style &= ~kPenStyleIgnored;
            UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, kPenAllFields, &pen);
        }
        // Framed and filled, so that the head is solid whatever its size.
        UGRAFDRAWPOLY(gClient, graf, head, uverb::FillFrame);
    }
    imgDisposePolygon(head);
}

void DashLine(int16_t sh, int16_t sv, int16_t eh, int16_t ev, const tDashDesc& desc, int16_t width) {
    imgSetLineWidth(width);
    if (desc.count < 1 || desc.count > kMaxDashLengths) return;
    const DashWalk w = StartWalk(sh, sv, eh, ev);
    int32_t p = 0;
    int16_t index = 0;
    while (p < w.total) {
        const int32_t on = desc.lengths[index];
        const int32_t off = desc.count > 1 ? desc.lengths[(index + 1) % desc.count] : 0;
        const int32_t e = std::min(p + on, w.total);
        if (e > p) DrawDash(w, sh, sv, p, e);
        const int32_t next = e + off;
        // A pattern of empty or negative lengths would never reach the end.
        if (next <= p) return;
        p = next;
        index = static_cast<int16_t>((index + 2) % desc.count);
    }
}

void DrawLineSegment(int16_t sh, int16_t sv, int16_t eh, int16_t ev, int16_t width, bool dashed) {
    imgSetLineWidth(width);
    if (!dashed) {
        imgMoveTo(sh, sv);
        imgLineTo(eh, ev);
        return;
    }
    const int16_t w = width == 0 ? 1 : width;
    if (imgCurrentPortIsPrinting() && gUseMaxPrinterRes && DashLineInDeviceUnits(sh, sv, eh, ev, w)) return;
    DashLine(sh, sv, eh, ev, DashDescForWidth(w), w);
}

void DrawLineFromPen(int16_t h, int16_t v, int16_t width) {
    if (width <= 0 || !iPort) return;
    QDPoint pen{};
    iPort->GetPenPt(pen);
    DrawLineSegment(pen.h, pen.v, h, v, width, false);
}

void TurnOnHairline(bool) {}
