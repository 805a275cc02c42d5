// Helpers that measure windows and keep them inside bounds.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

// The main window's content rectangle in screen coordinates, as of its last
// move or resize; all zero until it is first read.
extern tagRECT gAppRect;
// 1 the palette is anchored to the main window's left side, 2 to its right.
extern uint8_t gPaletteLock;

// Which sides ForceInRect had to move.
namespace forceinrect {
enum : int16_t { Right = 1, Bottom = 2, Left = 4, Top = 8 };
}

// Moves r, keeping its size, until it lies within bounds: first its right
// side back onto the bounds' right, then its bottom onto the bottom, then its
// left onto the left and its top onto the top, so that a rectangle larger than
// the bounds ends with its left and top sides on the bounds. r is written back
// only when it moved; shift (when given) gets the old top-left minus the new,
// (0, 0) when nothing moved. Answers the forceinrect bits of the sides moved.
int16_t ForceInRect(tagRECT* r, const tagRECT* bounds, tagPOINT* shift);

// A frame wider or taller than the main window's content is cut to the
// content's width or height, keeping its left and top, so that a window put
// back at it keeps its whole title bar, buttons and all, within the main
// window. An all-zero frame, and any frame while the main window's content
// cannot be read, is left alone.
void FitFrameInApplication(tagRECT* frame);

// Moves the inner window so that its content is centred on the outer
// window's content (half the difference of their widths and heights), then
// back onto the screen when that took it off. A toolkit failure moves the
// inner window to (0, 0) and is passed on.
bool CenterWindowInWindow(UId outer, UId inner);

// 1 when the window is minimised, 2 when maximised, 0 otherwise; -1 for no
// instance or when its state cannot be read.
int16_t GetWindowState(UId inst);

// The window's normal (restored) frame, in its parent's content
// coordinates, from the window's placement: a maximised or minimised window
// answers where it goes back to. The frame, not the content, since a window is
// placed and sized by its frame. When the placement cannot be read the system
// beeps, the rectangle is the frame now (all zero when even that cannot be
// read) and the answer is false.
bool GetNormWindowRect(UId inst, tagRECT* rect);

// Moves each side of a frame rectangle by the window's difference between
// content and frame (parent coordinates), giving the matching content
// rectangle; rect may be null. False when the window cannot be read.
bool ConvertToWindowContent(UId inst, tagRECT* rect);

// One value kept for a dialog between its set-up and its filter.
void SetUserData(UId inst, intptr_t value);
intptr_t GetUserData(UId inst);

// Copies the bitmap from its pixel (1, 1), its whole width and height, to
// (x, y) of the device context, and deletes the bitmap.
void DoBitmapDraw(HDC dc, HBITMAP bitmap, int16_t x, int16_t y);
// Loads the program's bitmap of that name and draws it so into the graf.
// True.
bool DrawANativeBitMap(UId window, UId graf, const char* name, int16_t x, int16_t y);

// The main window's move and size filter: it records the main window's
// state and normal frame for the settings and keeps the tool palette in its
// place beside it: anchored to its nearer side, hidden while it is iconized,
// kept on the screen when asked (back to its wanted place once there is
// room), and moved with it when asked. While there is no palette every
// message passes at once. Every message passes (1).
int32_t GAPPMOVEORSIZEFILTER(UMsg* msg, intptr_t user);
// The palette's move filter: the palette's new place relative to the main
// window's content, which the user's move makes the wanted one.
int32_t GPALETTEMOVEFILTER(UMsg* msg, intptr_t user);
// Where the palette's content last stood on the screen.
extern tagPOINT gPaletteOnScreen;
