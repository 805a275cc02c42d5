// Device contexts are the native side of the toolkit's grafs: each graf that
// is asked for one gets a handle of its own, which names that graf until it
// is closed.
//
// Bitmaps keep their pixels as an RGB32 image together with the layout they
// were made in, so that their bits go out in the layout they came in and
// an image can be made of them or drawn from them at any time.

#include "platform/windows/Gdi.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/windows/GdiFonts.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/windows/internal/DeviceTargets.h"
#include "platform/windows/internal/GdiBitmaps.h"

namespace {

// ---------------------------------------------------------------------------
// Device contexts

struct DeviceContexts {
    std::unordered_map<HDC, UId> grafOf;
    std::unordered_map<UId, HDC> dcOf;
};

DeviceContexts& dcs() {
    static auto* d = new DeviceContexts;
    return *d;
}

// A graf is closing (a window's context, an image, a window going away ...):
// its device context goes with it.
void grafClosed(UId graf) {
    DeviceContexts& d = dcs();
    auto it = d.dcOf.find(graf);
    if (it == d.dcOf.end()) return;
    const HDC dc = it->second;
    d.dcOf.erase(it);
    d.grafOf.erase(dc);
    toolkit::releaseId(dc);
}

// ---------------------------------------------------------------------------
// Bitmaps

constexpr int kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(64) << 20;

struct Bitmap {
    int planes = 1;
    int bitsPixel = 1;
    int widthBytes = 0;  // one row of one plane
    QImage image;        // RGB32
};

std::unordered_map<HBITMAP, Bitmap>& bitmaps() {
    static auto* b = new std::unordered_map<HBITMAP, Bitmap>;
    return *b;
}

Bitmap* findBitmap(HGDIOBJ handle) {
    if (handle == 0) return nullptr;
    auto it = bitmaps().find(handle);
    return it == bitmaps().end() ? nullptr : &it->second;
}

bool knownLayout(int planes, int bitsPixel) {
    if (planes == 4) return bitsPixel == 1;
    if (planes != 1) return false;
    return bitsPixel == 1 || bitsPixel == 8 || bitsPixel == 16 || bitsPixel == 24 || bitsPixel == 32;
}

bool sizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// The shortest row of one plane: its pixels' bits padded to 2 bytes.
int minimumWidthBytes(int width, int bitsPixel) {
    return static_cast<int>((static_cast<int64_t>(width) * bitsPixel + 15) / 16 * 2);
}

int64_t bitsSize(const Bitmap& b) {
    return static_cast<int64_t>(b.widthBytes) * b.planes * b.image.height();
}

// A row length a BITMAP can tell (16 bits), and bits whose count the calls
// can answer (a LONG).
bool bitsAllowed(int64_t widthBytes, int planes, int64_t height) {
    return widthBytes > 0 && widthBytes <= INT16_MAX && widthBytes * planes * height <= INT32_MAX;
}

// The default palette: the 20 static colours.
const QRgb kStaticColours[20] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
    qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240),
    qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
};

const QRgb* vgaColours() {
    static QRgb table[16];
    static const bool filled = [] {
        for (int i = 0; i < 16; ++i) table[i] = toolkit::colourValue(UGrafColor{static_cast<uint8_t>(i), 0, 0, 1});
        return true;
    }();
    (void)filled;
    return table;
}

// The index of the table's colour nearest to c.
int nearest(QRgb c, const QRgb* table, int n) {
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < n; ++i) {
        const int64_t dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]),
                      db = qBlue(c) - qBlue(table[i]);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// White or black as a monochrome device shows a colour: the toolkit's
// threshold of luminance against the middle grey.
using toolkit::raster::isLight;

int expand5(int v) { return (v << 3) | (v >> 2); }

