#include "editor/PolygonalSymbolManager.h"

#include "document/OMObjectRec.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

int16_t PolygonalShapePoints(int16_t shape, const QDRect& r, UPoint points[6]) {
    const int16_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int16_t hc = wrap16((int32_t(L) + R) / 2), vc = wrap16((int32_t(T) + B) / 2);
    const int16_t l10 = wrap16(L + 10), r10 = wrap16(R - 10);
    switch (shape) {
        case 7:
            points[0] = {l10, T}, points[1] = {R, T}, points[2] = {r10, B}, points[3] = {L, B}, points[4] = {l10, T};
            return 5;
        case 8:
            points[0] = {hc, T}, points[1] = {R, vc}, points[2] = {hc, B}, points[3] = {L, vc};
            return 4;
        case 12:
            points[0] = {L, T}, points[1] = {R, T}, points[2] = {r10, B}, points[3] = {l10, B};
            return 4;
        case 13:
            points[0] = {l10, T}, points[1] = {r10, T}, points[2] = {R, vc};
            points[3] = {r10, B}, points[4] = {l10, B}, points[5] = {L, vc};
            return 6;
        default:
            return 0;
    }
}

int32_t PolygonalSymbolManager::GetClassID() const { return 4133; }
const char* PolygonalSymbolManager::GetClassName() const { return "PolygonalSymbolManager"; }

UId PolygonalSymbolManager::GetRgn(const OMObjectRec* obj, UId graf) {
    UPoint points[6];
    const int16_t count = PolygonalShapePoints(obj->shape, obj->bounds, points);
    if (count == 0) return SymbolManager::GetRgn(obj, graf);
    return UGRAFCREATEPOLYRGN(gClient, graf, points, count, 0, 0);
}

int16_t PolygonalSymbolManager::GetDistToCenter(const OMObjectRec* obj, int16_t side) {
    const bool slanted = obj->shape == 7 || obj->shape == 12;
    return slanted && (side == kSideLeft || side == kSideRight) ? 5 : 0;
}
