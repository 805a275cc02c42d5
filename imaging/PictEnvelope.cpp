// Windows picture envelopes.

#include "imaging/PictEnvelope.h"

#include <algorithm>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "imaging/CDIB.h"
#include "framework/Points.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Scripts.h"
#include "platform/windows/Dib.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/Metafile.h"

namespace {

constexpr int32_t kCopyInto = 0x10000001;

void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
int16_t Get16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteHead(uint8_t* p, const QDRect& frame, const char tag[4]) {
    FillInMacPictHeader(p);
    Put16(p + 2, frame.top), Put16(p + 4, frame.left), Put16(p + 6, frame.bottom), Put16(p + 8, frame.right);
    Put16(p + 14, 1);
    std::memcpy(p + 16, tag, 4);
    Put16(p + 20, 0);
}

void WriteInfo(uint8_t* p, const UGrafInfo& info) {
    Put16(p, info.depth);
    Put16(p + 2, int16_t(info.kind >> 16));
    Put16(p + 4, info.rect.left), Put16(p + 6, info.rect.top), Put16(p + 8, info.rect.right), Put16(p + 10, info.rect.bottom);
    Put32(p + 12, uint32_t(info.hRes)), Put32(p + 16, uint32_t(info.vRes));
    Put16(p + 20, 0);
}

// Copies an image into the destination rectangle of the port and releases it.
void CopyImageInto(UId port, const URect& dest, UId image) {
    UGrafInfo info{};
    UGRAFGETINFO(gClient, image, &info);
    const UId source = UGRAFOPENIMAGE(gClient, image);
    if (source) {
        UGRAFCOPYBITS(gClient, port, &dest, source, &info.rect, 0, 0, kCopyInto);
        UGRAFCLOSEIMAGE(gClient, source);
    }
    UGRAFRELEASE(gClient, image);
}

int16_t DrawBitmap(UId port, const URect& dest, const uint8_t* p, uint32_t size) {
    if (size < 58) return 0;
    const uint8_t* s = p + 44;
    BITMAP bm{};
    bm.bmType = Get16(s), bm.bmWidth = Get16(s + 2), bm.bmHeight = Get16(s + 4), bm.bmWidthBytes = Get16(s + 6);
    bm.bmPlanes = s[8], bm.bmBitsPixel = s[9];
    bm.bmBits = nullptr;
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmWidthBytes <= 0) return 0;
    const uint64_t n = uint64_t(bm.bmWidthBytes) * uint64_t(bm.bmHeight) * bm.bmPlanes;
    if (58 + n > size) return 0;
    const HBITMAP bitmap = CreateBitmapIndirect(&bm);
    if (!bitmap) return 0;
    int16_t result = 0;
    if (SetBitmapBits(bitmap, DWORD(n), p + 58) != 0) {
        const UId image = UGRAFCONVERTNATIVE(gClient, bitmap, 7);
        if (image) {
            if (bm.bmPlanes == 1 && bm.bmBitsPixel == 1) {
                CopyImageInto(port, dest, image);
            } else {
                const UId colour = UGRAFCREATEIMAGE(gClient, image, 0x24);
                UGRAFRELEASE(gClient, image);
                if (colour) CopyImageInto(port, dest, colour);
            }
            result = 1;
        }
    }
    DeleteObject(bitmap);
    return result;
}