// Reads the bits of the bitmap's layout into its image.
void decode(Bitmap& b, const uint8_t* bits) {
    const int w = b.image.width(), h = b.image.height();
    const size_t rowBytes = static_cast<size_t>(b.widthBytes) * b.planes;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(b.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb v = 0;
            if (b.planes == 4) {
                int index = 0;
                for (int p = 0; p < 4; ++p) index |= ((row[p * b.widthBytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                v = vgaColours()[index];
            } else {
                switch (b.bitsPixel) {
                case 1: v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
                case 8: v = row[x] < 20 ? kStaticColours[row[x]] : qRgb(0, 0, 0); break;
                case 16: {
                    const int p = row[2 * x] | (row[2 * x + 1] << 8);
                    v = qRgb(expand5((p >> 10) & 31), expand5((p >> 5) & 31), expand5(p & 31));
                    break;
                }
                case 24: v = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
                default: v = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
                }
            }
            out[x] = 0xFF000000u | v;
        }
    }
}

// Writes row y of the image in the bitmap's layout (widthBytes x planes
// bytes); padding bytes and bits are 0.
void encodeRow(const Bitmap& b, int y, uint8_t* row) {
    std::memset(row, 0, static_cast<size_t>(b.widthBytes) * b.planes);
    const auto* in = reinterpret_cast<const QRgb*>(b.image.constScanLine(y));
    for (int x = 0; x < b.image.width(); ++x) {
        const QRgb v = in[x];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (b.planes == 4) {
            const int index = nearest(v, vgaColours(), 16);
            for (int p = 0; p < 4; ++p) {
                if (index & (1 << p)) row[p * b.widthBytes + (x >> 3)] |= bit;
            }
            continue;
        }
        switch (b.bitsPixel) {
        case 1:
            if (isLight(v)) row[x >> 3] |= bit;
            break;
        case 8: row[x] = static_cast<uint8_t>(nearest(v, kStaticColours, 20)); break;
        case 16: {
            const int p = ((qRed(v) >> 3) << 10) | ((qGreen(v) >> 3) << 5) | (qBlue(v) >> 3);
            row[2 * x] = static_cast<uint8_t>(p & 0xFF);
            row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
            break;
        }
        case 24:
            row[3 * x] = static_cast<uint8_t>(qBlue(v));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(v));
            row[3 * x + 2] = static_cast<uint8_t>(qRed(v));
            break;
        default:
            row[4 * x] = static_cast<uint8_t>(qBlue(v));
            row[4 * x + 1] = static_cast<uint8_t>(qGreen(v));
            row[4 * x + 2] = static_cast<uint8_t>(qRed(v));
            break;
        }
    }
}

// A new bitmap of that layout and row length (already checked), black to
// start, or with the bits given.
HBITMAP addBitmap(int width, int height, int planes, int bitsPixel, int widthBytes, const void* bits) {
    if (!bitsAllowed(widthBytes, planes, height)) return 0;
    Bitmap b;
    b.planes = planes;
    b.bitsPixel = bitsPixel;
    b.widthBytes = widthBytes;
    b.image = QImage(width, height, QImage::Format_RGB32);
    if (b.image.isNull()) return 0;
    if (bits) {
        decode(b, static_cast<const uint8_t*>(bits));
    } else {
        b.image.fill(0xFF000000u);
    }
    const HBITMAP handle = toolkit::allocateId(toolkit::IdKind::Other);
    bitmaps().emplace(handle, std::move(b));
    return handle;
}

}  // namespace

// ---------------------------------------------------------------------------
// Device contexts

HDC windows::dcOfGraf(UId graf) {
    static const bool hooked = (toolkit::onGrafClosed(&grafClosed), true);
    (void)hooked;
    DeviceContexts& d = dcs();
    if (auto it = d.dcOf.find(graf); it != d.dcOf.end()) return it->second;
    HDC dc = toolkit::allocateId(toolkit::IdKind::Other);
    d.dcOf.emplace(graf, dc);
    d.grafOf.emplace(dc, graf);
    return dc;
}

UId windows::grafOfDc(HDC dc) {
    auto it = dcs().grafOf.find(dc);
    return it == dcs().grafOf.end() ? 0 : it->second;
}

BOOL DeleteDC(HDC dc) {
    if (windows::deleteMemoryDc(dc)) return TRUE;
    const UId graf = windows::grafOfDc(dc);
    toolkit::Graf* g = graf ? toolkit::findGraf(graf) : nullptr;
    if (!g || g->drawMessage || g->owner != 0) return FALSE;
    toolkit::closeGraf(graf);  // its context goes with it
    return TRUE;
}

