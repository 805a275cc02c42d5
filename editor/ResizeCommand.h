// Resizing the symbol the sizer tracked (806) and, in proportion, the other
// selected symbols; text and special symbols and palette lines keep their
// size. A result off the drawing is refused and changes nothing.
#pragma once

#include "editor/BoundsCommand.h"
#include "editor/tyResizeStruct.h"

class ResizeCommand : public BoundsCommand {
public:
    tyResizeStruct fResize{};

    using BoundsCommand::BoundsCommand;

    virtual bool IResizeCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                                const tyResizeStruct& resize);
    void CalculateNewBounds() override;
    void DoIt() override;
};

// False for text (2) and the special shapes 101 to 124.
bool ShapeShouldBeResized(int16_t shape);
// A rectangle grown, from its top-left corner, to the shape's smallest size.
void KeepMinimumSize(int16_t shape, QDRect& r);
