// Turning every selected symbol into the shape of the palette's current tool
// (686, "Change Shape"). The old shapes are kept in an attribute undo array
// for the command's whole life; a square or a special shape may also change
// a symbol's rectangle, so the command is a bounds command: the lines on the
// changed symbols are rerouted, hand-routed ones included, and a rectangle
// that would leave the drawing refuses the whole change ("Illegal Move").
#pragma once

#include <cstdint>

#include "editor/BoundsCommand.h"
#include "framework/Array.h"

class OMDocument;

class ChangeShapeCommand : public BoundsCommand {
public:
    uint8_t fNewShape = 0;
    VArrayProc fChange = nullptr;
    VArrayProc fRestore = nullptr;
    VArray* fUndo = nullptr;  // owned: one attribute undo entry for each changed symbol

    using BoundsCommand::BoundsCommand;

    // Always true.
    virtual bool IChangeShapeCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    // The new shape from the document's current tool, and the old shape of
    // every selected symbol (palette lines keep theirs and are not recorded).
    virtual void SetBuffers();

    void Free() override;
    void Commit() override;
    void DoIt() override;
    // The shapes first (the new ones, or the recorded ones once done), then
    // the rectangles.
    void UpdateDocument() override;
    // A square or a special shape constrains each changed symbol's rectangle.
    void CalculateNewBounds() override;
};

// Posts a change to the current tool's shape for the drawing's selection.
void DoChangeShapeCommand(OMDocument* document, int16_t drawing);