int16_t DrawDib(UId port, const URect& dest, const uint8_t* p, uint32_t size) {
    if (size < 30) return 0;
    const uint64_t a = Get32(p + 22), b = Get32(p + 26);
    if (30 + a + b > size || a < 12) return 0;
    const uint8_t* info = p + 30;
    // The header, its table and its rows must all lie inside what the
    // envelope says it holds.
    const uint32_t headerSize = Get32(info);
    if ((headerSize != 40 && headerSize != 12) || a < headerSize || uint64_t(headerSize) + PaletteSize(info) > a)
        return 0;
    int64_t w = 0, h = 0;
    int bits = 0;
    if (headerSize == 40) {
        BITMAPINFOHEADER bi;
        std::memcpy(&bi, info, 40);
        w = bi.biWidth, h = bi.biHeight, bits = bi.biBitCount;
    } else {
        BITMAPCOREHEADER bc;
        std::memcpy(&bc, info, 12);
        w = bc.bcWidth, h = bc.bcHeight, bits = bc.bcBitCount;
    }
    h = h < 0 ? -h : h;
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767 || bits <= 0 || bits > 32) return 0;
    if (uint64_t((w * bits + 31) / 32 * 4) * uint64_t(h) > b) return 0;
    HGLOBAL infoBlock = GlobalAlloc(GMEM_MOVEABLE, uint32_t(a));
    HGLOBAL bitsBlock = GlobalAlloc(GMEM_MOVEABLE, uint32_t(std::max<uint64_t>(b, 1)));
    void* ip = infoBlock ? GlobalLock(infoBlock) : nullptr;
    void* bp = bitsBlock ? GlobalLock(bitsBlock) : nullptr;
    int16_t result = 0;
    if (ip && bp) {
        std::memcpy(ip, info, size_t(a));
        std::memcpy(bp, info + a, size_t(b));
        const HDC dc = UGRAFGETNATIVE(gClient, port);
        if (dc) {
            StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, 0, 0, int(w), int(h),
                          bp, static_cast<const BITMAPINFO*>(ip), DIB_RGB_COLORS, SRCCOPY);
            UGRAFRELEASENATIVE(gClient, port, dc);
            result = 1;
        }
    }
    if (ip) GlobalUnlock(infoBlock);
    if (bp) GlobalUnlock(bitsBlock);
    if (infoBlock) GlobalFree(infoBlock);
    if (bitsBlock) GlobalFree(bitsBlock);
    return result;
}

int16_t DrawMetafile(UId port, const URect& dest, const uint8_t* p, uint32_t size) {
    if (size < 38) return 0;
    const uint64_t n = Get32(p + 34);
    if (38 + n > size || n == 0) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, uint32_t(n));
    void* q = block ? GlobalLock(block) : nullptr;
    if (!q) {
        if (block) GlobalFree(block);
        return 0;
    }
    std::memcpy(q, p + 38, size_t(n));
    GlobalUnlock(block);
    const HMETAFILE metafile = SetMetaFileBits(block);
    if (!metafile) {
        GlobalFree(block);
        return 0;
    }
    int16_t result = 0;
    const UId bitmap = UGRAFOPENBITMAP(gClient, port, &dest);
    if (bitmap) {
        UGrafCoords coords{0x40, 0x10000, 0x10000};
        UGRAFSETATTRS(gClient, bitmap, 0, ugrafattr::Coords, 1, &coords);
        const HDC dc = UGRAFGETNATIVE(gClient, bitmap);
        if (dc) {
            PlayMetaFile(dc, metafile);
            UGRAFRELEASENATIVE(gClient, bitmap, dc);
        }
        const UId image = UGRAFCLOSEBITMAP(gClient, bitmap);
        if (image) {
            const UId copy = UGRAFCREATEIMAGE(gClient, image, 0x24);
            UGRAFRELEASE(gClient, image);
            if (copy) CopyImageInto(port, dest, copy);
            result = 1;
        }
    }
    DeleteMetaFile(metafile);
    return result;
}

}  // namespace

void FillInMacPictHeader(uint8_t* head) {
    Put16(head, 14);
    head[10] = 0x11, head[11] = 0x01, head[12] = 0xFF, head[13] = 0x00;
}

