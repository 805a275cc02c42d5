// Mono patterns and images, the grafs that draw on images and on new
// bitmaps, the copy of pixels from one graf to another, and the Windows
// bitmaps of images.
//
// Contents
//   1. Sizes, mono bits and the helpers of the calls
//   2. Patterns and images
//   3. Image and bitmap grafs
//   4. Copies
//   5. Native bitmaps

#include "platform/toolkit/Graphics.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/toolkit/internal/ScriptObjects.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/internal/GdiBitmaps.h"

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 1. Sizes, mono bits and the helpers of the calls

constexpr int16_t kComp = ucomp::Graphics;
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(64) << 20;
constexpr QRgb kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu;

// The copy modes: a stretch, and a copy into the destination rectangle
// (which stretches too).
constexpr int32_t kCopyStretch = 0x10000000, kCopyInto = 0x10000001;
// The native kind of UGRAFCONVERTNATIVE: a Windows bitmap.
constexpr int32_t kNativeBitmap = 7;

// A size an image, a bitmap or a pattern may have; 8196 otherwise.
bool sizeAllowed(Client& c, int64_t width, int64_t height) {
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels) {
        return true;
    }
    setStatus(c, ustatus::kGrafCannotMake, kComp);
    return false;
}

// Bytes of one row of mono bits: its pixels padded to 2 bytes.
int monoStride(int width) { return (width + 15) / 16 * 2; }

// Black below the middle grey: the threshold mono surfaces draw with.
bool isDark(QRgb c) { return !raster::isLight(c); }

// A white RGB32 image; a null one, with 8196, when there is no memory for it.
QImage whiteImage(Client& c, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        setStatus(c, ustatus::kGrafCannotMake, kComp);
        return image;
    }
    image.fill(kWhitePixel);
    return image;
}

// Mono bits into an image of their size: a set bit is a black pixel.
void readMonoBits(const uint8_t* bits, QImage& image) {
    const size_t stride = static_cast<size_t>(monoStride(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = bits + y * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? kBlackPixel : kWhitePixel;
        }
    }
}

// An image as mono bits; padding bits are 0.
void writeMonoBits(const QImage& image, uint8_t* bits) {
    const size_t stride = static_cast<size_t>(monoStride(image.width()));
    std::memset(bits, 0, stride * image.height());
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = bits + y * stride;
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isDark(in[x])) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
}

UId addImage(QImage image, bool mono) {
    auto object = std::make_unique<ImageObject>();
    object->image = std::move(image);
    object->mono = mono;
    return addGrafObject(std::move(object));
}

// A graf drawing on an image object's own pixels.
UId openOnImage(Client& c, UId image) {
    ImageObject* object = requireGrafObject<ImageObject>(c, image);
    if (!object) return 0;
    auto g = std::make_unique<Graf>();
    g->kind = GrafKind::Image;
    g->image = &object->image;
    g->imageObject = image;
    g->mono = object->mono;
    g->baseClip = g->clip = QRegion(object->image.rect());
    return openGraf(std::move(g));
}

// Which source pixels make one destination pixel along an axis: the cell
// [first, end) of the source, in the snapshot's coordinates. A stretch makes
// each cell one pixel; a shrink a run of them. first < 0 when the cell's
// first pixel lies outside the snapshot.
struct Cell {
    int32_t first = -1;  // the nearest neighbour
    int32_t begin = 0, end = 0;  // the part of the cell inside the snapshot
};

// Cells of destination pixels lo .. hi - 1, the destination rectangle
// starting at to0 with toSize pixels and the source one at from0 with
// fromSize, the snapshot covering source pixels [snap0, snap0 + snapSize).
std::vector<Cell> cells(int32_t lo, int32_t hi, int32_t to0, int64_t toSize, int32_t from0, int64_t fromSize,
                        int32_t snap0, int32_t snapSize) {
    std::vector<Cell> out(static_cast<size_t>(std::max(0, hi - lo)));
    for (int32_t d = lo; d < hi; ++d) {
        const int64_t i = d - to0;
        const int64_t a = i * fromSize / toSize;
        const int64_t b = std::max(a + 1, (i + 1) * fromSize / toSize);
        Cell& cell = out[static_cast<size_t>(d - lo)];
        const int64_t first = from0 + a - snap0;
        cell.first = first >= 0 && first < snapSize ? static_cast<int32_t>(first) : -1;
        cell.begin = static_cast<int32_t>(std::clamp<int64_t>(from0 + a - snap0, 0, snapSize));
        cell.end = static_cast<int32_t>(std::clamp<int64_t>(from0 + b - snap0, 0, snapSize));
    }
    return out;
}

}  // namespace
}  // namespace toolkit

