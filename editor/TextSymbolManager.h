// Free caption text (2): text without a frame, which may be bound to a
// connecting line as its caption.
#pragma once

#include "editor/SymbolManager.h"

class TextSymbolManager : public SymbolManager {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    bool CanHaveLowerLevel(const OMObjectRec* obj) override;
    // Lines may end on a caption only while it is bound to no line.
    bool CanConnectTo(const OMObjectRec* obj) override;
    bool CanHaveNotecard(const OMObjectRec* obj) override;
    // The length-prefixed "TEXT", without a zero after it.
    int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer) override;
    // The text, and around the caption being edited a dotted frame.
    void Draw(const OMObjectRec* obj, bool shadowOnly) override;
};
