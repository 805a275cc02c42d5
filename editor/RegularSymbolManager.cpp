#include "editor/RegularSymbolManager.h"

#include "document/OMObjectRec.h"
#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

bool IsFlat(int32_t extent) { return extent >= -1 && extent <= 1; }

}  // namespace

int32_t RegularSymbolManager::GetClassID() const { return 4132; }
const char* RegularSymbolManager::GetClassName() const { return "RegularSymbolManager"; }

UId RegularSymbolManager::GetRgn(const OMObjectRec* obj, UId graf) {
    QDRect r = obj->bounds;
    if (IsFlat(int32_t(r.top) - r.bottom) || IsFlat(int32_t(r.right) - r.left))
        r = QDRect{wrap16(r.top - 2), wrap16(r.left - 2), wrap16(r.bottom + 2), wrap16(r.right + 2)};
    const URect u{r.left, r.top, r.right, r.bottom};
    switch (obj->shape) {
        case 4:
        case 15:
            return UGRAFCREATERECTRGN(gClient, graf, &u);
        case 5:
            if (const UId rounded = UGRAFCREATEROUNDRECTRGN(gClient, graf, &u, 25, 25)) return rounded;
            return UGRAFCREATERECTRGN(gClient, graf, &u);
        case 6:
            return UGRAFCREATEELLIPSERGN(gClient, graf, &u);
        case 14: {
            const UId tape = UGRAFCREATEELLIPSERGN(gClient, graf, &u);
            if (!tape) return 0;
            // The tape's tail runs along the bottom from the centre to the right.
            const int16_t hc = wrap16(r.left + (int32_t(r.right) - r.left) / 2);
            const URect tail{hc, wrap16(r.bottom - 1), r.right, wrap16(r.bottom + 1)};
            const UId tailRgn = UGRAFCREATERECTRGN(gClient, graf, &tail);
            if (!tailRgn) {
                UGRAFRELEASE(gClient, tape);
                return 0;
            }
            UGRAFCOMBINERGN(gClient, tailRgn, tape, tailRgn, 2);
            UGRAFRELEASE(gClient, tape);
            return tailRgn;
        }
        default:
            return SymbolManager::GetRgn(obj, graf);
    }
}

int16_t RegularSymbolManager::GetDistToCenter(const OMObjectRec*, int16_t) { return 0; }

void RegularSymbolManager::GetMinSymbolSize(int16_t shape, QDPoint& out) { SymbolManager::GetMinSymbolSize(shape, out); }

bool RegularSymbolManager::ConstrainSymbolSize(int16_t shape, QDRect& r, const OMObjectRec*) {
    if (shape != 14) return false;
    const int32_t width = int32_t(r.right) - r.left, height = int32_t(r.bottom) - r.top;
    if (width > height) {
        r.bottom = wrap16(r.top + width);
    } else {
        r.right = wrap16(r.left + height);
    }
    return true;
}
