// The Windows caret calls, on the toolkit's caret.

#include "platform/windows/Caret.h"

#include "platform/toolkit/internal/Caret.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/WindowParts.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (bitmap != 0 || !toolkit::framePart(toolkit::findInstance(hwnd))) return FALSE;
    toolkit::caretCreate(hwnd, width, height);
    return TRUE;
}

BOOL DestroyCaret() { return toolkit::caretDestroy() ? TRUE : FALSE; }

BOOL SetCaretPos(int x, int y) { return toolkit::caretSetPos(x, y) ? TRUE : FALSE; }

BOOL ShowCaret(HWND hwnd) { return toolkit::caretShow(hwnd) ? TRUE : FALSE; }

BOOL HideCaret(HWND hwnd) { return toolkit::caretHide(hwnd) ? TRUE : FALSE; }

UINT GetCaretBlinkTime() { return static_cast<UINT>(toolkit::caretBlinkTime()); }