VMemDesc* BuildBitmapPICTHandle(UId image, QDRect* frame) {
    UGrafInfo info{};
    UGRAFGETINFO(gClient, image, &info);
    QDRect f{};
    imgPreferredToImgRect(tagRECT{info.rect.left, info.rect.top, info.rect.right, info.rect.bottom}, f);
    if (frame) *frame = f;
    const HBITMAP bitmap = UGRAFGETNATIVEBITMAP(gClient, image);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    const uint64_t n = uint64_t(std::max<int16_t>(bm.bmWidthBytes, 0)) * uint64_t(std::max<int16_t>(bm.bmHeight, 0)) *
                       bm.bmPlanes;
    VMemDesc* block = n + 58 <= UINT32_MAX ? VMemAllocHandle(uint32_t(58 + n)) : nullptr;
    if (!block) {
        if (bitmap) UGRAFRELEASENATIVE(gClient, image, bitmap);
        FailNIL(nullptr);
    }
    auto* p = static_cast<uint8_t*>(VMemLock(block));
    std::memset(p, 0, 58);
    WriteHead(p, f, "BMP ");
    WriteInfo(p + 22, info);
    uint8_t* s = p + 44;
    Put16(s, bm.bmType), Put16(s + 2, bm.bmWidth), Put16(s + 4, bm.bmHeight), Put16(s + 6, bm.bmWidthBytes);
    s[8] = bm.bmPlanes, s[9] = bm.bmBitsPixel;
    Put32(s + 10, 0);
    if (n) GetBitmapBits(bitmap, LONG(n), p + 58);
    if (bitmap) UGRAFRELEASENATIVE(gClient, image, bitmap);
    UGRAFRELEASE(gClient, image);
    VMemUnlock(block);
    return block;
}

VMemDesc* BuildScriptPICTHandle(UId port, UId script, QDRect* frame) {
    UGrafInfo info{};
    UGRAFGETINFO(gClient, script, &info);
    // The frame as the port sees the script's rectangle in device units,
    // taken back at a scale of 1.
    UGrafCoords saved{};
    UGRAFGETATTRS(gClient, port, 0, ugrafattr::Coords, 7, &saved);
    UGrafCoords device{0x40, 0, 0};
    UGRAFSETATTRS(gClient, port, 0, ugrafattr::Coords, 1, &device);
    URect r = info.rect;
    UGRAFCONVERTRECTCOORD(gClient, port, &r, 2, 1);
    UGrafCoords unscaled{saved.mode, 0x10000, 0x10000};
    UGRAFSETATTRS(gClient, port, 0, ugrafattr::Coords, 7, &unscaled);
    UGRAFCONVERTRECTCOORD(gClient, port, &r, 1, 1);
    UGRAFSETATTRS(gClient, port, 0, ugrafattr::Coords, 7, &saved);
    QDRect f{};
    imgPreferredToImgRect(tagRECT{r.left, r.top, r.right, r.bottom}, f);
    if (frame) *frame = f;

    UScriptNative* native = UGRAFGETNATIVESCRIPT(gClient, script);
    const HGLOBAL bits = native ? GetMetaFileBits(native->hmf) : 0;
    if (native) native->hmf = 0;
    const uint32_t n = bits ? GlobalSize(bits) : 0;
    VMemDesc* block = VMemAllocHandle(38 + n);
    if (!block) {
        if (bits) GlobalFree(bits);
        FailNIL(nullptr);
    }
    auto* p = static_cast<uint8_t*>(VMemLock(block));
    std::memset(p, 0, 38);
    WriteHead(p, f, "META");
    uint8_t info22[22];
    WriteInfo(info22, info);
    std::memcpy(p + 22, info22, 12);
    Put32(p + 34, n);
    if (bits) {
        if (const void* q = GlobalLock(bits)) {
            std::memcpy(p + 38, q, n);
            GlobalUnlock(bits);
        }
        GlobalFree(bits);
    }
    UGRAFRELEASE(gClient, script);
    VMemUnlock(block);
    return block;
}

int16_t DrawPICTHandle(UId port, const QDRect& destination, int16_t kind, VMemDesc* block) {
    (void)kind;
    if (!block) return 0;
    const bool wasLocked = VMemGetLockState(block);
    const auto* p = static_cast<const uint8_t*>(VMemLock(block));
    const uint32_t size = VMemGetHandleSize(block);
    int16_t result = 0;
    if (p && size >= kEnvelopeHeadBytes) {
        const URect dest{destination.left, destination.top, destination.right, destination.bottom};
        if (std::memcmp(p + 16, "BMP ", 4) == 0) {
            result = DrawBitmap(port, dest, p, size);
        } else if (std::memcmp(p + 16, "DIB ", 4) == 0) {
            result = DrawDib(port, dest, p, size);
        } else if (std::memcmp(p + 16, "META", 4) == 0) {
            result = DrawMetafile(port, dest, p, size);
        }
    }
    if (p) VMemSetLockState(block, wasLocked);
    return result;
}
