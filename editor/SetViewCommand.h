// The view of a chart window (483 100 %, 484 75 %, 485 50 %, 486 reduce to
// fit, 487 200 %): the drawing's zoom and the window's scale. Never undoable
// and never a change of the document.
#pragma once

#include <cstdint>

#include "editor/SetDrawingDefaultsCommand.h"

class SetViewCommand : public SetDrawingDefaultsCommand {
public:
    int32_t fNewZoom = 0, fOldZoom = 0;
    uint8_t fRulers = 0;

    using SetDrawingDefaultsCommand::SetDrawingDefaultsCommand;

    // The zoom of a view command; 100 for any other number.
    static int16_t ZoomFor(int32_t command);

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
    // Rescales the window. The place shown stays in view: a zoom keeps the
    // window's current scroll position rather than the one saved when the
    // drawing was last closed. Text being edited is deactivated around it.
    void DoDefaultsAction() override;
};
