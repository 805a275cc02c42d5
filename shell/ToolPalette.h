// The tool palette: a narrow floating window beside the main window with
// sixteen tool cells in one column, the current one shown inverted. A click
// on a cell sends the menu action 1001 + cell to the application, which the
// front document takes like any command; the document in turn shows a tool
// it chose itself with PaletteSetCurrent. The modifier keys held at the last
// click are kept for the chart window.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

inline constexpr int32_t kFirstToolCommand = 1001;
inline constexpr int16_t kPaletteCells = 16;
// A cell is 19 rows high; the palette's content is 30 wide, 16 cells high.
inline constexpr int16_t kPaletteCellHeight = 19;
inline constexpr int16_t kPaletteWidth = 30;
inline constexpr int16_t kPaletteHeight = kPaletteCellHeight * kPaletteCells;

// The palette's instance; 0 while there is none.
extern UId gPaletteID;
// The current cell.
extern int16_t gLastSymbolHit;
// Shift, respectively Alt, was held at the last accepted click.
extern bool gLastClickShifted;
extern bool gLastClickOptioned;

// Makes the palette, a floating window of the main window at the place kept
// relative to the main window's content, shown unless the main window is
// iconized; the arrow becomes current. Answers its instance, 0 when it
// could not be made.
UId NewDrawPalette();
// Puts the palette's content at its place relative to the main window's
// content as that now stands.
void PlacePalette(UId palette);
// The palette's exported filter.
int32_t PALETTECALLBACK(UMsg* msg, intptr_t user);
int32_t PaletteFilter(UMsg* msg);
// Draws the face, then inverts the current cell. True.
bool PaletteDraw(UId palette, UId graf);
// Shows the cell at the point (content coordinates) as current and sends
// its action to the main window.
void PaletteHandleClick(UId palette, tagPOINT point);
// Shows the cell as current, inverting the old and the new cell when the
// palette can be drawn on, and sends the palette's action for the cell to the
// main window when asked. Nothing when the cell is current already.
void PaletteSetCurrent(UId palette, int16_t cell, bool send);
// Show another cell as current without sending anything; DragSelectTool
// takes a cell outside 0 to 15 for the current one.
void SelectTool(int16_t cell);
void DragSelectTool(int16_t cell);
// Inverts a cell's area; cells outside 0 to 15 are ignored.
void PaletteInvertSymbol(UId graf, int16_t cell);
// The cell under a point of the palette's content, -1 for none.
int16_t PaletteCellAt(tagPOINT point);
// Whether Shift, respectively Alt, was held at the last accepted click;
// clear resets the flag after it is read.
bool WasLastPaletteClickShifted(bool clear);
bool WasLastPaletteClickOptioned(bool clear);
// Whether a mouse message of the button (1 left, 2 right, 3 middle) in the
// phase (1 press, 2 release, 3 drag) is to be ignored.
bool PaletteIgnoreMouse(int16_t button, int16_t phase);
// The graf has more than 3 bits per pixel.
bool Has4BitColor(UId graf);
// Copies the bitmap from its pixel (1, 1) to (x, y) of the device context,
// its whole width and height, and deletes it.
void DrawBitmap(HDC dc, HBITMAP bitmap, int16_t x, int16_t y);
// Registers the palette's exported procedures.
void RegisterPaletteProcs();
