// Made and kept with the others, though no shape is given to it: pictures are
// drawn by the base manager.
#pragma once

#include "editor/SymbolManager.h"

class PICTSymbolManager : public SymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    bool CanHaveText(const OMObjectRec* obj) override;
    bool CanHaveNotecard(const OMObjectRec* obj) override;
    // The length-prefixed "PICT", without a zero after it.
    int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer) override;
};
