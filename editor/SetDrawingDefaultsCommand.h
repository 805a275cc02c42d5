// The settings commands that change one drawing rather than the document's
// settings: they read the settings but never store them back.
#pragma once

#include <cstdint>

#include "editor/SetDefaultsCommand.h"

struct OMDwgRec;

class SetDrawingDefaultsCommand : public SetDefaultsCommand {
public:
    int16_t fDrawing = 0;

    explicit SetDrawingDefaultsCommand(int16_t drawing) : fDrawing(drawing) {}

    // The drawing's record through the document root; null without one.
    virtual OMDwgRec* GetDrawingPtr();
    // Expects a document.
    void IBuffers() override;
    // SetDefaults on a copy of the settings, then DoDefaultsAction; the copy
    // is not stored back.
    void UpdateDocument() override;
};
