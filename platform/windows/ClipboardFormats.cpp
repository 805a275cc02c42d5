// The Windows clipboard calls on the toolkit clipboard. Handles given out are
// kept here and freed when the clipboard's contents change, as Windows
// frees what it owns.

#include "platform/windows/ClipboardFormats.h"

#include <QImage>
#include <cstring>

#include "platform/toolkit/internal/ClipboardData.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/internal/GdiBitmaps.h"

namespace {

struct Given {
    uint64_t generation = ~uint64_t(0);
    HGLOBAL dib = 0;
    HBITMAP bitmap = 0;
};

Given& given() {
    static auto* g = new Given;
    return *g;
}

// Forgets the handles of contents that have gone.
void Refresh() {
    Given& g = given();
    const uint64_t now = toolkit::clipboardGeneration();
    if (g.generation == now) return;
    if (g.dib) GlobalFree(g.dib);
    if (g.bitmap) DeleteObject(g.bitmap);
    g.dib = 0, g.bitmap = 0;
    g.generation = now;
}

HGLOBAL PackedDib(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return 0;
    const uint64_t stride = (uint64_t(image.width()) * 3 + 3) & ~uint64_t(3);
    const uint64_t bits = stride * uint64_t(image.height());
    if (bits + sizeof(BITMAPINFOHEADER) > UINT32_MAX) return 0;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, uint32_t(sizeof(BITMAPINFOHEADER) + bits));
    auto* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return 0;
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = image.width();
    h.biHeight = image.height();
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = uint32_t(bits);
    std::memcpy(p, &h, sizeof h);
    uint8_t* rows = p + sizeof h;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() - 1 - y));
        uint8_t* out = rows + uint64_t(y) * stride;
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = uint8_t(qBlue(line[x]));
            out[3 * x + 1] = uint8_t(qGreen(line[x]));
            out[3 * x + 2] = uint8_t(qRed(line[x]));
        }
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace

BOOL OpenClipboard(HWND) { return TRUE; }
BOOL CloseClipboard() { return TRUE; }

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_DIB && format != CF_BITMAP) return FALSE;
    Refresh();
    return toolkit::clipboardImage(nullptr) ? TRUE : FALSE;
}

uint32_t GetClipboardData(UINT format) {
    if (format != CF_DIB && format != CF_BITMAP) return 0;
    Refresh();
    Given& g = given();
    if (format == CF_DIB && g.dib) return g.dib;
    if (format == CF_BITMAP && g.bitmap) return g.bitmap;
    QImage image;
    if (!toolkit::clipboardImage(&image)) return 0;
    if (format == CF_DIB) return g.dib = PackedDib(image);
    return g.bitmap = windows::makeBitmap(image.convertToFormat(QImage::Format_RGB32), false);
}
