// The Windows caret calls: one caret for the application, owned by a window,
// created hidden; a hide count decides whether it shows (visible at 0).
#pragma once

#include "platform/windows/Windows.h"

// Makes the caret of the window (replacing any caret there was), hidden, of
// the size in the window's content pixels; the bitmap must be 0 (a solid
// caret). FALSE for a stale window.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
// Removes the caret whoever made it; FALSE when there is none.
BOOL DestroyCaret();
// Moves the caret in its owner's content coordinates; FALSE without a caret.
BOOL SetCaretPos(int x, int y);
// Lowers (show) or raises (hide) the hide count when hwnd owns the caret;
// FALSE otherwise.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// Milliseconds between the caret's blinks.
UINT GetCaretBlinkTime();
