// The Windows user-interface services the program calls directly.
#pragma once

#include <cstddef>

#include "platform/windows/Windows.h"

// A message box on the toolkit's message-box service (same styles, answers,
// script and transcript). The owner is ignored: every box is
// application-modal. Answers 0 for a bad style.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Sounds the system beep (0 the default beep, 0x10 the stop sound; every type
// sounds the same), counts it and writes "beep" with its type to the transcript.
BOOL MessageBeep(UINT type);

// The state of every key now, one byte per virtual key, bit 0x80 set when the
// key is down: Shift (0x10, 0xA0, 0xA1), Ctrl (0x11, 0xA2, 0xA3), Alt (0x12,
// 0xA4, 0xA5) and the left, right and middle mouse buttons (0x01, 0x02,
// 0x04). Every other entry is 0. Answers TRUE; FALSE for a null array.
BOOL GetKeyboardState(BYTE* state);

// The window procedure of a window or the application's main window (index
// GWL_WNDPROC; every other index answers 0). A window starts with a
// placeholder procedure of ours that answers 0; the procedure installed is
// kept and handed back, never called by the stand-in (no settings-change
// message exists here). A stale window answers 0 and stores nothing.
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The window's frame when restored, in its parent's coordinates, even while
// it is minimised or maximised, and how it is shown now. FALSE for a stale
// window or a null record.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);

// System metrics: 5 and 6 (the border width and height) are 1, 0 and 1 the
// screen's width and height; every other index 0.
int GetSystemMetrics(int index);

namespace windows::testing {
// How many windows have a procedure of their own installed.
std::size_t windowProcedureCount();
}  // namespace windows::testing
