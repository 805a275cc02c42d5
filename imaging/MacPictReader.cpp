// The Macintosh picture reader.

#include "imaging/MacPictReader.h"

#include <algorithm>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "imaging/MacPictRenderer.h"
#include "imaging/PictMemory.h"
#include "imaging/PictParseInfo.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"

int16_t gPictureLevel = 3;

namespace {

// The largest block of unpacked rows a picture may ask for.
constexpr uint64_t kMaxRowsBytes = uint64_t(64) << 20;

using Handler = int16_t (*)(tyPictParseInfo&);
Handler gTable[256];
bool gTableBuilt = false;

uint64_t Left(const tyPictParseInfo& st) { return st.size - std::min(st.position, st.size); }

// Moves past n bytes; when fewer are left the walk goes to the end.
bool Skip(tyPictParseInfo& st, uint64_t n) {
    if (n > Left(st)) {
        st.position = st.size;
        return false;
    }
    st.position += static_cast<uint32_t>(n);
    return true;
}

bool GetU8(tyPictParseInfo& st, uint8_t& v) {
    v = 0;
    return GetNBytes(st, &v, 1);
}

bool GetU16(tyPictParseInfo& st, uint16_t& v) {
    uint8_t b[2] = {0, 0};
    const bool ok = GetNBytes(st, b, 2);
    v = static_cast<uint16_t>(b[0] << 8 | b[1]);
    return ok;
}

bool Get16(tyPictParseInfo& st, int16_t& v) {
    uint16_t u = 0;
    const bool ok = GetU16(st, u);
    v = static_cast<int16_t>(u);
    return ok;
}

bool Get32(tyPictParseInfo& st, int32_t& v) {
    uint8_t b[4] = {0, 0, 0, 0};
    const bool ok = GetNBytes(st, b, 4);
    v = static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    return ok;
}

bool GetRect(tyPictParseInfo& st, QDRect& r) {
    r = QDRect{};
    bool ok = Get16(st, r.top);
    ok = Get16(st, r.left) && ok;
    ok = Get16(st, r.bottom) && ok;
    return Get16(st, r.right) && ok;
}

bool GetPoint(tyPictParseInfo& st, QDPoint& p) {
    p = QDPoint{};
    const bool ok = Get16(st, p.v);
    return Get16(st, p.h) && ok;
}

// A word-length block (16-bit length) or a long-length one (32-bit).
bool SkipWordBlock(tyPictParseInfo& st) {
    uint16_t n = 0;
    return GetU16(st, n) && Skip(st, n);
}
bool SkipLongBlock(tyPictParseInfo& st) {
    int32_t n = 0;
    return Get32(st, n) && Skip(st, static_cast<uint32_t>(n));
}

// A region: its 16-bit size counts itself and the bounding rectangle, so
// anything under 10 bytes cannot be one; the walk ends there.
bool SkipRegion(tyPictParseInfo& st) {
    uint16_t n = 0;
    if (!GetU16(st, n)) return false;
    if (n < 10) {
        st.position = st.size;
        return false;
    }
    return Skip(st, n - 2u);
}

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// ---------------------------------------------------------------------------
// Rows of bit images

// The rows of a bit image: r bytes each, h of them, packed (PackBits with a
// count before each row) or not. Each row, unpacked to r bytes, goes to sink.
// False when the data ended first.
template <class Sink>
bool ReadRows(tyPictParseInfo& st, uint32_t r, int32_t h, bool packed, std::vector<uint8_t>& row, Sink&& sink) {
    row.assign(r, 0);
    for (int32_t y = 0; y < h; ++y) {
        if (!packed) {
            if (Left(st) < r) {
                st.position = st.size;
                return false;
            }
            sink(y, st.data + st.position);
            st.position += r;
            continue;
        }
        uint16_t count = 0;
        if (r > 250) {
            if (!GetU16(st, count)) return false;
        } else {
            uint8_t c8 = 0;
            if (!GetU8(st, c8)) return false;
            count = c8;
        }
        if (count > Left(st)) {
            st.position = st.size;
            return false;
        }
        const uint8_t* in = st.data + st.position;
        const uint8_t* end = in + count;
        std::fill(row.begin(), row.end(), 0);
        uint32_t out = 0;
        // A run that reaches past the row is cut at its end; the bytes it
        // would give beyond are dropped.
        while (in < end) {
            const int n = static_cast<int8_t>(*in++);
            if (n >= 0) {
                const uint32_t literal = std::min<uint32_t>(uint32_t(n) + 1, uint32_t(end - in));
                for (uint32_t i = 0; i < literal; ++i, ++out)
                    if (out < r) row[out] = in[i];
                in += literal;
            } else {
                if (in >= end) break;
                const uint8_t value = *in++;
                for (int i = 0; i < 1 - n; ++i, ++out)
                    if (out < r) row[out] = value;
            }
        }
        sink(y, row.data());
        st.position += count;
    }
    return true;
}

// Skips the rows of an image without unpacking them.
bool SkipRows(tyPictParseInfo& st, uint32_t r, int32_t h, bool packed) {
    if (h <= 0) return true;
    if (!packed) return Skip(st, uint64_t(r) * uint64_t(h));
    for (int32_t y = 0; y < h; ++y) {
        uint16_t count = 0;
        if (r > 250) {
            if (!GetU16(st, count)) return false;
        } else {
            uint8_t c8 = 0;
            if (!GetU8(st, c8)) return false;
            count = c8;
        }
        if (!Skip(st, count)) return false;
    }
    return true;
}

// Whether the rows can be there at all: every packed row takes at least its
// count, unpacked rows all their bytes; and the block they unpack to stays
// within reason.
bool RowsPlausible(const tyPictParseInfo& st, uint32_t r, int32_t h, bool packed, uint64_t blockBytes) {
    const uint64_t least = packed ? uint64_t(h) * (r > 250 ? 2 : 1) : uint64_t(r) * uint64_t(h);
    return least <= Left(st) && blockBytes <= kMaxRowsBytes;
}

// ---------------------------------------------------------------------------
// Handlers

int16_t PP_Unused(tyPictParseInfo& st) {
    const uint16_t op = st.opcode;
    if (op <= 0xFF) {
        if (op == 0x00 || (op >= 0xB0 && op <= 0xCF)) return 1;
        if (op == 0xA0) return Skip(st, 2), 1;
        if (op == 0xA1) return Skip(st, 2) && SkipWordBlock(st), 1;
        if (op >= 0xD0) return SkipLongBlock(st), 1;
        return SkipWordBlock(st), 1;  // 0x9C..0x9F, 0xA2..0xAF
    }
    if (op <= 0x01FF) return Skip(st, 2), 1;
    if (op <= 0x0BFF) return Skip(st, 4), 1;
    if (op <= 0x7EFF) return Skip(st, 24), 1;
    if (op <= 0x7FFF) return Skip(st, 254), 1;
    if (op <= 0x80FF) return 1;
    return SkipLongBlock(st), 1;
}

int16_t PP_Attribute(tyPictParseInfo& st) {
    const uint16_t op = st.opcode;
    uint8_t raw[8] = {};
    int16_t v16 = 0;
    int32_t v32 = 0;
    switch (op) {
    case 0x01: SkipRegion(st); return 1;
    case 0x02: case 0x09: case 0x0A:
        if (GetNBytes(st, raw, 8)) PP_SetAttribute(st, 0, raw);
        return 1;
    case 0x03: case 0x05: case 0x08: case 0x0D:
        if (Get16(st, v16)) PP_SetAttribute(st, v16, raw);
        return 1;
    case 0x04: {
        uint8_t face = 0;
        if (GetU8(st, face)) PP_SetAttribute(st, face, raw);
        return 1;
    }
    case 0x06: Skip(st, 4); return 1;
    case 0x07: {
        // The pen size is a point, vertical first: the width is its
        // horizontal part.
        QDPoint size{};
        if (GetPoint(st, size)) PP_SetAttribute(st, size.h, raw);
        return 1;
    }
    case 0x0B: {
        QDPoint oval{};
        if (GetPoint(st, oval)) st.ovalSize = oval;
        return 1;
    }
    case 0x0C: {
        // The origin's data are dh, then dv.
        int16_t dh = 0, dv = 0;
        if (Get16(st, dh) && Get16(st, dv)) {
            UPoint origin{};
            UGRAFGETORIGIN(gClient, st.graf, &origin);
            UGRAFSETORIGIN(gClient, st.graf, Clamp16(origin.x + dh), Clamp16(origin.y + dv));
        }
        return 1;
    }
    case 0x0E: case 0x0F:
        if (Get32(st, v32)) PP_SetAttribute(st, v32, raw);
        return 1;
    case 0x10: Skip(st, 8); return 1;
    case 0x12: case 0x13: case 0x14: {
        // A pixel pattern: its type, the old-style pattern, then for type 2 an
        // RGB colour and for any other a pixel map with its colour table and
        // pixel data.
        uint16_t type = 0;
        if (!GetU16(st, type) || !Skip(st, 8)) return 1;
        if (type == 2) return Skip(st, 6), 1;
        uint8_t map[46];
        if (!GetNBytes(st, map, sizeof map)) return 1;
        const uint32_t r = (uint32_t(map[0]) << 8 | map[1]) & 0x7FFF;
        const int32_t h = int16_t(map[6] << 8 | map[7]) - int16_t(map[2] << 8 | map[3]);
        int16_t tableSize = 0;
        if (!Skip(st, 6) || !Get16(st, tableSize)) return 1;
        if (!Skip(st, (uint64_t(std::max<int32_t>(tableSize + 1, 0))) * 8)) return 1;
        SkipRows(st, r, std::max(h, 0), r >= 8);
        return 1;
    }
    case 0x15: case 0x16: Skip(st, 2); return 1;
    case 0x1A: case 0x1B: case 0x1D:
        if (GetNBytes(st, raw, 6)) PP_SetAttribute(st, 0, raw);
        return 1;
    case 0x1F: Skip(st, 6); return 1;
    default: return 1;  // 0x11, 0x17..0x19, 0x1C, 0x1E
    }
}

int16_t PP_Line(tyPictParseInfo& st) {
    QDPoint a{}, b{};
    int8_t d[2] = {0, 0};
    switch (st.opcode) {
    case 0x20:
        if (GetPoint(st, a) & GetPoint(st, b)) PP_DrawLine(st, a, b);
        return 1;
    case 0x21:
        if (GetPoint(st, b)) PP_DrawLine(st, st.linePen, b);
        return 1;
    case 0x22:
        if (GetPoint(st, a) & GetNBytes(st, d, 2)) PP_DrawLine(st, a, QDPoint{Clamp16(a.v + d[1]), Clamp16(a.h + d[0])});
        return 1;
    case 0x23:
        if (GetNBytes(st, d, 2))
            PP_DrawLine(st, st.linePen, QDPoint{Clamp16(st.linePen.v + d[1]), Clamp16(st.linePen.h + d[0])});
        return 1;
    default: SkipWordBlock(st); return 1;
    }
}

int16_t PP_Text(tyPictParseInfo& st) {
    const uint16_t op = st.opcode;
    if (op == 0x2C) {
        // A font name: its block's length first, then the number and the name.
        uint16_t length = 0;
        if (!GetU16(st, length)) return 1;
        if (length > Left(st)) return st.position = st.size, 1;
        const uint32_t end = st.position + length;
        uint16_t number = 0;
        uint8_t count = 0;
        char name[256] = {};
        if (length >= 3) {
            GetU16(st, number);
            GetU8(st, count);
            count = static_cast<uint8_t>(std::min<uint32_t>(count, end - st.position));
            GetNBytes(st, name, count);
            if (count > 0 && gFontManager && st.fontMapper)
                gFontManager->AddBOTHFontToList(st.fontMapper, int16_t(number), name, nullptr);
        }
        st.position = end;
        return 1;
    }
    if (op >= 0x2D) return SkipWordBlock(st), 1;
    bool ok = true;
    QDPoint pen = st.textPen;
    uint8_t d[2] = {0, 0};
    // The offsets of the relative forms are unsigned bytes.
    if (op == 0x28) {
        ok = GetPoint(st, pen);
    } else if (op == 0x29) {
        ok = GetNBytes(st, d, 1);
        pen.h = Clamp16(pen.h + d[0]);
    } else if (op == 0x2A) {
        ok = GetNBytes(st, d, 1);
        pen.v = Clamp16(pen.v + d[0]);
    } else {
        ok = GetNBytes(st, d, 2);
        pen.h = Clamp16(pen.h + d[0]);
        pen.v = Clamp16(pen.v + d[1]);
    }
    uint8_t count = 0;
    ok = GetU8(st, count) && ok;
    ok = GetNBytes(st, st.scratch, count) && ok;
    if (!ok) return 1;
    st.textPen = pen;
    PP_DrawText(st, st.scratch, count);
    return 1;
}

// The rectangle, rounded-rectangle and oval families.
int16_t ShapeFamily(tyPictParseInfo& st, void (*draw)(tyPictParseInfo&, const QDRect&)) {
    const int low = st.opcode & 0x0F;
    if (low < 8) {
        QDRect r{};
        if (!GetRect(st, r)) return 0;
        st.lastRect = r;
        if (low < 5) draw(st, r);
        return 1;
    }
    if (low < 13) draw(st, st.lastRect);
    return 1;
}

int16_t PP_Rectangle(tyPictParseInfo& st) { return ShapeFamily(st, PP_DrawRectangle); }
int16_t PP_RoundRect(tyPictParseInfo& st) { return ShapeFamily(st, PP_DrawRoundRect); }
int16_t PP_Oval(tyPictParseInfo& st) { return ShapeFamily(st, PP_DrawOval); }

int16_t PP_Arc(tyPictParseInfo& st) {
    const int low = st.opcode & 0x0F;
    if (low < 8) {
        QDRect r{};
        int16_t a = 0, b = 0;
        if (!(GetRect(st, r) & Get16(st, a) & Get16(st, b))) return 0;
        st.lastRect = r;
        st.startAngle = a, st.arcAngle = b;
        if (low < 5) PP_DrawArc(st, r, a, b);
        return 1;
    }
    int16_t a = 0, b = 0;
    if (!(Get16(st, a) & Get16(st, b))) return 0;
    st.startAngle = a, st.arcAngle = b;
    if (low < 13) PP_DrawArc(st, st.lastRect, a, b);
    return 1;
}

int16_t PP_Poly(tyPictParseInfo& st) {
    if (st.opcode >= 0x78) return 1;
    uint16_t size = 0;
    if (!GetU16(st, size)) return 1;
    // The size counts itself and the bounding rectangle: under 10 bytes, or
    // more than the data left, it is no polygon and the walk ends here.
    if (size < 10 || size - 2u > Left(st)) return st.position = st.size, 1;
    Skip(st, 8);
    const uint32_t n = (size - 10u) / 4;
    st.polygon.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        QDPoint p{};
        GetPoint(st, p);
        st.polygon[i] = UPoint{p.h, p.v};
    }
    Skip(st, (size - 10u) % 4);
    if (st.opcode <= 0x74) PP_DrawPoly(st);
    return 1;
}

