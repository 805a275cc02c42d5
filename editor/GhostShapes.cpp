#include "editor/GhostShapes.h"

#include <initializer_list>

#include "document/OMObjectRec.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

constexpr UFixed Degrees(int32_t d) { return d * 65536; }

UPoint Pt(int32_t h, int32_t v) { return UPoint{wrap16(h), wrap16(v)}; }
URect Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return URect{wrap16(left), wrap16(top), wrap16(right), wrap16(bottom)};
}

void Polyline(UId graf, std::initializer_list<UPoint> points) {
    UGRAFDRAWMULTILINE(gClient, graf, points.begin(), static_cast<int32_t>(points.size()));
}

void Segment(UId graf, UPoint a, UPoint b) {
    UGRAFMOVETO(gClient, graf, a.x, a.y);
    UGRAFDRAWLINETO(gClient, graf, b.x, b.y, 0);
}

void Arc(UId graf, URect box, int32_t start, int32_t sweep) {
    UGRAFDRAWANGLEARC(gClient, graf, &box, Degrees(start), Degrees(sweep));
}

}  // namespace

void DrawGhostShape(int16_t shape, const QDRect& r, UId graf, TDocRoot* root, int16_t drawing,
                    const OMObjectRec* obj) {
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int32_t H = L + (R - L) / 2, V = T + (B - T) / 2;
    const URect P = Box(L, T, R, B);
    switch (shape) {
        case 3: {
            UPoint a = Pt(L, T), b = Pt(R, B);
            QDPoint first{}, second{};
            if (obj && GetLinePoints(obj, root, drawing, first, second)) {
                const QDRect bounds = LookupSymManager(obj)->GetBoundsRect(obj);
                const int32_t dh = L - bounds.left, dv = T - bounds.top;
                a = Pt(first.h + dh, first.v + dv);
                b = Pt(second.h + dh, second.v + dv);
            }
            Segment(graf, a, b);
            break;
        }
        case 5:
            UGRAFDRAWROUNDRECT(gClient, graf, &P, 25, 25, uverb::Frame);
            break;
        case 6:
            UGRAFDRAWELLIPSE(gClient, graf, &P, uverb::Frame);
            break;
        case 7:
            Polyline(graf, {Pt(L + 10, T), Pt(R, T), Pt(R - 10, B), Pt(L, B), Pt(L + 10, T)});
            break;
        case 8:
            Polyline(graf, {Pt(H, T), Pt(R, V), Pt(H, B), Pt(L, V), Pt(H, T)});
            break;
        case 9:
            Polyline(graf, {Pt(L, B - 10), Pt(L, T), Pt(R, T), Pt(R, B - 10)});
            Arc(graf, Box(L, B - 20, H, B), 180, 180);
            Arc(graf, Box(H, B - 20, R, B), 0, 180);
            break;
        case 10: {
            Polyline(graf, {Pt(R - 19, T), Pt(L + 10, T), Pt(L, V), Pt(L + 10, B), Pt(R - 19, B)});
            const URect end = Box(R - 40, T, R, B);
            UGRAFDRAWPTARC(gClient, graf, &end, Pt(R - 20, B), Pt(R - 20, T));
            break;
        }
        case 11:
            Segment(graf, Pt(L + 20, T), Pt(R - 20, T));
            Segment(graf, Pt(L + 20, B), Pt(R - 20, B));
            Arc(graf, Box(R - 20, T, R, B), 90, 180);
            Arc(graf, Box(L, T, L + 40, B), 90, 180);
            break;
        case 12:
            Polyline(graf, {Pt(L, T), Pt(R, T), Pt(R - 10, B), Pt(L + 10, B), Pt(L, T)});
            break;
        case 13:
            Polyline(graf, {Pt(L + 10, T), Pt(R - 10, T), Pt(R, V), Pt(R - 10, B), Pt(L + 10, B), Pt(L, V),
                            Pt(L + 10, T)});
            break;
        case 14:
            UGRAFDRAWELLIPSE(gClient, graf, &P, uverb::Frame);
            Segment(graf, Pt(H, B), Pt(R, B));
            break;
        case 15:
            Segment(graf, Pt(L, T), Pt(R, T));
            Segment(graf, Pt(L, B), Pt(R, B));
            break;
        default:
            UGRAFDRAWRECT(gClient, graf, &P, uverb::Frame);
            break;
    }
}
