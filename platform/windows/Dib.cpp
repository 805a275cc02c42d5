// Device-independent bitmaps: their headers and rows read into images for
// drawing, and bitmaps' pixels written out in their layout.

#include "platform/windows/Dib.h"

#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/toolkit/internal/Raster.h"
#include "platform/windows/internal/DeviceTargets.h"
#include "platform/windows/internal/DibPixels.h"
#include "platform/windows/internal/GdiBitmaps.h"

namespace windows {

DibLayout dibLayout(const void* info, size_t available) {
    DibLayout l;
    if (!info || available < 4) return l;
    DWORD size = 0;
    std::memcpy(&size, info, 4);
    int64_t width = 0, height = 0;
    int planes = 0;
    DWORD compression = 0, used = 0;
    if (size == 12) {
        if (available < 12) return l;
        BITMAPCOREHEADER h;
        std::memcpy(&h, info, sizeof h);
        l.core = true;
        width = h.bcWidth;
        height = h.bcHeight;
        planes = h.bcPlanes;
        l.bitCount = h.bcBitCount;
    } else if (size == 40) {
        if (available < 40) return l;
        BITMAPINFOHEADER h;
        std::memcpy(&h, info, sizeof h);
        width = h.biWidth;
        height = h.biHeight;
        planes = h.biPlanes;
        l.bitCount = h.biBitCount;
        compression = h.biCompression;
        used = h.biClrUsed;
    } else {
        return l;
    }
    if (height < 0) {
        l.topDown = true;
        height = -height;
    }
    const int bc = l.bitCount;
    if (planes != 1 || compression != 0) return l;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return l;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || used > 256) return l;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.colours = used != 0 ? static_cast<int>(used) : bc <= 8 ? 1 << bc : 0;
    l.headerBytes = size + static_cast<size_t>(l.colours) * (l.core ? 3 : 4);
    if (l.headerBytes > available) return l;
    l.stride = static_cast<size_t>((width * bc + 31) / 32 * 4);
    l.imageBytes = l.stride * static_cast<size_t>(height);
    l.ok = true;
    return l;
}