int16_t PP_Region(tyPictParseInfo& st) {
    if (st.opcode <= 0x87) SkipRegion(st);
    return 1;
}

// A direct-colour image: read to its end and skipped.
int16_t SkipDirectBits(tyPictParseInfo& st) {
    uint8_t map[46];
    if (!Skip(st, 4) || !GetNBytes(st, map, sizeof map)) return 1;
    if (!Skip(st, 18)) return 1;
    if (st.opcode == 0x9B && !SkipRegion(st)) return 1;
    const uint32_t r = (uint32_t(map[0]) << 8 | map[1]) & 0x7FFF;
    const int32_t h = std::max(int16_t(map[6] << 8 | map[7]) - int16_t(map[2] << 8 | map[3]), 0);
    const uint16_t packType = uint16_t(map[12] << 8 | map[13]);
    if (packType == 1 || r < 8) return Skip(st, uint64_t(r) * uint64_t(h)), 1;
    if (packType == 2) return Skip(st, uint64_t(r) * uint64_t(h) * 3 / 4), 1;
    SkipRows(st, r, h, true);
    return 1;
}

int16_t PP_Bits(tyPictParseInfo& st) {
    const uint16_t op = st.opcode;
    if (op >= 0x92 && op <= 0x97) return SkipWordBlock(st), 1;
    if (op == 0x9A || op == 0x9B) return SkipDirectBits(st);
    if (Left(st) < 2) return st.position = st.size, 1;
    const bool colour = (st.data[st.position] & 0x80) != 0;
    const bool region = op == 0x91 || op == 0x99;
    // Only the packed forms pack their rows, and then only rows of 8 bytes or
    // more; the plain forms store every row as it is.
    const bool packedOp = op >= 0x98;
    tyPictBits& b = st.bits;
    b = tyPictBits{};
    b.colour = colour;
    std::vector<uint8_t> row;
    if (!colour) {
        uint16_t rb = 0;
        GetU16(st, rb);
        bool ok = GetRect(st, b.bounds);
        ok = GetRect(st, b.source) && ok;
        ok = GetRect(st, b.destination) && ok;
        ok = Get16(st, b.mode) && ok;
        if (!ok || (region && !SkipRegion(st))) return 1;
        const uint32_t r = rb & 0x7FFF;
        const int32_t w = int32_t(b.bounds.right) - b.bounds.left;
        const int32_t h = std::max(int32_t(b.bounds.bottom) - b.bounds.top, 0);
        const bool packed = packedOp && r >= 8;
        // Rows go to CreateBitmap's layout: each padded to 2 bytes.
        const uint32_t stride = w > 0 ? uint32_t((w + 15) / 16 * 2) : 0;
        const uint64_t blockBytes = uint64_t(stride) * uint64_t(h);
        if (!RowsPlausible(st, r, h, packed, blockBytes)) return st.position = st.size, 1;
        if (gPictureLevel < 2 || w <= 0 || h == 0) return SkipRows(st, r, h, packed), 1;
        b.rowBytes = int32_t(r);
        b.stride = int32_t(stride);
        st.rows.assign(size_t(blockBytes), 0xFF);  // clear picture bits: white
        ReadRows(st, r, h, packed, row, [&](int32_t y, const uint8_t* in) {
            uint8_t* out = st.rows.data() + size_t(y) * stride;
            for (uint32_t i = 0; i < std::min(r, stride); ++i) out[i] = static_cast<uint8_t>(~in[i]);
        });
        PP_DrawBits(st);
        return 1;
    }
    uint8_t map[46];
    if (!GetNBytes(st, map, sizeof map)) return 1;
    auto word = [&](int at) { return int16_t(map[at] << 8 | map[at + 1]); };
    auto dword = [&](int at) { return int32_t(uint32_t(map[at]) << 24 | uint32_t(map[at + 1]) << 16 | uint32_t(map[at + 2]) << 8 | map[at + 3]); };
    const uint32_t r = uint32_t(uint16_t(word(0))) & 0x7FFF;
    b.bounds = QDRect{word(2), word(4), word(6), word(8)};
    b.hResolution = dword(18);
    b.vResolution = dword(22);
    b.pixelSize = word(28);
    int16_t tableSize = 0;
    if (!Skip(st, 6) || !Get16(st, tableSize)) return 1;
    const int64_t entries = std::max<int64_t>(int64_t(tableSize) + 1, 0);
    if (uint64_t(entries) * 8 > Left(st)) return st.position = st.size, 1;
    st.colours.resize(size_t(entries));
    for (tyPictColour& c : st.colours) {
        GetU16(st, c.value), GetU16(st, c.red), GetU16(st, c.green), GetU16(st, c.blue);
    }
    bool ok = GetRect(st, b.source);
    ok = GetRect(st, b.destination) && ok;
    ok = Get16(st, b.mode) && ok;
    if (!ok || (region && !SkipRegion(st))) return 1;
    const int32_t w = int32_t(b.bounds.right) - b.bounds.left;
    const int32_t h = std::max(int32_t(b.bounds.bottom) - b.bounds.top, 0);
    const bool packed = packedOp && r >= 8;
    const int ps = b.pixelSize;
    const bool drawable = ps == 1 || ps == 2 || ps == 4 || ps == 8;
    // A DIB has no 2-bit pixels: those are widened to 4.
    b.dibBitCount = int16_t(ps == 2 ? 4 : ps);
    const uint32_t stride = w > 0 && drawable ? uint32_t((int64_t(w) * b.dibBitCount + 31) / 32 * 4) : 0;
    const uint64_t blockBytes = uint64_t(stride) * uint64_t(h);
    if (!RowsPlausible(st, r, h, packed, blockBytes)) return st.position = st.size, 1;
    if (gPictureLevel < 3 || !drawable || w <= 0 || h == 0) return SkipRows(st, r, h, packed), 1;
    b.rowBytes = int32_t(r);
    b.stride = int32_t(stride);
    st.rows.assign(size_t(blockBytes), 0);
    ReadRows(st, r, h, packed, row, [&](int32_t y, const uint8_t* in) {
        uint8_t* out = st.rows.data() + size_t(h - 1 - y) * stride;  // bottom-up
        if (ps == 2) {
            const uint32_t pixels = std::min<uint32_t>(uint32_t(w), r * 4);
            for (uint32_t i = 0; i < pixels; ++i) {
                const uint8_t v = (in[i >> 2] >> (6 - 2 * (i & 3))) & 3;
                out[i >> 1] |= static_cast<uint8_t>((i & 1) ? v : v << 4);
            }
        } else {
            std::memcpy(out, in, std::min(r, stride));
        }
    });
    PP_DrawColorBits(st);
    return 1;
}

