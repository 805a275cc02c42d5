#include "editor/ShapeRegions.h"

#include <initializer_list>

#include "document/OMObjectRec.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

constexpr int32_t kUnite = 2, kSubtract = 4;

UId Rect(UId graf, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const URect r{wrap16(left), wrap16(top), wrap16(right), wrap16(bottom)};
    return UGRAFCREATERECTRGN(gClient, graf, &r);
}

UId Ellipse(UId graf, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const URect r{wrap16(left), wrap16(top), wrap16(right), wrap16(bottom)};
    return UGRAFCREATEELLIPSERGN(gClient, graf, &r);
}

// base op a, then op b; base is the answer, a and b are released. Any part
// missing gives 0 with everything released.
UId Combine(UId base, UId a, int32_t opA, UId b, int32_t opB) {
    const bool made = base && a && (b || opB == 0);
    if (made) {
        UGRAFCOMBINERGN(gClient, base, base, a, opA);
        if (b) UGRAFCOMBINERGN(gClient, base, base, b, opB);
    }
    for (UId part : {a, b})
        if (part) UGRAFRELEASE(gClient, part);
    if (!made && base) UGRAFRELEASE(gClient, base);
    return made ? base : 0;
}

int32_t HCentre(const QDRect& r) { return r.left + (int32_t(r.right) - r.left) / 2; }
int32_t VCentre(const QDRect& r) { return r.top + (int32_t(r.bottom) - r.top) / 2; }

}  // namespace

UId BuildPaperRgn(const OMObjectRec& obj, UId graf) {
    const QDRect& r = obj.bounds;
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom, hc = HCentre(r);
    return Combine(Rect(graf, L, T, R, B - 9), Ellipse(graf, L, B - 20, hc, B), kUnite,
                   Ellipse(graf, hc, B - 20, R, B), kSubtract);
}

UId BuildStorageRgn(const OMObjectRec& obj, UId graf) {
    const QDRect& r = obj.bounds;
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    return Combine(Rect(graf, L + 20, T, R, B), Ellipse(graf, L, T, L + 40, B), kUnite,
                   Ellipse(graf, R - 20, T, R + 20, B), kSubtract);
}

void DisplayOutlinePoints(const QDRect& r, UPoint points[5]) {
    const int16_t L = r.left, T = r.top, R = r.right, B = r.bottom, vc = wrap16(VCentre(r));
    points[0] = {wrap16(R - 19), T};
    points[1] = {wrap16(L + 10), T};
    points[2] = {L, vc};
    points[3] = {wrap16(L + 10), B};
    points[4] = {wrap16(R - 19), B};
}

UId BuildDisplayRgn(const QDRect& r, UId graf) {
    UPoint points[5];
    DisplayOutlinePoints(r, points);
    const UId pointed = UGRAFCREATEPOLYRGN(gClient, graf, points, 5, 2, 0);
    return Combine(pointed, Ellipse(graf, int32_t(r.right) - 40, r.top, r.right, r.bottom), kUnite, 0, 0);
}