namespace {
// The picture bitmaps/<stem>.png of the program's resources as a new bitmap.
HBITMAP LoadBitmapSource(HINSTANCE instance, const std::string& stem) {
    if (instance == 0 || instance != toolkit::testing::moduleId()) return 0;
    std::string source;
    if (!toolkit::readResourceSource("bitmaps/" + stem + ".png", source)) return 0;
    const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(source.data()),
                                            static_cast<int>(source.size()), "PNG");
    if (picture.isNull()) return 0;
    // Transparent parts show as white, as on a plain window.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(0xFFFFFFFFu);
    {
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
    }
    return windows::makeBitmap(opaque, false);
}
}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, int id) {
    if (id <= 0) return 0;
    return LoadBitmapSource(instance, std::to_string(id));
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    if (name[0] == '#') {
        if (name[1] < '1' || name[1] > '9') return 0;
        char* end = nullptr;
        const long id = std::strtol(name + 1, &end, 10);
        if (*end != '\0' || id > 65535) return 0;
        return LoadBitmap(instance, static_cast<int>(id));
    }
    // A bitmap known by its name: a letter, then letters and digits, so that
    // a name can never reach outside the bitmaps nor stand for a number.
    const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    if (!letter) return 0;
    std::string stem;
    for (const char* p = name; *p; ++p) {
        const bool plain = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9');
        if (!plain || stem.size() >= 32) return 0;
        stem += *p;
    }
    if (stem.empty()) return 0;
    return LoadBitmapSource(instance, stem);
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!knownLayout(planes, bitsPerPixel) || !sizeAllowed(width, height)) return 0;
    return addBitmap(width, height, planes, bitsPerPixel, minimumWidthBytes(width, bitsPerPixel), bits);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm || bm->bmType != 0) return 0;
    if (!knownLayout(bm->bmPlanes, bm->bmBitsPixel) || !sizeAllowed(bm->bmWidth, bm->bmHeight)) return 0;
    // A row length too short for the layout describes fewer bytes than the
    // bitmap needs.
    if (bm->bmWidthBytes < minimumWidthBytes(bm->bmWidth, bm->bmBitsPixel)) return 0;
    return addBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmWidthBytes, bm->bmBits);
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    if (!buffer || size <= 0) return 0;
    if (const Bitmap* b = findBitmap(object)) {
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = static_cast<int16_t>(b->image.width());
        bm.bmHeight = static_cast<int16_t>(b->image.height());
        bm.bmWidthBytes = static_cast<int16_t>(b->widthBytes);
        bm.bmPlanes = static_cast<BYTE>(b->planes);
        bm.bmBitsPixel = static_cast<BYTE>(b->bitsPixel);
        bm.bmBits = nullptr;
        const int n = std::min<int>(size, static_cast<int>(sizeof bm));
        std::memcpy(buffer, &bm, static_cast<size_t>(n));
        return n;
    }
    if (windows::isFontObject(object)) return windows::getFontObject(object, size, buffer);
    return 0;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    const Bitmap* b = findBitmap(bitmap);
    if (!b || !bits || count <= 0) return 0;
    const size_t rowBytes = static_cast<size_t>(b->widthBytes) * b->planes;
    const size_t total = static_cast<size_t>(bitsSize(*b));
    const size_t n = std::min(total, static_cast<size_t>(count));
    std::vector<uint8_t> row(rowBytes);
    auto* out = static_cast<uint8_t*>(bits);
    for (size_t done = 0, y = 0; done < n; done += rowBytes, ++y) {
        encodeRow(*b, static_cast<int>(y), row.data());
        std::memcpy(out + done, row.data(), std::min(rowBytes, n - done));
    }
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    Bitmap* b = findBitmap(bitmap);
    if (!b || !bits) return 0;
    const int64_t needed = bitsSize(*b);
    if (static_cast<int64_t>(count) < needed) return 0;
    decode(*b, static_cast<const uint8_t*>(bits));
    return static_cast<LONG>(needed);
}

BOOL DeleteObject(HGDIOBJ object) {
    if (findBitmap(object)) {
        // A bitmap selected into a memory context (the context's own first
        // one included) stays, so that no context is left on a freed bitmap.
        if (windows::bitmapSelected(object)) return FALSE;
        bitmaps().erase(object);
        toolkit::releaseId(object);
        return TRUE;
    }
    if (windows::isFontObject(object)) return windows::deleteFontObject(object) ? TRUE : FALSE;
    if (windows::deleteDrawObject(object)) return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------
// Bitmaps and images

bool windows::bitmapImage(HBITMAP bitmap, QImage* image, bool* mono) {
    const Bitmap* b = findBitmap(bitmap);
    if (!b) return false;
    if (image) *image = b->image;
    if (mono) *mono = b->planes == 1 && b->bitsPixel == 1;
    return true;
}

const QRgb* windows::defaultPaletteColours() { return kStaticColours; }
const QRgb* windows::vgaPaletteColours() { return vgaColours(); }

QImage* windows::bitmapPixels(HBITMAP bitmap) {
    Bitmap* b = findBitmap(bitmap);
    return b ? &b->image : nullptr;
}

HBITMAP windows::makeBitmap(const QImage& image, bool mono) {
    const int bitsPixel = mono ? 1 : 32;
    const int widthBytes = minimumWidthBytes(image.width(), bitsPixel);
    if (!sizeAllowed(image.width(), image.height()) || !bitsAllowed(widthBytes, 1, image.height())) return 0;
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) return 0;
    if (mono) {
        for (int y = 0; y < pixels.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) row[x] = isLight(row[x]) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    Bitmap b;
    b.planes = 1;
    b.bitsPixel = bitsPixel;
    b.widthBytes = widthBytes;
    b.image = std::move(pixels);
    const HBITMAP handle = toolkit::allocateId(toolkit::IdKind::Other);
    bitmaps().emplace(handle, std::move(b));
    return handle;
}

std::size_t windows::testing::deviceContextCount() { return dcs().dcOf.size(); }
std::size_t windows::testing::bitmapCount() { return bitmaps().size(); }
