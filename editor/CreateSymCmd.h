// Creating one symbol of a shape in a rectangle (command 807 from a tool
// click or drag, 347 when pasted text becomes a text symbol). A creation
// cannot be undone; performing it still commits the document's previous
// command.
#pragma once

#include <cstdint>

#include "editor/SymbolCommand.h"
#include "imaging/QDTypes.h"

class CreateSymCmd : public SymbolCommand {
public:
    int16_t fShape = 0;
    uint8_t fLine = 0;       // a line shape: the rectangle holds its two end points
    QDRect fRect{};          // start as top, left, end as bottom, right for a line
    uint8_t fOpenText = 0;
    int16_t fCreated = 0;    // the object made

    void ICreateSymCmd(int32_t number, OMDocument* document, int16_t drawing, int16_t shape, const QDRect& r,
                       uint8_t openText);
    // The new object: constrained by its shape and, unless a line, moved
    // inside the drawing. A rectangle wholly off the drawing fails with
    // error 2.
    virtual int16_t Create1Symbol(const QDRect& r);
    // A new symbol that can have text is opened for editing in its chart
    // window, unless it was made for pasted text.
    void DoIt() override;
    void OpenTextOfNewSymbol();
};
