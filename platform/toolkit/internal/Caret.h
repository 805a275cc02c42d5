// The application's one caret: its state, the Windows-style calls that
// change it, and its painting over the owner window's backing image. Includes
// Qt: never included from a header the program sees.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class QPainter;

namespace toolkit {

// A new caret for the owner window replaces any other; it starts hidden
// (hide count 1). Sizes and positions are in the owner's content pixels.
void caretCreate(UId owner, int32_t width, int32_t height);
// Removes the caret, whoever made it; false when there is none.
bool caretDestroy();
bool caretSetPos(int32_t x, int32_t y);
// Show lowers the hide count (visible at 0), hide raises it; both only for
// the owner of the caret.
bool caretShow(UId owner);
bool caretHide(UId owner);
uint32_t caretBlinkTime();

// Inverts the caret's box over what the owner's content widget has just
// painted, when inst owns a caret that is visible and in the on phase of its
// blink (always on with steady set).
void paintCaret(QPainter& painter, UId inst, bool steady);

}  // namespace toolkit
