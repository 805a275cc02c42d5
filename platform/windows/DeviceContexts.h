// Device contexts beyond a graf's own: the screen's, memory contexts over
// bitmaps, the pens, brushes and palettes selected into them, and the copies,
// arcs and wedges drawn through them.
//
// A graf's context (UGRAFGETNATIVE) draws through that graf: its mapping, clip
// and surface. A memory context draws on the bitmap selected into it, in its
// pixels. The screen's context (GetDC(0)) takes selections and answers
// questions but shows nothing.
#pragma once

#include "platform/windows/Windows.h"

HDC GetDC(HWND window);  // 0: the screen's context; any other window: 0
int ReleaseDC(HWND window, HDC dc);
// A memory context, with a 1 x 1 monochrome bitmap selected to start.
HDC CreateCompatibleDC(HDC dc);
// Answers the object of that kind selected before, 0 on failure (a stale
// handle, a bitmap into a context that is not a memory context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Answer the colour set before; 0x80000000 for a stale context.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
// R2_COPYPEN or R2_NOT (every pixel drawn inverted); answers the mode before.
int SetROP2(HDC dc, int mode);

// 0 white brush, 4 black brush, 5 hollow brush, 6 white pen, 7 black pen,
// 8 null pen, 15 the default palette; 0 for any other. Stock objects are
// never deleted.
HGDIOBJ GetStockObject(int index);
// PS_SOLID or PS_NULL; width in logical units (0 and 1: one pixel).
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush of the bitmap's top-left 8 x 8 pixels (less for a smaller bitmap):
// a monochrome bitmap paints its 0 bits in the context's text colour and its
// 1 bits in its background colour, tiled from device (0, 0).
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// Copies with SRCCOPY only (any other operation: FALSE), sizes > 0. A
// monochrome source paints 0 bits in the destination's text colour and 1 bits
// in its background colour; shrinking keeps its black pixels.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop);

// The arc of the ellipse inscribed in (left, top, right, bottom), counter-
// clockwise from the ray through (x1, y1) to the ray through (x2, y2), with
// the pen; equal rays the whole ellipse. Pie fills the wedge with the brush
// and frames it (arc and both radii) with the pen.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

// Palettes are accepted and change nothing; SelectPalette answers the one
// selected before (the default palette to start).
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
