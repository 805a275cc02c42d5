// Giving one symbol a rectangle (the resize asked for after its text was
// edited in place): the requested one, or else the symbol's text area. The
// rectangle is kept on the drawing, moving it or growing the drawing.
#pragma once

#include "editor/ResizeCommand.h"

class ResizeOneCommand : public ResizeCommand {
public:
    QDRect fNewRect{};
    QDRect fRequested{};      // the command's own copy, so queued resizes never share one
    bool fHasRequest = false;
    int16_t fObject = 0;

    using ResizeCommand::ResizeCommand;

    // Always undoable; the object list is made when the command is done. The
    // requested rectangle (may be null) is copied.
    virtual bool IResizeOneCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                                   int16_t object, const QDRect* requested);
    void CalculateNewBounds() override;
    void DoIt() override;
};
