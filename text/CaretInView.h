// Keeping the caret in view: after a key or a drag step in a text world, the
// window that shows it scrolls so that the changed line, and the caret or the
// moving end of the selection, stay visible with a margin.
//
// Rectangles are the world's: canvas units when the window has a canvas (the
// chart window), its content's units otherwise. The window's content
// rectangle is taken in the same units.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class VWindow;

// The margin kept around the changed line, in each direction at most a
// quarter of the window.
inline constexpr int16_t kCaretViewMargin = 16;

// The selection: start in the low 16 bits, end in the high 16 bits.
uint32_t GetTWSelection(UId tw, UId graf);
// The index of the line holding the position; rect gets that line's
// rectangle.
int32_t GetLineRectFromChar(UId tw, UId graf, int32_t position, tagRECT* rect);
// The position's location (x low, y high 16 bits); rect gets a thin box at
// it: its line's height, a quarter of that wide.
uint32_t GetCharLocationInRect(UId tw, UId graf, int32_t position, tagRECT* rect);

// Whether the rectangle lies wholly inside the window's content; an all-zero
// rectangle counts as inside.
bool WindowIsAtRect(VWindow* window, const tagRECT& rect);
bool WindowIsAtPt(VWindow* window, tagPOINT point);

// Scrolls the window so that target lies inside its content less the margin;
// when target is larger than that area, so that fallback does. Answers the
// offset scrolled by, (0, 0) when nothing scrolled. Scrolling stays within 0
// and the window's scroll maximum.
tagPOINT ScrollWindowToRect(VWindow* window, const tagRECT& target, const tagRECT& fallback, int16_t margin);
tagPOINT ScrollWindowToPt(VWindow* window, tagPOINT point, int16_t margin);

// After a change to the world: scrolls when the line of the caret (or of the
// end of the selection that moved since previous, the selection before the
// change; 0 when unknown) has left the window.
void ScrollWindowIfNeeded(VWindow* window, UId tw, UId graf, uint32_t previous);