void BuildTable() {
    for (int op = 0; op < 256; ++op) {
        Handler h = PP_Unused;
        if (op >= 0x01 && op <= 0x1F) h = PP_Attribute;
        else if (op >= 0x20 && op <= 0x27) h = PP_Line;
        else if (op >= 0x28 && op <= 0x2F) h = PP_Text;
        else if (op >= 0x30 && op <= 0x3F) h = PP_Rectangle;
        else if (op >= 0x40 && op <= 0x4F) h = PP_RoundRect;
        else if (op >= 0x50 && op <= 0x5F) h = PP_Oval;
        else if (op >= 0x60 && op <= 0x6F) h = PP_Arc;
        else if (op >= 0x70 && op <= 0x7F) h = PP_Poly;
        else if (op >= 0x80 && op <= 0x8F) h = PP_Region;
        else if (op >= 0x90 && op <= 0x9B) h = PP_Bits;
        gTable[op] = h;
    }
    gTableBuilt = true;
}

}  // namespace

void PP_Init() {
    if (!gTableBuilt) BuildTable();
}

bool GetNBytes(tyPictParseInfo& st, void* destination, uint32_t count) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, Left(st)));
    PBlockMove(st.data + st.position, destination, n);
    st.position += n;
    return n == count;
}

bool DetermineType(tyPictParseInfo& st) {
    if (st.size < 12) return false;
    st.position = 2;
    GetRect(st, st.frame);
    if (st.data[10] == 0x11) {
        st.version = 1;
        st.position = 12;
    } else if (st.data[10] == 0x00 && st.data[11] == 0x11) {
        st.version = 2;
        st.position = std::min<uint32_t>(14, st.size);
    } else {
        return false;
    }
    return st.frame.right > st.frame.left && st.frame.bottom > st.frame.top;
}