QImage dibImage(const void* info, const DibLayout& l, const uint8_t* bits) {
    if (!l.ok || !bits) return {};
    QImage image(l.width, l.height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    QRgb table[256];
    std::fill(std::begin(table), std::end(table), 0xFF000000u);
    const auto* entries = static_cast<const uint8_t*>(info) + (l.core ? 12 : 40);
    if (l.bitCount <= 8) {
        for (int i = 0; i < std::min(l.colours, 256); ++i) {
            const uint8_t* e = entries + static_cast<size_t>(i) * (l.core ? 3 : 4);
            table[i] = qRgb(e[2], e[1], e[0]);
        }
    }
    for (int y = 0; y < l.height; ++y) {
        const uint8_t* row = bits + l.stride * static_cast<size_t>(l.topDown ? y : l.height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        switch (l.bitCount) {
        case 1:
            for (int x = 0; x < l.width; ++x) out[x] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < l.width; ++x) out[x] = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (int x = 0; x < l.width; ++x) out[x] = table[row[x]];
            break;
        case 16:
            for (int x = 0; x < l.width; ++x) {
                const int p = row[2 * x] | row[2 * x + 1] << 8;
                auto five = [](int v) { return (v << 3) | (v >> 2); };
                out[x] = qRgb(five(p >> 10 & 31), five(p >> 5 & 31), five(p & 31));
            }
            break;
        case 24:
            for (int x = 0; x < l.width; ++x) out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        default:
            for (int x = 0; x < l.width; ++x) out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            break;
        }
    }
    return image;
}

}  // namespace windows

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (rop != SRCCOPY || usage != DIB_RGB_COLORS || !bits || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return 0;
    const windows::DibLayout l = windows::dibLayout(info);
    windows::Target t;
    if (!l.ok || !windows::targetOf(dc, &t)) return 0;
    const QImage image = windows::dibImage(info, l, static_cast<const uint8_t*>(bits));
    if (image.isNull()) return 0;
    // The source rectangle in the image's top-down rows.
    const int64_t top = l.topDown ? int64_t(sy) : int64_t(l.height) - sy - sourceHeight;
    if (top < INT32_MIN / 2 || top > INT32_MAX / 2 || sx < INT32_MIN / 2 || sx > INT32_MAX / 2) return 0;
    const QRect from(sx, static_cast<int>(top), sourceWidth, sourceHeight);
    const QRect to = windows::toDevice(t, x, y, x + width, y + height);
    windows::placeImage(t, to, image, from, false, 0, 0);
    return std::clamp(int((from & image.rect()).height()), 0, sourceHeight);
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    QImage image;
    bool mono = false;
    if (!info || info->bmiHeader.biSize != 40 || !windows::bitmapImage(bitmap, &image, &mono)) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    int bc = h.biBitCount;
    if (bc == 0) bc = mono ? 1 : 32;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return 0;
    const bool topDown = h.biHeight < 0;
    const int w = image.width(), ht = image.height();
    const size_t stride = static_cast<size_t>((int64_t(w) * bc + 31) / 32 * 4);
    h.biWidth = w;
    h.biHeight = topDown ? -ht : ht;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bc);
    h.biCompression = 0;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(ht));
    // The colour table.
    const int colours = bc <= 8 ? 1 << bc : 0;
    QRgb table[256];
    for (int i = 0; i < colours; ++i) {
        if (bc == 1) {
            table[i] = i ? 0xFFFFFFFFu : 0xFF000000u;
        } else if (bc == 4) {
            table[i] = windows::vgaPaletteColours()[i];
        } else {
            table[i] = i < 20 ? windows::defaultPaletteColours()[i] : 0xFF000000u;
        }
        RGBQUAD q{static_cast<BYTE>(qBlue(table[i])), static_cast<BYTE>(qGreen(table[i])),
                  static_cast<BYTE>(qRed(table[i])), 0};
        std::memcpy(reinterpret_cast<uint8_t*>(info) + 40 + 4 * i, &q, 4);
    }
    if (!bits) return ht;
    const int usable = bc == 4 ? 16 : bc == 8 ? 20 : 2;
    auto nearest = [&](QRgb c) {
        if (bc == 1) return toolkit::raster::isLight(c) ? 1 : 0;
        int best = 0;
        int64_t bestD = INT64_MAX;
        for (int i = 0; i < usable; ++i) {
            const int64_t dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]), db = qBlue(c) - qBlue(table[i]);
            const int64_t d = dr * dr + dg * dg + db * db;
            if (d < bestD) bestD = d, best = i;
        }
        return best;
    };
    auto* out = static_cast<uint8_t*>(bits);
    int written = 0;
    for (int64_t i = start; i < int64_t(start) + lines && i < ht; ++i, ++written) {
        const int y = topDown ? int(i) : ht - 1 - int(i);
        uint8_t* row = out + stride * static_cast<size_t>(i - start);
        std::memset(row, 0, stride);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb v = in[x];
            switch (bc) {
            case 1: row[x >> 3] |= uint8_t(nearest(v) << (7 - (x & 7))); break;
            case 4: row[x >> 1] |= uint8_t(nearest(v) << ((x & 1) ? 0 : 4)); break;
            case 8: row[x] = uint8_t(nearest(v)); break;
            case 16: {
                const int p = (qRed(v) >> 3) << 10 | (qGreen(v) >> 3) << 5 | qBlue(v) >> 3;
                row[2 * x] = uint8_t(p);
                row[2 * x + 1] = uint8_t(p >> 8);
                break;
            }
            case 24:
                row[3 * x] = uint8_t(qBlue(v)), row[3 * x + 1] = uint8_t(qGreen(v)), row[3 * x + 2] = uint8_t(qRed(v));
                break;
            default:
                row[4 * x] = uint8_t(qBlue(v)), row[4 * x + 1] = uint8_t(qGreen(v)), row[4 * x + 2] = uint8_t(qRed(v));
                break;
            }
        }
    }
    return written;
}
