// What the standard flowchart shapes (4 to 15) share: connections anywhere
// on their sides but the diamond's, and the drawing sequence of shadow, fill,
// number, text and frame. Never made itself.
#pragma once

#include "editor/SymbolManager.h"

class ANSISymbolManager : public SymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Lines meet a decision diamond only at the centres of its sides.
    bool CanConnectAnywhere(const OMObjectRec* obj) override;
    void Draw(const OMObjectRec* obj, bool shadowOnly) override;
};