bool GetNextPart(tyPictParseInfo& st) {
    if (st.position >= st.size) return false;
    if (st.version == 1) {
        uint8_t op = 0;
        GetU8(st, op);
        st.opcode = op;
        if (op == 0xFF) return st.reachedEnd = true, false;
        return true;
    }
    st.position += st.position & 1;
    uint16_t op = 0;
    if (!GetU16(st, op)) return false;
    st.opcode = op;
    if (op == 0x00FF) return st.reachedEnd = true, false;
    return true;
}

int16_t HandleOp(tyPictParseInfo& st) {
    ++st.opcodeCount;
    if (st.opcode == 0) return 1;
    if (st.opcode > 0xFF) return PP_Unused(st);
    PP_Init();
    return gTable[st.opcode](st);
}

bool InitParsing(VMemDesc* picture, const URect& destination, UId graf, tyPictParseInfo& st) {
    st.picture = picture;
    st.destination = destination;
    st.graf = graf;
    auto* mapper = new FontMapper;
    mapper->IFontMapper(9);
    st.fontMapper = mapper;
    PP_InitPort(st);
    if (!picture) return false;
    st.size = VMemGetHandleSize(picture);
    st.wasLocked = VMemGetLockState(picture);
    st.data = static_cast<const uint8_t*>(VMemLock(picture));
    if (!st.data) return false;
    if (!DetermineType(st)) return false;
    return PP_SetUpOriginAndExtents(st);
}

void EndParsing(tyPictParseInfo& st) {
    PP_RestoreOriginAndExtents(st);
    PP_RestorePort(st);
    st.polygon = {};
    st.colours = {};
    st.rows = {};
    if (st.fontMapper) st.fontMapper->Free();
    st.fontMapper = nullptr;
    if (st.data) VMemSetLockState(st.picture, st.wasLocked);
    st.data = nullptr;
}

int16_t DrawMacPicture(VMemDesc* picture, const QDRect& destination, UId graf, tyPictWalk* walk) {
    if (walk) *walk = tyPictWalk{};
    if (gPictureLevel == 0) return 1;
    tyPictParseInfo st;
    int16_t result = 1;
    ProtectAndPass(
        [&] {
            const URect dest{destination.left, destination.top, destination.right, destination.bottom};
            if (InitParsing(picture, dest, graf, st)) {
                while (GetNextPart(st)) {
                    result = HandleOp(st);
                    if (!result) break;
                }
            }
            if (walk) *walk = tyPictWalk{st.opcodeCount, st.reachedEnd, st.position, st.size};
            EndParsing(st);
        },
        [&] { EndParsing(st); });
    return result;
}
