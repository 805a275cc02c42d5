// Device-independent bitmaps: drawing one through a device context and
// reading a bitmap's pixels as one.
//
// Headers of 40 bytes (BITMAPINFOHEADER) and of 12 (BITMAPCOREHEADER, colour
// entries of 3 bytes); no compression; 1, 4, 8, 16 (5-5-5), 24 and 32 bits per
// pixel; rows bottom-up, or top-down for a negative height, each padded to 4
// bytes. Colour tables hold the colours-used count of entries, or 2, 16 or 256
// for 1, 4 or 8 bits when it is 0; an index beyond the table is black. Any
// other header (compression, planes other than 1, a width or height of 0 or
// beyond 32,767, more than 256 colours) fails with 0 and draws nothing.
#pragma once

#include "platform/windows/Windows.h"

// Draws the source rectangle of the DIB (sx, sy counted from the DIB's first
// stored row's side as Windows does: from the bottom for a bottom-up DIB)
// stretched into the destination rectangle, SRCCOPY only. Source pixels
// outside the DIB are not drawn. The bits must hold the whole DIB. Answers the
// rows drawn, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// With bits 0: fills in the header (width, height, planes, a bit count of 0
// made the bitmap's, the image size) and the colour table, answering the
// height. With bits: writes lines rows from start (in stored order) in the
// header's bit count, with the colour table: 1 bit black and white, 4 bits the
// VGA colours, 8 bits the default palette (nearest colours), else direct.
// Answers the rows written, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
