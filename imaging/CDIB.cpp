// Device-independent bitmaps and the Macintosh pictures made of them.

#include "imaging/CDIB.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/ByteSwap.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "imaging/PackBits.h"
#include "platform/windows/DeviceContexts.h"
#include "platform/windows/Dib.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"

namespace {

DWORD SizeField(const void* header) {
    DWORD size = 0;
    std::memcpy(&size, header, 4);
    return size;
}

int32_t ColoursForBits(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// What a header says, checked: width, height (> 0), bit count, top-down, the
// colour entries and the bytes of header, table and rows.
struct Layout {
    bool ok = false;
    int32_t width = 0, height = 0, bits = 0, colours = 0;
    bool topDown = false, core = false;
    uint64_t headerBytes = 0, stride = 0, rowsBytes = 0;
};

Layout LayoutOf(const uint8_t* p, uint64_t available) {
    Layout l;
    if (available < 12) return l;
    const DWORD size = SizeField(p);
    int64_t w = 0, h = 0;
    int planes = 0;
    DWORD compression = 0;
    if (size == 12) {
        BITMAPCOREHEADER c;
        std::memcpy(&c, p, 12);
        l.core = true;
        w = c.bcWidth, h = c.bcHeight, planes = c.bcPlanes, l.bits = c.bcBitCount;
    } else if (size == 40 && available >= 40) {
        BITMAPINFOHEADER i;
        std::memcpy(&i, p, 40);
        w = i.biWidth, h = i.biHeight, planes = i.biPlanes, l.bits = i.biBitCount, compression = i.biCompression;
    } else {
        return l;
    }
    if (h < 0) l.topDown = true, h = -h;
    const int b = l.bits;
    if (planes != 1 || compression != 0 || w <= 0 || h <= 0 || w > 32767 || h > 32767) return l;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return l;
    l.width = int32_t(w), l.height = int32_t(h);
    l.colours = DibNumColors(p);
    if (l.colours > 256) return l;
    l.headerBytes = size + uint64_t(PaletteSize(p));
    l.stride = uint64_t((w * b + 31) / 32 * 4);
    l.rowsBytes = l.stride * uint64_t(h);
    l.ok = l.headerBytes <= available;
    return l;
}

void Put16(uint8_t*& p, int16_t v) {
    const int16_t be = ByteSwapINT16(v);
    std::memcpy(p, &be, 2);
    p += 2;
}
void Put32(uint8_t*& p, int32_t v) {
    const int32_t be = ByteSwapINT32(v);
    std::memcpy(p, &be, 4);
    p += 4;
}

// A colour of the 6 x 6 x 6 cube: the index of the nearest.
uint8_t CubeIndex(uint8_t r, uint8_t g, uint8_t b) {
    auto level = [](uint8_t v) { return (v * 5 + 127) / 255; };
    return static_cast<uint8_t>(level(r) * 36 + level(g) * 6 + level(b));
}

}  // namespace

int32_t DibNumColors(const void* header) {
    const auto* p = static_cast<const uint8_t*>(header);
    if (SizeField(p) == 12) {
        WORD bits = 0;
        std::memcpy(&bits, p + 10, 2);
        return ColoursForBits(bits);
    }
    BITMAPINFOHEADER i;
    std::memcpy(&i, p, 40);
    if (i.biClrUsed != 0) return static_cast<int32_t>(std::min<DWORD>(i.biClrUsed, 0x7FFFFFFF));
    return ColoursForBits(i.biBitCount);
}

int32_t PaletteSize(const void* header) {
    const int32_t n = DibNumColors(header);
    return SizeField(header) == 12 ? n * 3 : int32_t(std::min<int64_t>(int64_t(n) * 4, INT32_MAX));
}

void CDIB::Free() {
    if (fHeader) {
        VMemUnlock(fHeader);
        VMemFreeHandle(fHeader);
    }
    if (fBits) {
        VMemUnlock(fBits);
        VMemFreeHandle(fBits);
    }
    fHeader = fBits = nullptr;
    fHeaderPtr = fBitsPtr = nullptr;
    VObject::Free();
}

int16_t CDIB::GetWidth() const {
    if (!fHeaderPtr) return 0;
    return static_cast<int16_t>(GetBitmapInfoPtr()->bmiHeader.biWidth);
}

int16_t CDIB::GetHeight() const {
    if (!fHeaderPtr) return 0;
    return static_cast<int16_t>(GetBitmapInfoPtr()->bmiHeader.biHeight);
}

int32_t CDIB::GetNumClrEntries(const void* header) const {
    FailNIL(header);
    return DibNumColors(header);
}

int16_t CDIB::CreateFromDIBHandle(HGLOBAL dib) {
    if (!dib) return 0;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!p) return 0;
    const uint64_t size = GlobalSize(dib);
    int16_t result = 0;
    VMemDesc* header = nullptr;
    VMemDesc* bits = nullptr;
    ProtectAndPass(
        [&] {
            const Layout l = LayoutOf(p, size);
            // The rows follow the table; the block may be larger than they
            // need (global blocks are rounded up), never smaller.
            if (l.ok && l.headerBytes + l.rowsBytes <= size) {
                const uint32_t tableBytes = uint32_t(l.colours) * 4;
                header = VMemAllocHandle(40 + tableBytes);
                FailNIL(header);
                auto* h = static_cast<uint8_t*>(VMemLock(header));
                FailNIL(h);
                BITMAPINFOHEADER bi{};
                if (l.core) {
                    bi.biSize = 40;
                    bi.biWidth = l.width;
                    bi.biHeight = l.height;
                    bi.biPlanes = 1;
                    bi.biBitCount = WORD(l.bits);
                    for (int i = 0; i < l.colours; ++i) {
                        const uint8_t* t = p + 12 + 3 * i;
                        const RGBQUAD q{t[0], t[1], t[2], 0};
                        std::memcpy(h + 40 + 4 * i, &q, 4);
                    }
                } else {
                    std::memcpy(&bi, p, 40);
                    std::memcpy(h + 40, p + 40, tableBytes);
                }
                bi.biClrUsed = DWORD(l.colours);
                std::memcpy(h, &bi, 40);
                bits = VMemAllocHandle(uint32_t(l.rowsBytes));
                FailNIL(bits);
                auto* b = static_cast<uint8_t*>(VMemLock(bits));
                FailNIL(b);
                std::memcpy(b, p + l.headerBytes, size_t(l.rowsBytes));
                // Replace what was held before.
                if (fHeader) VMemUnlock(fHeader), VMemFreeHandle(fHeader);
                if (fBits) VMemUnlock(fBits), VMemFreeHandle(fBits);
                fHeader = header, fHeaderPtr = h;
                fBits = bits, fBitsPtr = b;
                header = bits = nullptr;
                result = 1;
            }
            GlobalUnlock(dib);
        },
        [&] {
            if (header) VMemFreeHandle(header);
            if (bits) VMemFreeHandle(bits);
            GlobalUnlock(dib);
        });
    return result;
}