using toolkit::Graf;
using toolkit::GrafKind;
using toolkit::ImageObject;

// ---------------------------------------------------------------------------
// 2. Patterns and images

UId UGRAFCREATEMONOPATTERN(Client& c, int32_t width, int32_t height, const void* bits, int32_t reserved,
                           int32_t bitsPerPixel) {
    (void)reserved;
    (void)bitsPerPixel;
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEMONOPATTERN")) return 0;
    if (!toolkit::sizeAllowed(c, width, height)) return 0;
    if (!bits) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, toolkit::kComp);
        return 0;
    }
    auto brush = std::make_unique<toolkit::BrushObject>();
    toolkit::raster::MonoPattern& p = brush->pattern;
    p.width = width;
    p.height = height;
    p.stride = toolkit::monoStride(width);
    const auto* from = static_cast<const uint8_t*>(bits);
    p.bits.assign(from, from + static_cast<size_t>(p.stride) * height);
    return toolkit::addGrafObject(std::move(brush));
}

UId UGRAFCREATEMONOIMAGE(Client& c, int32_t width, int32_t height, const void* bits, int32_t reserved,
                         int32_t bitsPerPixel) {
    (void)reserved;
    (void)bitsPerPixel;
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEMONOIMAGE")) return 0;
    if (!toolkit::sizeAllowed(c, width, height)) return 0;
    QImage image = toolkit::whiteImage(c, width, height);
    if (image.isNull()) return 0;
    if (bits) toolkit::readMonoBits(static_cast<const uint8_t*>(bits), image);
    return toolkit::addImage(std::move(image), true);
}

bool UGRAFGETMONOBITS(Client& c, UId image, void* buffer) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETMONOBITS")) return false;
    ImageObject* object = toolkit::requireGrafObject<ImageObject>(c, image);
    if (!object) return false;
    if (!buffer) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    toolkit::writeMonoBits(object->image, static_cast<uint8_t*>(buffer));
    return true;
}

UId UGRAFCREATEIMAGE(Client& c, UId image, int32_t flags) {
    (void)flags;
    if (!toolkit::beginGrafCall(c, "UGRAFCREATEIMAGE")) return 0;
    ImageObject* object = toolkit::requireGrafObject<ImageObject>(c, image);
    if (!object) return 0;
    return toolkit::addImage(object->image, false);
}

UId UGRAFCONVERTNATIVE(Client& c, HBITMAP bitmap, int32_t kind) {
    if (!toolkit::beginGrafCall(c, "UGRAFCONVERTNATIVE")) return 0;
    if (kind != toolkit::kNativeBitmap) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return 0;
    }
    QImage pixels;
    bool mono = false;
    if (!windows::bitmapImage(bitmap, &pixels, &mono)) {
        toolkit::setStatus(c, ustatus::kGrafBadObject, toolkit::kComp);
        return 0;
    }
    return toolkit::addImage(std::move(pixels), mono);
}

// ---------------------------------------------------------------------------
// 3. Image and bitmap grafs

UId UGRAFOPENIMAGE(Client& c, UId image) {
    if (!toolkit::beginGrafCall(c, "UGRAFOPENIMAGE")) return 0;
    return toolkit::openOnImage(c, image);
}

UId UGRAFOPENIMAGE(Client& c, UId none, int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!toolkit::beginGrafCall(c, "UGRAFOPENIMAGE")) return 0;
    if (none != 0) return toolkit::openOnImage(c, none);
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: toolkit::setStatus(c, ustatus::kGrafCannotMake, toolkit::kComp); return 0;
    }
    if (!toolkit::sizeAllowed(c, width, height)) return 0;
    QImage pixels = toolkit::whiteImage(c, width, height);
    if (pixels.isNull()) return 0;
    auto g = std::make_unique<Graf>();
    g->kind = GrafKind::Image;
    g->ownImage = std::make_unique<QImage>(std::move(pixels));
    g->image = g->ownImage.get();
    g->mono = bitsPerPixel == 1;
    g->baseClip = g->clip = QRegion(g->image->rect());
    return toolkit::openGraf(std::move(g));
}

void UGRAFCLOSEIMAGE(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFCLOSEIMAGE")) return;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return;
    if (g->kind != GrafKind::Image) {
        toolkit::setStatus(c, ustatus::kGrafBadId, toolkit::kComp);
        return;
    }
    toolkit::closeGraf(graf);
}

