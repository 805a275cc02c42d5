// Windows metafiles: the writer the toolkit's scripts record with, the table
// of live metafiles, and the player.

#include "platform/windows/Metafile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/Raster.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/internal/DeviceTargets.h"
#include "platform/windows/internal/DibPixels.h"
#include "platform/windows/internal/MetafileBytes.h"

namespace raster = toolkit::raster;

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr int kMaxObjects = 1024;

std::unordered_map<HMETAFILE, std::vector<uint8_t>>& metafiles() {
    static auto* m = new std::unordered_map<HMETAFILE, std::vector<uint8_t>>;
    return *m;
}

void putWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void putDword(std::vector<uint8_t>& out, uint32_t v) {
    putWord(out, uint16_t(v));
    putWord(out, uint16_t(v >> 16));
}

}  // namespace

// ---------------------------------------------------------------------------
// Writer

namespace windows {

void MetafileWriter::record(uint16_t function, const std::vector<uint16_t>& params) {
    const uint32_t words = 3 + uint32_t(params.size());
    putDword(records_, words);
    putWord(records_, function);
    for (uint16_t p : params) putWord(records_, p);
    largest_ = std::max(largest_, words);
}

void MetafileWriter::stretchDib(const QImage& source, const QRect& window) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return;
    const size_t stride = size_t((int64_t(w) * 24 + 31) / 32 * 4);
    std::vector<uint8_t> dib(40 + stride * size_t(h), 0);
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biSizeImage = DWORD(stride * size_t(h));
    std::memcpy(dib.data(), &bi, 40);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib.data() + 40 + stride * size_t(h - 1 - y);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(qBlue(in[x]));
            row[3 * x + 1] = uint8_t(qGreen(in[x]));
            row[3 * x + 2] = uint8_t(qRed(in[x]));
        }
    }
    std::vector<uint16_t> params = {uint16_t(SRCCOPY & 0xFFFF), uint16_t(SRCCOPY >> 16), DIB_RGB_COLORS,
                                    uint16_t(h), uint16_t(w), 0, 0,
                                    uint16_t(window.height()), uint16_t(window.width()),
                                    uint16_t(window.top()), uint16_t(window.left())};
    for (size_t i = 0; i < dib.size(); i += 2) params.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
    record(0x0F43, params);
}

std::vector<uint8_t> MetafileWriter::finish() {
    std::vector<uint8_t> out;
    const uint32_t words = uint32_t((kHeaderBytes + records_.size()) / 2 + 3);
    putWord(out, 1);       // in memory
    putWord(out, 9);       // header words
    putWord(out, 0x0300);  // version
    putDword(out, words);
    putWord(out, objects_);  // objects
    putDword(out, largest_);
    putWord(out, 0);
    out.insert(out.end(), records_.begin(), records_.end());
    putDword(out, 3);
    putWord(out, 0);
    return out;
}

HMETAFILE makeMetafile(std::vector<uint8_t> bytes) {
    const HMETAFILE h = toolkit::allocateId(toolkit::IdKind::Other);
    metafiles().emplace(h, std::move(bytes));
    return h;
}

const std::vector<uint8_t>* metafileBytes(HMETAFILE metafile) {
    auto it = metafiles().find(metafile);
    return it == metafiles().end() ? nullptr : &it->second;
}

}  // namespace windows

// ---------------------------------------------------------------------------
// Handles

HGLOBAL GetMetaFileBits(HMETAFILE metafile) {
    auto it = metafiles().find(metafile);
    if (it == metafiles().end()) return 0;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, uint32_t(it->second.size()));
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return 0;
    }
    std::memcpy(p, it->second.data(), it->second.size());
    GlobalUnlock(block);
    metafiles().erase(it);
    toolkit::releaseId(metafile);
    return block;
}

