#include "editor/ComplexSymbolManager.h"

#include "document/OMObjectRec.h"
#include "editor/ShapeRegions.h"

int32_t ComplexSymbolManager::GetClassID() const { return 4134; }
const char* ComplexSymbolManager::GetClassName() const { return "ComplexSymbolManager"; }

UId ComplexSymbolManager::GetRgn(const OMObjectRec* obj, UId graf) {
    switch (obj->shape) {
        case 9: return BuildPaperRgn(*obj, graf);
        case 10: return BuildDisplayRgn(obj->bounds, graf);
        case 11: return BuildStorageRgn(*obj, graf);
        default: return 0;
    }
}

int16_t ComplexSymbolManager::GetDistToCenter(const OMObjectRec* obj, int16_t side) {
    if (obj->shape == 9 && side == kSideBottom) return 10;
    if (obj->shape == 11 && side == kSideRight) return 20;
    return 0;
}

bool ComplexSymbolManager::ShouldDrawAfterLines(const OMObjectRec*) { return false; }
