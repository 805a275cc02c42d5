// Graphics device interface: device contexts and device-dependent bitmaps.
#pragma once

#include <cstddef>

#include "platform/toolkit/Types.h"
#include "platform/windows/DeviceContexts.h"
#include "platform/windows/Windows.h"

// Deletes a memory device context (CreateCompatibleDC), or a device context
// made for a graf (UGRAFGETNATIVE), releasing the graf. The device context of
// a window's graf is not deleted this way: FALSE, as for a stale or unknown
// handle. The bitmap selected into a memory context stays its owner's.
BOOL DeleteDC(HDC dc);

// Memory device contexts, selections and copies between contexts are in
// DeviceContexts.h.

// The program's bitmap resource of that id (a picture of resources/bitmaps),
// as a new colour bitmap (1 plane x 32 bits) the caller deletes; by name,
// "#<id>" or a bitmap named by letters and digits ("PB"). 0 when the
// instance is not the running module or there is no such bitmap or its
// picture cannot be read.
HBITMAP LoadBitmap(HINSTANCE instance, int id);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// Bitmaps. Their bits are rows top to bottom in the layout of their planes
// and bits per pixel, each row (of each plane) padded to 2 bytes:
//   1 x 1   MSB the leftmost pixel, 0 black, 1 white
//   4 x 1   each row plane 0 .. plane 3; the 16 VGA colours, plane 0 the
//           lowest bit of the index
//   1 x 8   indices into the default palette (the 20 static colours),
//           indices beyond it black
//   1 x 16  5-5-5 (blue in the low bits), little-endian
//   1 x 24  B, G, R
//   1 x 32  B, G, R, 0
// Any other layout, a width or height <= 0 or beyond 32767, an absurd pixel
// count, or a row longer than a BITMAP can tell (32767 bytes) fails with 0.
// A stale handle fails with 0 (FALSE).

// Null bits: every pixel black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// bmWidthBytes must hold a row of the layout; it is kept as the bitmap's row
// length. bmBits, when not null, holds the starting bits in that layout.
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// Fills at most size bytes of buffer with the object's description (a
// BITMAP for a bitmap) and answers how many it filled.
int GetObject(HGDIOBJ object, int size, void* buffer);
// Copies at most count bytes of the bits and answers how many it copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
// Takes the whole bitmap's bits: fewer than that fails with 0, leaving the
// bitmap as it was. Answers the bytes taken.
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
// Deletes a bitmap; the handle becomes stale. A bitmap selected into a
// memory context, and the stock bitmap, are not deleted: FALSE.
BOOL DeleteObject(HGDIOBJ object);

namespace windows {
// The device context of a graf: one handle for the graf's whole life,
// forgotten when the graf closes, however it closes.
HDC dcOfGraf(UId graf);
// The graf a device context draws through, 0 for a stale handle.
UId grafOfDc(HDC dc);

namespace testing {
// How many device contexts (memory contexts included) and bitmaps are kept.
std::size_t deviceContextCount();
std::size_t bitmapCount();
}  // namespace testing
}  // namespace windows