int16_t CDIB::CreateFromDDBHandle(HBITMAP bitmap, HPALETTE palette) {
    const HGLOBAL dib = DibFromBitmap(bitmap, 0, 0, palette);
    if (!dib) return 0;
    int16_t result = 0;
    ProtectAndPass([&] { result = CreateFromDIBHandle(dib); }, [&] { GlobalFree(dib); });
    GlobalFree(dib);
    return result;
}

VMemDesc* CDIB::GetPixMap(QDRect* frame) {
    FailNIL(fHeaderPtr);
    FailNIL(fBitsPtr);
    const Layout l = LayoutOf(fHeaderPtr, 40 + uint64_t(DibNumColors(fHeaderPtr)) * 4);
    if (!l.ok) FailNIL(nullptr);
    const int32_t w = l.width, h = l.height;
    if (frame) *frame = QDRect{0, 0, int16_t(h), int16_t(w)};
    // Deeper rows become indices into the colour cube.
    const bool cube = l.bits > 8;
    const int32_t bits = cube ? 8 : l.bits;
    const uint32_t r = cube ? uint32_t((int64_t(w) * 8 + 31) / 32 * 4) : uint32_t(l.stride);
    if (r >= 0x4000) FailNIL(nullptr);  // more than a picture's row can say
    const int32_t c = cube ? 216 : l.colours;
    const bool packed = r >= 8;
    const uint32_t countBytes = !packed ? 0 : r > 250 ? 2 : 1;

    // The packed rows, top row first: room for every row incompressible.
    std::vector<uint8_t> scratch(size_t(h) * (countBytes + r + (r + 126) / 127));
    std::vector<uint8_t> row(r, 0);
    uint64_t p = 0;
    for (int32_t y = 0; y < h; ++y) {
        const int32_t stored = l.topDown ? y : h - 1 - y;
        const uint8_t* in = fBitsPtr + l.stride * uint64_t(stored);
        if (cube) {
            std::fill(row.begin(), row.end(), 0);
            const int step = l.bits / 8;
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* px = in + size_t(x) * size_t(step);
                uint8_t rr, gg, bb;
                if (l.bits == 16) {
                    const int v = px[0] | px[1] << 8;
                    auto five = [](int t) { return uint8_t((t << 3) | (t >> 2)); };
                    rr = five(v >> 10 & 31), gg = five(v >> 5 & 31), bb = five(v & 31);
                } else {
                    bb = px[0], gg = px[1], rr = px[2];
                }
                row[size_t(x)] = CubeIndex(rr, gg, bb);
            }
            in = row.data();
        }
        uint8_t* out = scratch.data() + p;
        if (!packed) {
            std::memcpy(out, in, r);
            p += r;
            continue;
        }
        uint32_t n = 0;
        for (uint32_t at = 0; at < r; at += 127)
            n += uint32_t(PackLine(in + at, int32_t(std::min<uint32_t>(127, r - at)), out + countBytes + n));
        if (countBytes == 2) {
            out[0] = uint8_t(n >> 8), out[1] = uint8_t(n);
        } else {
            out[0] = uint8_t(n);
        }
        p += countBytes + n;
    }

    const uint64_t total = 128 + 8 * uint64_t(c) + p + 4;
    if (total > UINT32_MAX) FailNIL(nullptr);
    VMemDesc* picture = VMemAllocHandle(uint32_t(total));
    FailNIL(picture);
    ProtectAndPass(
        [&] {
            auto* start = static_cast<uint8_t*>(VMemLock(picture));
            FailNIL(start);
            uint8_t* q = start;
            const uint64_t used = 128 + 8 * uint64_t(c) + p + (p & 1) + 2;
            Put16(q, int16_t(uint16_t(used)));
            Put16(q, 0), Put16(q, 0), Put16(q, int16_t(h)), Put16(q, int16_t(w));
            Put16(q, 0x0011), Put16(q, 0x02FF), Put16(q, 0x0C00), Put32(q, -1);
            Put32(q, 0), Put32(q, 0), Put32(q, h << 16), Put32(q, w << 16);
            Put32(q, 0);
            Put16(q, 0x001E);
            Put16(q, 0x0001), Put16(q, 10), Put16(q, 0), Put16(q, 0), Put16(q, int16_t(h)), Put16(q, int16_t(w));
            Put16(q, 0x0098);
            Put16(q, int16_t(0x8000 | r));
            Put16(q, 0), Put16(q, 0), Put16(q, int16_t(h)), Put16(q, int16_t(w));
            Put16(q, 0), Put16(q, 0), Put32(q, 0);
            Put32(q, 0x00480000), Put32(q, 0x00480000);
            Put16(q, 0), Put16(q, int16_t(bits)), Put16(q, 1), Put16(q, int16_t(bits));
            Put32(q, 0), Put32(q, 0x00001F10), Put32(q, 0);
            Put32(q, 0x00004CBC), Put16(q, int16_t(0x8000)), Put16(q, int16_t(c - 1));
            const RGBQUAD* table = GetColorTablePtr();
            for (int32_t i = 0; i < c; ++i) {
                uint8_t rr, gg, bb;
                if (cube) {
                    rr = uint8_t(i / 36 * 51), gg = uint8_t(i / 6 % 6 * 51), bb = uint8_t(i % 6 * 51);
                } else {
                    rr = table[i].rgbRed, gg = table[i].rgbGreen, bb = table[i].rgbBlue;
                }
                Put16(q, 0), Put16(q, int16_t(rr << 8)), Put16(q, int16_t(gg << 8)), Put16(q, int16_t(bb << 8));
            }
            for (int k = 0; k < 2; ++k) Put16(q, 0), Put16(q, 0), Put16(q, int16_t(h)), Put16(q, int16_t(w));
            Put16(q, 0);
            std::memcpy(q, scratch.data(), size_t(p));
            q += p;
            if (p & 1) *q++ = 0;
            Put16(q, 0x00FF);
            VMemUnlock(picture);
        },
        [&] { VMemFreeHandle(picture); });
    return picture;
}