UId UGRAFOPENBITMAP(Client& c, UId compatibleGraf, const URect* rect) {
    if (!toolkit::beginGrafCall(c, "UGRAFOPENBITMAP")) return 0;
    Graf* compatible = toolkit::requireGraf(c, compatibleGraf);
    if (!compatible) return 0;
    if (!rect) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return 0;
    }
    const int32_t width = int32_t(rect->right) - rect->left, height = int32_t(rect->bottom) - rect->top;
    if (!toolkit::sizeAllowed(c, width, height)) return 0;
    QImage pixels = toolkit::whiteImage(c, width, height);
    if (pixels.isNull()) return 0;
    auto g = std::make_unique<Graf>();
    g->kind = GrafKind::Bitmap;
    g->ownImage = std::make_unique<QImage>(std::move(pixels));
    g->image = g->ownImage.get();
    g->dpiX = compatible->dpiX;
    g->dpiY = compatible->dpiY;
    g->originX = rect->left;
    g->originY = rect->top;
    g->baseClip = g->clip = QRegion(g->image->rect());
    return toolkit::openGraf(std::move(g));
}

UId UGRAFCLOSEBITMAP(Client& c, UId graf) {
    if (!toolkit::beginGrafCall(c, "UGRAFCLOSEBITMAP")) return 0;
    Graf* g = toolkit::requireGraf(c, graf);
    if (!g) return 0;
    if (g->kind != GrafKind::Bitmap || !g->ownImage) {
        toolkit::setStatus(c, ustatus::kGrafBadId, toolkit::kComp);
        return 0;
    }
    QImage pixels = std::move(*g->ownImage);
    g->image = nullptr;
    toolkit::closeGraf(graf);
    return toolkit::addImage(std::move(pixels), false);
}

// ---------------------------------------------------------------------------
// 4. Copies

bool UGRAFCOPYBITS(Client& c, UId destination, const URect* destRect, UId source, const URect* sourceRect,
                   int32_t reserved1, int32_t reserved2, int32_t mode) {
    (void)reserved1;
    (void)reserved2;
    if (!toolkit::beginGrafCall(c, "UGRAFCOPYBITS")) return false;
    Graf* dst = toolkit::requireGraf(c, destination);
    if (!dst) return false;
    Graf* src = toolkit::requireGraf(c, source);
    if (!src) return false;
    if (!destRect || !sourceRect || (mode != toolkit::kCopyStretch && mode != toolkit::kCopyInto)) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    // A print document's page cannot be read back.
    if (!src->image) {
        toolkit::setStatus(c, ustatus::kGrafBadId, toolkit::kComp);
        return false;
    }
    const QRect to = dst->toDevice(*destRect), from = src->toDevice(*sourceRect);
    if (to.isEmpty() || from.isEmpty()) return true;
    const QRect readable = from & src->image->rect();
    const QRegion area = dst->clip & QRegion(to) & QRegion(dst->deviceRect());
    if (readable.isEmpty() || area.isEmpty()) return true;
    if (!dst->image && !dst->painter) return true;

    // A snapshot of the source, for the destination may be the same surface.
    const QImage snapshot = src->image->copy(readable);
    const QRect visible = area.boundingRect();
    const std::vector<toolkit::Cell> columns =
        toolkit::cells(visible.left(), visible.right() + 1, to.left(), to.width(), from.left(), from.width(),
                       readable.left(), readable.width());
    const std::vector<toolkit::Cell> rows =
        toolkit::cells(visible.top(), visible.bottom() + 1, to.top(), to.height(), from.top(), from.height(),
                       readable.top(), readable.height());

    // A mono source paints its black pixels in the copy record's fore colour
    // and its white ones in the back colour; shrunk, a cell with any black
    // pixel is black, so thin lines survive.
    const bool mono = src->mono;
    const QRgb fore = 0xFF000000u | toolkit::colourValue(dst->copy.fore);
    const QRgb back = 0xFF000000u | toolkit::colourValue(dst->back.colour);
    auto sample = [&](int x, int y, QRgb& value) {
        const toolkit::Cell& col = columns[static_cast<size_t>(x - visible.left())];
        const toolkit::Cell& row = rows[static_cast<size_t>(y - visible.top())];
        if (!mono) {
            if (col.first < 0 || row.first < 0) return false;
            value = 0xFF000000u | reinterpret_cast<const QRgb*>(snapshot.constScanLine(row.first))[col.first];
            return true;
        }
        if (col.begin >= col.end || row.begin >= row.end) return false;
        bool black = false;
        for (int sy = row.begin; sy < row.end && !black; ++sy) {
            const auto* line = reinterpret_cast<const QRgb*>(snapshot.constScanLine(sy));
            for (int sx = col.begin; sx < col.end && !black; ++sx) black = toolkit::isDark(line[sx]);
        }
        value = black ? fore : back;
        return true;
    };

    if (!dst->image) {
        // A print document: the copy is placed as an image, always as copy.
        QImage placed(visible.size(), QImage::Format_ARGB32);
        if (placed.isNull()) {
            toolkit::setStatus(c, ustatus::kGrafCannotMake, toolkit::kComp);
            return false;
        }
        placed.fill(Qt::transparent);
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(placed.scanLine(y - visible.top()));
            for (int x = visible.left(); x <= visible.right(); ++x) {
                QRgb value;
                if (sample(x, y, value)) line[x - visible.left()] = value;
            }
        }
        toolkit::flushPainterText(*dst);
        QPainter& p = *dst->painter;
        p.save();
        p.setClipRegion(area);
        p.drawImage(visible.topLeft(), placed);
        p.restore();
        dst->touched |= visible;
        return true;
    }

    // Raster operations on the pixels, except on a print document's page.
    const int32_t op = dst->kind == GrafKind::PrintDocument ? ugrafmode::Copy : dst->copy.mode;
    QImage& image = *dst->image;
    QRect painted;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            int x0 = INT32_MAX, x1 = INT32_MIN;
            for (int x = r.left(); x <= r.right(); ++x) {
                QRgb value;
                if (!sample(x, y, value)) continue;
                QRgb out = toolkit::raster::applyMode(op, value, line[x]);
                if (dst->mono) out = toolkit::isDark(out) ? toolkit::kBlackPixel : toolkit::kWhitePixel;
                line[x] = out;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
            if (x0 <= x1) painted |= QRect(QPoint(x0, y), QPoint(x1, y));
        }
    }
    dst->touched |= painted;
    toolkit::recordPixels(*dst, painted);
    return true;
}

