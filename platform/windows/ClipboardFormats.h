// The Windows clipboard calls the program makes itself: whether a bitmap or a
// device-independent bitmap is on the clipboard, and taking it. They answer
// from the toolkit clipboard: both formats are there whenever an image is.
#pragma once

#include "platform/windows/Windows.h"

constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_PALETTE = 9;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// CF_DIB: a global block with a packed 24-bit DIB (header and bottom-up
// rows); CF_BITMAP: a 32-bit bitmap; anything else 0. The handle belongs to
// the clipboard until its contents next change: the caller never frees it.
uint32_t GetClipboardData(UINT format);