HGLOBAL DibFromBitmap(HBITMAP bitmap, DWORD compression, WORD bitCount, HPALETTE palette) {
    if (!bitmap) return 0;
    if (!palette) palette = GetStockObject(DEFAULT_PALETTE);
    BITMAP bm{};
    if (GetObject(bitmap, sizeof bm, &bm) == 0) return 0;
    if (bitCount == 0) bitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = bitCount;
    bi.biCompression = compression;
    const HDC dc = GetDC(0);
    const HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HGLOBAL result = 0;
    const uint32_t table = uint32_t(PaletteSize(&bi));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + table);
    if (auto* p = block ? static_cast<BITMAPINFO*>(GlobalLock(block)) : nullptr) {
        std::memcpy(p, &bi, 40);
        GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), nullptr, p, DIB_RGB_COLORS);
        bi = p->bmiHeader;
        GlobalUnlock(block);
        if (bi.biSizeImage == 0) {
            bi.biSizeImage = DWORD((int64_t(bi.biWidth) * bi.biBitCount + 31) / 32 * 4 * bi.biHeight);
            if (compression != 0) bi.biSizeImage = bi.biSizeImage * 3 / 2;
        }
        const HGLOBAL grown = GlobalReAlloc(block, 40 + table + bi.biSizeImage, GMEM_MOVEABLE);
        if (!grown) {
            GlobalFree(block);
        } else {
            block = grown;
            auto* q = static_cast<BITMAPINFO*>(GlobalLock(block));
            q->bmiHeader.biSizeImage = bi.biSizeImage;
            const int lines = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), reinterpret_cast<uint8_t*>(q) + 40 + table,
                                        q, DIB_RGB_COLORS);
            if (lines != 0 && q->bmiHeader.biClrUsed == 0) q->bmiHeader.biClrUsed = DWORD(DibNumColors(q));
            GlobalUnlock(block);
            if (lines != 0) {
                result = block;
            } else {
                GlobalFree(block);
            }
        }
    } else if (block) {
        GlobalFree(block);
    }
    if (old) SelectPalette(dc, old, FALSE);
    ReleaseDC(0, dc);
    return result;
}