// ---------------------------------------------------------------------------
// 5. Native bitmaps

namespace {
// The bitmaps made for images and not yet given back, with their images.
std::unordered_map<HBITMAP, UId>& nativeBitmaps() {
    static auto* natives = new std::unordered_map<HBITMAP, UId>;
    return *natives;
}
}  // namespace

HBITMAP UGRAFGETNATIVEBITMAP(Client& c, UId image) {
    if (!toolkit::beginGrafCall(c, "UGRAFGETNATIVEBITMAP")) return 0;
    ImageObject* object = toolkit::requireGrafObject<ImageObject>(c, image);
    if (!object) return 0;
    // Bitmaps deleted instead of given back are forgotten here.
    auto& natives = nativeBitmaps();
    std::erase_if(natives, [](const auto& entry) { return !windows::bitmapImage(entry.first, nullptr, nullptr); });
    const HBITMAP bitmap = windows::makeBitmap(object->image, object->mono);
    if (!bitmap) {
        toolkit::setStatus(c, ustatus::kGrafCannotMake, toolkit::kComp);
        return 0;
    }
    natives.emplace(bitmap, image);
    return bitmap;
}

void UGRAFRELEASENATIVE(Client& c, UId object, uint32_t native) {
    if (!toolkit::beginGrafCall(c, "UGRAFRELEASENATIVE")) return;
    // A graf's device context draws on the graf itself: nothing to flush,
    // and it stays the graf's for the graf's life.
    if (toolkit::findGraf(object)) {
        if (windows::grafOfDc(native) != object) toolkit::setStatus(c, ustatus::kGrafBadObject, toolkit::kComp);
        return;
    }
    auto& natives = nativeBitmaps();
    auto it = natives.find(native);
    if (it == natives.end() || it->second != object) {
        toolkit::setStatus(c, ustatus::kGrafBadObject, toolkit::kComp);
        return;
    }
    natives.erase(it);
    // What was drawn through the bitmap goes back into the image.
    ImageObject* image = toolkit::findGrafObject<ImageObject>(object);
    QImage pixels;
    if (image && windows::bitmapImage(native, &pixels, nullptr) && pixels.size() == image->image.size()) {
        image->image = std::move(pixels);
    }
    DeleteObject(native);
    if (!image) toolkit::setStatus(c, ustatus::kGrafBadObject, toolkit::kComp);
}