HMETAFILE SetMetaFileBits(HGLOBAL bits) {
    const uint32_t size = GlobalSize(bits);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(bits));
    if (!p) return 0;
    std::vector<uint8_t> bytes(p, p + size);
    GlobalUnlock(bits);
    if (bytes.size() < kHeaderBytes || (bytes[2] | bytes[3] << 8) != 9) return 0;
    GlobalFree(bits);
    return windows::makeMetafile(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    if (!metafiles().erase(metafile)) return FALSE;
    toolkit::releaseId(metafile);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Player

namespace {

struct Object {
    enum Kind { Free, Pen, Brush, Font } kind = Free;
    int style = 0;  // pen: PS_*; brush: 0 solid, 1 null, 3 pattern
    int width = 1;
    COLORREF colour = 0;
    raster::MonoPattern pattern;
    QRgb fore = 0xFF000000u, back = 0xFFFFFFFFu;  // pattern brushes
    UFontDesc font{};  // fonts: the face, the height in logical units, weight, style
    int fontHeight = 0;
};

struct State {
    COLORREF text = 0, back = 0xFFFFFF;
    int rop2 = R2_COPYPEN;
    bool winding = false;
    int pen = -1, brush = -1, font = -1;  // -1: the default black pen, white brush, system font
    bool baseline = false;     // text aligned on its baseline, else its top
    QPoint current;
    int32_t wx = 0, wy = 0, wex = 0, wey = 0;  // ext 0: device units
    QRegion clip;
};

class Player {
public:
    Player(windows::Target& t, const std::vector<uint8_t>& bytes) : t_(t), bytes_(bytes) {}

    bool play() {
        if (bytes_.size() < kHeaderBytes) return false;
        if (word(2) != 9) return false;
        const int objects = word(10);
        if (objects > kMaxObjects) return false;
        objects_.resize(size_t(objects));
        surface_ = t_.image ? t_.image->rect()
                            : (t_.graf ? QRect(QPoint(0, 0), t_.graf->deviceSize) : QRect());
        if (surface_.isEmpty()) return false;
        s_.clip = QRegion(surface_);
        size_t at = kHeaderBytes;
        while (at < bytes_.size()) {
            if (bytes_.size() - at < 6) return false;
            const uint64_t words = dword(at);
            const uint16_t function = word(at + 4);
            if (words < 3 || words * 2 > bytes_.size() - at) return false;
            if (function == 0) return true;
            params_ = bytes_.data() + at + 6;
            count_ = size_t(words - 3);
            if (!playRecord(function)) return false;
            at += size_t(words * 2);
        }
        return false;  // no end record
    }

private:
    windows::Target& t_;
    const std::vector<uint8_t>& bytes_;
    std::vector<Object> objects_;
    std::vector<State> saved_;
    State s_;
    QRect surface_;
    const uint8_t* params_ = nullptr;
    size_t count_ = 0;

    uint16_t word(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
    uint32_t dword(size_t at) const { return word(at) | uint32_t(word(at + 2)) << 16; }
    int16_t p(size_t i) const { return int16_t(params_[2 * i] | params_[2 * i + 1] << 8); }
    uint32_t p32(size_t i) const { return uint16_t(p(i)) | uint32_t(uint16_t(p(i + 1))) << 16; }

    int32_t mapX(int32_t x) const {
        if (s_.wex == 0) return surface_.left() + x - s_.wx;
        return int32_t(surface_.left() + int64_t(x - s_.wx) * surface_.width() / s_.wex);
    }
    int32_t mapY(int32_t y) const {
        if (s_.wey == 0) return surface_.top() + y - s_.wy;
        return int32_t(surface_.top() + int64_t(y - s_.wy) * surface_.height() / s_.wey);
    }
    QPoint map(int32_t x, int32_t y) const {
        return QPoint(std::clamp(mapX(x), -(1 << 17), 1 << 17), std::clamp(mapY(y), -(1 << 17), 1 << 17));
    }
    QRect box(int32_t l, int32_t t, int32_t r, int32_t b) const {
        const QPoint a = map(l, t), c = map(r, b);
        return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
    }
    int penPixels(int width) const {
        if (width <= 1) return 1;
        const int64_t w = s_.wex == 0 ? width : int64_t(width) * surface_.width() / std::abs(s_.wex);
        return int(std::clamp<int64_t>(w, 1, 1 << 10));
    }

    bool penInk(raster::Ink& ink, int& width) const {
        Object def;
        def.kind = Object::Pen;
        const Object& o = s_.pen >= 0 ? objects_[size_t(s_.pen)] : def;
        if (o.style == PS_NULL) return false;
        if (s_.rop2 == R2_NOT) ink.invert = true;
        ink.fore = windows::rgbOf(o.colour);
        width = penPixels(o.width);
        return true;
    }
    bool brushInk(raster::Ink& ink) const {
        if (s_.brush < 0) {
            ink.fore = 0xFFFFFFFFu;
        } else {
            const Object& o = objects_[size_t(s_.brush)];
            if (o.style == 1) return false;
            if (o.style == 3) {
                ink.pattern = &o.pattern;
                ink.fore = o.fore, ink.back = o.back;
            } else {
                ink.fore = windows::rgbOf(o.colour);
            }
        }
        if (s_.rop2 == R2_NOT) ink.invert = true;
        return true;
    }
    void fillAndFrame(raster::SpanSet& fill, raster::SpanSet& frame) {
        raster::Ink ink;
        if (brushInk(ink)) windows::paintSpans(t_, fill, ink, &s_.clip);
        raster::Ink pen;
        int w = 1;
        if (penInk(pen, w)) windows::paintSpans(t_, frame, pen, &s_.clip);
    }
    int newSlot() const {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].kind == Object::Free) return int(i);
        return -1;
    }
    // A DIB inside the record from parameter index first on.
    bool dibAt(size_t first, windows::DibLayout& layout, const uint8_t*& info, const uint8_t*& bits) const {
        if (first > count_) return false;
        const size_t available = (count_ - first) * 2;
        info = params_ + first * 2;
        layout = windows::dibLayout(info, available);
        if (!layout.ok || layout.headerBytes + layout.imageBytes > available) return false;
        bits = info + layout.headerBytes;
        return true;
    }
    void drawDib(size_t first, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        windows::DibLayout l;
        const uint8_t* info = nullptr;
        const uint8_t* bits = nullptr;
        if (!dibAt(first, l, info, bits) || sw == 0 || sh == 0) return;
        const QImage image = windows::dibImage(info, l, bits);
        const int top = l.topDown ? sy : l.height - sy - sh;
        windows::placeImage(t_, box(dx, dy, dx + dw, dy + dh), image, QRect(sx, top, sw, sh), false, 0, 0, &s_.clip);
    }

    bool need(size_t n) const { return count_ >= n; }

    // Text in the selected font and the text colour, drawn through the graf
    // (a memory context has no fonts): transparent, at its top-left or its
    // baseline as the alignment says.
    void drawText(int x, int y, const uint8_t* text, int count) {
        toolkit::Graf* g = t_.graf;
        if (!g || count <= 0) return;
        static Client c;
        UFontDesc desc{};
        int height = 12;
        if (s_.font >= 0) {
            desc = objects_[size_t(s_.font)].font;
            height = objects_[size_t(s_.font)].fontHeight;
        }
        if (!desc.face[0]) std::memcpy(desc.face, "Arial", 6);
        const int64_t pixels = s_.wey == 0 ? height : int64_t(height) * surface_.height() / std::abs(s_.wey);
        // Pixels at the graf's 96 to the inch, in hundredths of a point.
        desc.size = int32_t(std::clamp<int64_t>(pixels * 75, 100, 100000));
        const UId graf = g->id;
        const UId font = UFONTCREATE(c, 4, graf, &desc, 0x90102);
        if (!font) return;
        UGrafText saved{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Text, 63, &saved);
        UGrafPen savedPen{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Pen, 63, &savedPen);
        UGrafText record = saved;
        record.mode = 4;
        record.font = font;
        record.colour = UGrafColor{uint8_t(s_.text), uint8_t(s_.text >> 8), uint8_t(s_.text >> 16), 0};
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 63, &record);
        UGrafPen pen = savedPen;
        pen.mode = s_.rop2 == R2_NOT ? 8 : 1;
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 63, &pen);
        QPoint at = map(x, y);
        if (!s_.baseline) {
            UFontPhys phys{};
            UFONTGETPHYSATTRS(c, font, graf, &phys, ufontphys::Ascent);
            at.ry() += g->isIdentity() ? phys.ascent : toolkit::scaleFloor(phys.ascent, g->effectiveVScale());
        }
        UGRAFMOVETO(c, graf, g->toLogicalX(at.x()), g->toLogicalY(at.y()));
        UGRAFDRAWTEXT(c, graf, reinterpret_cast<const char*>(text), count, 0);
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 63, &saved);
        UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 63, &savedPen);
        UFONTRELEASE(c, font);
    }

    bool playRecord(uint16_t function) {
        raster::SpanSet fill, frame;
        int w = 1;
        raster::Ink ink;
        switch (function) {
        case 0x020B: if (!need(2)) return false; s_.wy = p(0), s_.wx = p(1); return true;
        case 0x020C: if (!need(2)) return false; s_.wey = p(0), s_.wex = p(1); return true;
        case 0x020D: case 0x020E: case 0x0103: case 0x0102: case 0x0107: return true;
        case 0x012E: if (!need(1)) return false; s_.baseline = (uint16_t(p(0)) & 0x18) == 0x18; return true;
        case 0x001E: if (saved_.size() < 256) saved_.push_back(s_); return true;
        case 0x0127: {
            if (!need(1)) return false;
            const int n = p(0);
            size_t level = n < 0 ? (saved_.size() >= size_t(-n) ? saved_.size() - size_t(-n) : SIZE_MAX) : size_t(n - 1);
            if (n == 0 || level >= saved_.size()) return true;
            s_ = saved_[level];
            saved_.resize(level);
            return true;
        }
        case 0x0201: if (!need(2)) return false; s_.back = p32(0) & 0xFFFFFF; return true;
        case 0x0209: if (!need(2)) return false; s_.text = p32(0) & 0xFFFFFF; return true;
        case 0x0104: if (!need(1)) return false; s_.rop2 = p(0) == R2_NOT ? R2_NOT : R2_COPYPEN; return true;
        case 0x0106: if (!need(1)) return false; s_.winding = p(0) == 2; return true;
        case 0x02FA: case 0x02FC: case 0x02FB: case 0x0142: {
            const int slot = newSlot();
            if (slot < 0) return true;  // no room: the object is left out
            Object o;
            if (function == 0x02FA) {
                if (!need(5)) return false;
                o.kind = Object::Pen, o.style = uint16_t(p(0)) & 0xFF, o.width = std::max<int>(p(1), 1), o.colour = p32(3) & 0xFFFFFF;
            } else if (function == 0x02FC) {
                if (!need(4)) return false;
                o.kind = Object::Brush, o.style = uint16_t(p(0)) == 1 ? 1 : 0, o.colour = p32(1) & 0xFFFFFF;
            } else if (function == 0x02FB) {
                if (!need(9)) return false;
                o.kind = Object::Font;
                o.fontHeight = std::abs(int(p(0)));
                o.font.weight = std::clamp<int>(p(4), 0, 1000);
                if (params_[10] & 0xFF) o.font.style |= ufontstyle::Italic;
                if (params_[11]) o.font.style |= ufontstyle::Underline;
                if (params_[12]) o.font.style |= ufontstyle::Strikeout;
                const size_t faceBytes = std::min<size_t>(32, (count_ - 9) * 2);
                size_t n = 0;
                while (n < faceBytes && n < 32 && params_[18 + n]) ++n;
                std::memcpy(o.font.face, params_ + 18, n);
                o.font.face[n] = 0;
            } else {
                o.kind = Object::Brush;
                o.style = 3;
                windows::DibLayout l;
                const uint8_t* info = nullptr;
                const uint8_t* bits = nullptr;
                if (!dibAt(2, l, info, bits)) {
                    o.style = 0;
                } else {
                    const QImage image = windows::dibImage(info, l, bits);
                    raster::MonoPattern& pat = o.pattern;
                    pat.width = std::min(image.width(), 8), pat.height = std::min(image.height(), 8), pat.stride = 2;
                    pat.bits.assign(size_t(pat.stride) * size_t(pat.height), 0);
                    bool dark = false, light = false;
                    for (int y = 0; y < pat.height; ++y)
                        for (int x = 0; x < pat.width; ++x) {
                            const QRgb v = image.pixel(x, y);
                            if (!raster::isLight(v)) {
                                pat.bits[size_t(y) * 2 + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
                                if (!dark) o.fore = v, dark = true;
                            } else if (!light) {
                                o.back = v, light = true;
                            }
                        }
                }
            }
            objects_[size_t(slot)] = std::move(o);
            return true;
        }
        case 0x012D: {
            if (!need(1)) return false;
            const int i = uint16_t(p(0));
            if (size_t(i) >= objects_.size()) return true;
            if (objects_[size_t(i)].kind == Object::Pen) s_.pen = i;
            if (objects_[size_t(i)].kind == Object::Brush) s_.brush = i;
            if (objects_[size_t(i)].kind == Object::Font) s_.font = i;
            return true;
        }
        case 0x01F0: {
            if (!need(1)) return false;
            const int i = uint16_t(p(0));
            if (size_t(i) >= objects_.size()) return true;
            objects_[size_t(i)] = Object{};
            if (s_.pen == i) s_.pen = -1;
            if (s_.brush == i) s_.brush = -1;
            if (s_.font == i) s_.font = -1;
            return true;
        }
        case 0x0214: if (!need(2)) return false; s_.current = QPoint(p(1), p(0)); return true;
        case 0x0213: {
            if (!need(2)) return false;
            const QPoint to(p(1), p(0));
            if (penInk(ink, w)) {
                const QPoint line[2] = {map(s_.current.x(), s_.current.y()), map(to.x(), to.y())};
                raster::strokePolyline(line, 2, false, w, nullptr, frame);
                windows::paintSpans(t_, frame, ink, &s_.clip);
            }
            s_.current = to;
            return true;
        }
        case 0x041B: case 0x0418: case 0x061C: {
            const bool round = function == 0x061C;
            if (!need(round ? 6 : 4)) return false;
            const size_t o = round ? 2 : 0;
            const QRect b = box(p(o + 3), p(o + 2), p(o + 1), p(o + 0));
            if (b.isEmpty()) return true;
            raster::Ink pen;
            int pw = 1;
            penInk(pen, pw);
            if (function == 0x041B) {
                raster::fillRect(b, fill);
                raster::frameRect(b, pw, pw, frame);
            } else if (function == 0x0418) {
                raster::fillEllipse(b, fill);
                raster::frameEllipse(b, pw, pw, frame);
            } else {
                const QRect oval = box(0, 0, p(1), p(0));
                raster::fillRoundRect(b, oval.width(), oval.height(), fill);
                raster::frameRoundRect(b, oval.width(), oval.height(), pw, pw, frame);
            }
            fillAndFrame(fill, frame);
            return true;
        }
        case 0x0324: case 0x0325: {
            if (!need(1)) return false;
            const int n = p(0);
            if (n < 0 || size_t(n) * 2 + 1 > count_) return false;
            std::vector<QPoint> points(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) points[size_t(i)] = map(p(1 + 2 * size_t(i)), p(2 + 2 * size_t(i)));
            raster::Ink pen;
            int pw = 1;
            penInk(pen, pw);
            if (function == 0x0324) {
                raster::fillPolygon(points.data(), n, s_.winding, fill);
                raster::strokePolyline(points.data(), n, true, pw, nullptr, frame);
                fillAndFrame(fill, frame);
            } else if (penInk(ink, w)) {
                raster::strokePolyline(points.data(), n, false, w, nullptr, frame);
                windows::paintSpans(t_, frame, ink, &s_.clip);
            }
            return true;
        }
        case 0x0538: {
            if (!need(1)) return false;
            const int polys = p(0);
            if (polys < 0 || size_t(polys) + 1 > count_) return false;
            size_t at = 1 + size_t(polys);
            raster::Ink pen;
            int pw = 1;
            penInk(pen, pw);
            for (int k = 0; k < polys; ++k) {
                const int n = p(1 + size_t(k));
                if (n < 0 || at + size_t(n) * 2 > count_) return false;
                std::vector<QPoint> points(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) points[size_t(i)] = map(p(at + 2 * size_t(i)), p(at + 1 + 2 * size_t(i)));
                at += size_t(n) * 2;
                raster::strokePolyline(points.data(), n, true, pw, nullptr, frame);
                raster::SpanSet one;
                raster::fillPolygon(points.data(), n, s_.winding, one);
                // Alternate filling: each polygon's pixels flip the others'.
                raster::SpanSet both = fill;
                both.subtract(one);
                one.subtract(fill);
                both.unite(one);
                fill = both;
            }
            fillAndFrame(fill, frame);
            return true;
        }
        case 0x0817: case 0x081A: case 0x0830: {
            if (!need(8)) return false;
            const QRect b = box(p(7), p(6), p(5), p(4));
            if (b.isEmpty()) return true;
            const windows::ArcGeometry arc = windows::arcGeometry(b, map(p(3), p(2)), map(p(1), p(0)));
            raster::Ink pen;
            int pw = 1;
            penInk(pen, pw);
            const int closing = function == 0x0817 ? windows::kArcOpen : function == 0x081A ? windows::kArcPie : windows::kArcChord;
            windows::arcOutline(b, arc, pw, closing, frame);
            if (function != 0x0817) windows::wedgeSpans(b, arc, function == 0x0830, surface_, fill);
            fillAndFrame(fill, frame);
            return true;
        }
        case 0x0521: {
            if (!need(1)) return false;
            const int n = p(0);
            const size_t words = (size_t(std::max(n, 0)) + 1) / 2;
            if (n < 0 || 1 + words + 2 > count_) return false;
            drawText(p(2 + words), p(1 + words), params_ + 2, n);
            return true;
        }
        case 0x0A32: {
            if (!need(4)) return false;
            const int n = p(2);
            const size_t at = (uint16_t(p(3)) & 6) ? 8 : 4;
            if (n < 0 || at + (size_t(n) + 1) / 2 > count_) return false;
            drawText(p(1), p(0), params_ + 2 * at, n);
            return true;
        }
        case 0x0416: {
            if (!need(4)) return false;
            s_.clip &= QRegion(box(p(3), p(2), p(1), p(0)));
            return true;
        }
        case 0x061D: {
            if (!need(6)) return false;
            const uint32_t rop = p32(0);
            const QRect b = box(p(5), p(4), p(5) + p(3), p(4) + p(2));
            raster::fillRect(b, fill);
            if (rop == 0x00550009) {
                ink.invert = true;
            } else if (rop == 0x00000042) {
                ink.fore = 0xFF000000u;
            } else if (rop == 0x00FF0062) {
                ink.fore = 0xFFFFFFFFu;
            } else if (!brushInk(ink)) {
                return true;
            }
            windows::paintSpans(t_, fill, ink, &s_.clip);
            return true;
        }
        case 0x0940:
            if (!need(8)) return false;
            drawDib(8, p(7), p(6), p(5), p(4), p(3), p(2), p(5), p(4));
            return true;
        case 0x0B41:
            if (!need(10)) return false;
            drawDib(10, p(9), p(8), p(7), p(6), p(5), p(4), p(3), p(2));
            return true;
        case 0x0F43:
            if (!need(11)) return false;
            drawDib(11, p(10), p(9), p(8), p(7), p(6), p(5), p(4), p(3));
            return true;
        default: return true;  // outside the subset: skipped
        }
    }
};

}  // namespace

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
    const std::vector<uint8_t>* bytes = windows::metafileBytes(metafile);
    windows::Target t;
    if (!bytes || !windows::targetOf(dc, &t)) return FALSE;
    Player player(t, *bytes);
    return player.play() ? TRUE : FALSE;
}
