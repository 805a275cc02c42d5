// The tool palette as the documents see it: the current cell (the tool in
// use, 0 the arrow) and showing another cell as current. Cell i is the tool
// of command 1001 + i.
//
// The floating window itself comes with the palette's own part of the shell;
// until then NewDrawPalette makes none.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kFirstToolCommand = 1001;
inline constexpr int16_t kPaletteCells = 16;

// The palette's instance; 0 while there is none.
extern UId gPaletteID;
// The current cell.
extern int16_t gLastSymbolHit;

// Makes the palette inside the main window; answers its instance, 0 when
// there is none.
UId NewDrawPalette();
// Shows the cell as current, inverting the old and the new cell when the
// palette can be drawn on, and sends the palette's action for the cell to the
// main window when asked. Nothing when the cell is current already.
void PaletteSetCurrent(UId palette, int16_t cell, bool send);
// Inverts a cell's area; cells outside 0 to 15 are ignored.
void PaletteInvertSymbol(UId graf, int16_t cell);
