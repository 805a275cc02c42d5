// The Set Standard Size dialog: the size new symbols take, drawn at full
// scale as a rectangle with three handles (bottom edge, right edge, corner)
// that the user drags, and a text with the size in the document's unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/StdSizeCommand.h"
#include "platform/toolkit/Types.h"

inline constexpr int32_t kStdSizeLayout = 1005;
inline constexpr int32_t kStdSizeCancel = 101;
inline constexpr int32_t kStdSizeOK = 102;
inline constexpr int32_t kStdSizeText = 104;
inline constexpr int32_t kStdSizeDrawing = 105;

// The handles' codes.
namespace stdsizehandle {
enum : int32_t { None = 0, Bottom = 128, Corner = 256, Right = 512 };
}

// The dialog's window while it runs; 0 otherwise.
extern UId gStdSizeWindow;

// The handle of a rectangle of w by h under the point: each handle reaches
// from 4 before its centre to 4 after it (exclusive) on both axes, tried in
// the order bottom edge, right edge, corner.
int32_t StdSizeHandleAt(int16_t w, int16_t h, int16_t x, int16_t y);
// The live size in the record's unit, two decimals, and the unit's word:
// "72.00 X 36.00 pixels".
void StdSizeText(const stdSizeStruct& record, char* out, size_t size);
// Writes that text into the running dialog.
void ShowStdSizeText(const stdSizeStruct& record);

// Runs the dialog on the record over the parent window; true when it ended
// with OK, the size then being the record's live size. False also when the
// dialog cannot be made.
bool DoStdSize(UId parent, stdSizeStruct& record);

// The dialog window's filter: Escape and the two buttons.
int32_t MACSTDSIZECALLBACK(UMsg* msg, intptr_t user);
// The drawing control's filter: the rectangle and the press on a handle.
int32_t STDSIZEVOIDFILTER(UMsg* msg, intptr_t user);
