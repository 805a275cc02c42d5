// Bitmaps as the toolkit stand-in exchanges them with images. Includes Qt:
// never included from a header the program sees.
#pragma once

#include <QImage>

#include "platform/windows/Windows.h"

namespace windows {

// The pixels of a live bitmap as an RGB32 image, and whether it is
// monochrome (1 plane x 1 bit); false for a stale handle. Either out
// pointer may be null.
bool bitmapImage(HBITMAP bitmap, QImage* image, bool* mono);
// The default palette's 20 static colours and the 16 VGA colours.
const QRgb* defaultPaletteColours();
const QRgb* vgaPaletteColours();
// The live pixels of a bitmap, for drawing into it (a memory device
// context); null for a stale handle. A mono bitmap keeps only black and white.
QImage* bitmapPixels(HBITMAP bitmap);
// A new bitmap holding the image: 1 x 1 when mono, else 1 x 32. 0 when it
// cannot be made.
HBITMAP makeBitmap(const QImage& image, bool mono);

}  // namespace windows
