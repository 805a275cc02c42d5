// Documents built byte by byte from the file format's tables, with no code of
// the program's own: the header, the defaults, the three drawing records and
// the chart's objects, ends, connections, vertices, title, texts and
// pictures, then the font table and the Windows block. Records are
// big-endian as in a file, or in memory order as in clipboard data kept in
// memory; styled texts are always in their stored form and the Windows block
// always little-endian.
//
// Used by the reader's tests, by the fuzz target's corpus and by the reading
// benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace docbytes {

using Bytes = std::vector<uint8_t>;

// Appends fields in either byte order.
class Out {
public:
    explicit Out(bool bigEndian) : big_(bigEndian) {}
    Bytes bytes;

    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        if (big_) {
            u8(v >> 8);
            u8(v);
        } else {
            u8(v);
            u8(v >> 8);
        }
    }
    void u32(uint32_t v) {
        if (big_) {
            u16(v >> 16);
            u16(v);
        } else {
            u16(v);
            u16(v >> 16);
        }
    }
    void raw(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void text(const std::string& s) { raw(s.data(), s.size()); }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    // An 80-bit extended real: sign and 15-bit exponent, then the 64-bit
    // mantissa with its integer bit, most significant first; memory order is
    // the ten bytes reversed.
    void extended(double value) {
        uint8_t be[10] = {};
        if (value != 0 && std::isfinite(value)) {
            int exponent = 0;
            double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
            auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
            uint32_t biased = static_cast<uint32_t>(exponent - 1 + 16383) | (value < 0 ? 0x8000u : 0u);
            be[0] = static_cast<uint8_t>(biased >> 8);
            be[1] = static_cast<uint8_t>(biased);
            for (int i = 0; i < 8; ++i) be[2 + i] = static_cast<uint8_t>(mantissa >> (56 - 8 * i));
        } else if (std::isnan(value)) {
            be[0] = 0x7F, be[1] = 0xFF, be[2] = 0xC0;
        } else if (std::isinf(value)) {
            be[0] = 0x7F, be[1] = 0xFF, be[2] = 0x80;
        }
        for (int i = 0; i < 10; ++i) u8(big_ ? be[i] : be[9 - i]);
    }
    void rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
        u16(static_cast<uint16_t>(top));
        u16(static_cast<uint16_t>(left));
        u16(static_cast<uint16_t>(bottom));
        u16(static_cast<uint16_t>(right));
    }
    size_t size() const { return bytes.size(); }

private:
    bool big_;
};

struct Rect {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct Run {
    int32_t start = 0;
    int16_t lineHeight = 16, ascent = 12, font = 3;
    uint8_t face = 0;
    int16_t size = 12;
    uint16_t red = 0, green = 0, blue = 0;
};

// A styled-text record in its stored form: the texts are taken as given, in
// the Macintosh character set.
struct StyledText {
    std::string symbol = std::string(1, '\0');  // an empty text is one zero byte
    std::vector<Run> symbolRuns;
    std::string note;
    std::vector<Run> noteRuns;
    std::string number;  // without its length byte; empty: no section
    std::string title;   // likewise
    Rect symbolRect, noteRect, thirdRect;
    int16_t justification = 1;
    // Section lengths and a run count to store instead of the true ones.
    static constexpr int16_t kTrue = INT16_MIN;
    int16_t lengthOverride[10] = {kTrue, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue, kTrue};
    int16_t symbolRunCountOverride = kTrue;

    Bytes Build() const {
        Out runs1(true), runs3(true);
        auto putRuns = [](Out& o, const std::vector<Run>& runs, int16_t countOverride) {
            if (runs.empty() && countOverride == kTrue) return;
            o.u16(static_cast<uint16_t>(countOverride != kTrue ? countOverride : static_cast<int16_t>(runs.size())));
            for (const Run& r : runs) {
                o.u32(static_cast<uint32_t>(r.start));
                o.u16(static_cast<uint16_t>(r.lineHeight));
                o.u16(static_cast<uint16_t>(r.ascent));
                o.u16(static_cast<uint16_t>(r.font));
                o.u8(r.face);
                o.u8(0);
                o.u16(static_cast<uint16_t>(r.size));
                o.u16(r.red);
                o.u16(r.green);
                o.u16(r.blue);
            }
        };
        putRuns(runs1, symbolRuns, symbolRunCountOverride);
        putRuns(runs3, noteRuns, kTrue);
        auto pstring = [](const std::string& s) {
            if (s.empty()) return std::string();
            return std::string(1, static_cast<char>(s.size())) + s;
        };
        const std::string sections[10] = {symbol, std::string(runs1.bytes.begin(), runs1.bytes.end()), note,
                                          std::string(runs3.bytes.begin(), runs3.bytes.end()), "", "",
                                          pstring(number), pstring(title), "", ""};
        Out o(true);
        for (int k = 0; k < 10; ++k) {
            int16_t length = lengthOverride[k] != kTrue ? lengthOverride[k] : static_cast<int16_t>(sections[k].size());
            o.u16(static_cast<uint16_t>(length));
        }
        for (const Rect& r : {symbolRect, noteRect, thirdRect}) {
            o.rect(r.top, r.left, r.bottom, r.right);
            o.u16(static_cast<uint16_t>(justification));
            o.u8(0);
            o.u8(0);
        }
        for (int k : {0, 1, 2, 3, 6, 7}) o.text(sections[k]);
        return o.bytes;
    }
};

struct Object {
    Rect bounds{10, 10, 60, 90};
    uint8_t shape = 4;  // a process symbol
    uint8_t textBackground = 1, free = 0, selected = 0, visible = 1, lineAttr = 1, penPattern = 12;
    uint32_t penColor = 1;
    uint8_t numbered = 1, fillPattern = 2;
    uint32_t fillColor = 2, textColor = 1;
    Rect noteRect;
    int16_t noteScrollV = 0, noteScrollH = 0;
    int64_t dataSize = -1;  // -1: the size of data
    int16_t firstEnd = 0, lastEnd = 0, lowerLevel = 0, drawing = 2;
    int16_t prev = -1, next = -1;  // -1: the neighbours in stored order
    // The supplement: a line's first vertex and arrows, an off-page
    // connector's target, or four bytes kept as they are.
    int16_t firstVertex = 0, targetDrawing = 0, targetObject = 0;
    uint8_t arrowAtFirst = 0, arrowAtLast = 0;
    uint8_t supplement[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    Bytes data;  // a styled text in stored form, or a picture's bytes
};

struct End {
    int16_t connection = 0, farSymbol = 0, partner = 0, vertex = 0;
    uint8_t arrow = 0;
    int16_t prev = 0, next = 0, boundText = 0;
    uint8_t bindStyle = 1;
};

struct Connection {
    int16_t firstVertex = 0, lastVertex = 0;
    Rect bounds{0, 0, 10, 10};
    uint8_t lineAttr = 1, penPattern = 12;
    uint32_t penColor = 1;
    uint8_t pathType = 1, selected = 0, visible = 1;
};

struct Vertex {
    int16_t v = 0, h = 0;
    uint8_t boundFlag = 0;
    int16_t next = 0, prev = 0;
};

struct Entry {
    char tag[4];
    Bytes data;
    int32_t offset = -1;  // -1: where the data are written
    int32_t length = -1;
};

struct Document {
    bool bigEndian = true;
    char type[4] = {'V', 'L', 'T', 'D'};
    int16_t drawingCount = 1, currentDrawing = 2;
    // Defaults.
    double gridSpacingH = 0.5, gridSpacingV = 0.5;
    uint8_t gridUnits = 1;
    int16_t gridH = 36, gridV = 36;
    int16_t textFont = 1, fontSize = 12;
    std::vector<uint8_t> palette;  // colour numbers as stored
    uint8_t paletteCount = 0xFF;    // 0xFF: palette.size()
    bool reservedMW = false;        // "M", "W" in bytes 258 and 259
    // The chart.
    std::vector<Object> objects;
    std::vector<End> ends;
    std::vector<Connection> connections;
    std::vector<Vertex> vertices;
    int16_t objectHead = -1, objectTail = -1;  // -1: the first and last stored
    int16_t chartNext = 0, chartPrev = 0;
    int16_t reservedPrev = 0;  // the back link stored for drawings 0 and 1
    int16_t zoom = 100, drawingHeight = 792, drawingWidth = 576;
    uint8_t titleLength = 1;
    // Counts to store instead of the true ones.
    static constexpr int32_t kTrueCount = INT32_MIN;
    int32_t objectCount = kTrueCount, endCount = kTrueCount, connectionCount = kTrueCount,
            vertexCount = kTrueCount;
    int16_t reservedObjectCount = 0;  // the count stored for drawing 0
    uint8_t reservedTitleLength = 0;  // the title length stored for drawing 0
    // Trailers.
    Bytes macFontTable;  // written when not empty
    bool windowsBlock = false;
    int reservedEntries = 2;
    std::vector<Entry> entries;

    // Byte offsets of the blocks in the last document built.
    size_t chartContents = 0, objectsAt = 0, endsAt = 0, connectionsAt = 0, verticesAt = 0, titleAt = 0,
           textsAt = 0, trailerAt = 0;

    Bytes Build() {
        Out o(bigEndian);
        auto counted = [](int32_t given, size_t real) {
            return given != kTrueCount ? given : static_cast<int32_t>(real);
        };
        const int32_t nObjects = counted(objectCount, objects.size());
        const int32_t nEnds = counted(endCount, ends.size());
        const int32_t nConnections = counted(connectionCount, connections.size());
        const int32_t nVertices = counted(vertexCount, vertices.size());

        // Header.
        o.u16(42);
        o.u16(36);
        o.u16(static_cast<uint16_t>(drawingCount));
        o.u16(5);
        o.u16(static_cast<uint16_t>(currentDrawing));
        o.u16(2);
        o.zeros(26);
        o.u16(0);
        o.raw(type, 4);
        for (int i = 0; i < 48; ++i) o.u16(0);

        // Defaults, with the trailers' places filled in once they are known.
        const size_t defaults = o.size();
        const uint8_t settings[24] = {1, 1, 0, 0, 1, 1, 2, 0, 2, 12, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0};
        o.raw(settings, 24);
        for (int v : {80, 50, static_cast<int>(gridH), static_cast<int>(gridV), 1, static_cast<int>(textFont)})
            o.u16(static_cast<uint16_t>(v));
        o.u32(2);  // fill colour
        o.u32(1);  // pen colour
        o.u16(0);
        o.u16(0);
        o.u16(72);
        o.u16(72);
        o.rect(0, 0, 792, 576);
        o.rect(-18, -18, 828, 594);
        o.zeros(96);
        o.extended(gridSpacingH);
        o.extended(gridSpacingV);
        o.u8(gridUnits);
        o.u8(1);  // text background
        o.u8(1);
        o.u8(0);
        o.u32(1);  // text colour
        const uint8_t more[10] = {1, 1, 0, 0, 0, 0, 1, 0, 0, 36};
        o.raw(more, 10);
        o.u16(static_cast<uint16_t>(fontSize));
        o.u32(0);
        o.zeros(4);
        o.u32(0);
        o.u32(0);
        o.zeros(4);
        o.u32(0);
        o.u32(0);
        uint8_t list[10] = {};
        for (size_t i = 0; i < palette.size() && i < 8; ++i) list[1 + i] = palette[i];
        list[9] = paletteCount == 0xFF ? static_cast<uint8_t>(palette.size()) : paletteCount;
        o.raw(list, 10);
        const size_t fontTag = o.size();
        o.zeros(4);
        o.u32(0);  // font table offset
        o.u32(0);  // and length
        o.zeros(4);
        o.u8(reservedMW ? 'M' : 0);
        o.u8(reservedMW ? 'W' : 0);
        const size_t windowsPlace = o.size();
        o.u32(0);
        o.u32(0);
        o.u16(0);  // the Windows block's mark
        for (int i = 0; i < 8; ++i) o.u16(0);

        o.zeros(3072);  // icons

        // Drawings 0 and 1, then the chart.
        for (int16_t i = 0; i < 3; ++i) {
            const bool chart = i == 2;
            o.u16(static_cast<uint16_t>(i));
            o.u16(0);
            o.zeros(2);
            o.u8(0);
            o.u8(chart ? titleLength : i == 0 ? reservedTitleLength : 0);
            o.u16(0);
            o.u16(chart ? 1 : 0);  // next symbol number
            o.u32(0);
            o.u16(static_cast<uint16_t>(chart ? nObjects : i == 0 ? reservedObjectCount : 0));
            o.u16(static_cast<uint16_t>(chart ? (nObjects + 9) / 10 * 10 : 0));
            o.u16(0);
            int16_t head = objectHead >= 0 ? objectHead : static_cast<int16_t>(objects.empty() ? 0 : 1);
            int16_t tail = objectTail >= 0 ? objectTail : static_cast<int16_t>(objects.size());
            o.u16(static_cast<uint16_t>(chart ? head : 0));
            o.u16(static_cast<uint16_t>(chart ? tail : 0));
            o.u16(0);
            o.u16(0);
            o.u32(0);
            o.u16(static_cast<uint16_t>(chart ? nEnds : 0));
            o.u16(static_cast<uint16_t>(chart ? (nEnds + 39) / 40 * 40 : 0));
            o.u16(0);
            o.u32(0);
            o.u32(0);
            o.u16(static_cast<uint16_t>(chart ? nConnections : 0));
            o.u16(static_cast<uint16_t>(chart ? (nConnections + 19) / 20 * 20 : 0));
            o.u16(0);
            o.u32(0);
            o.u32(0);
            o.u16(static_cast<uint16_t>(chart ? nVertices : 0));
            o.u16(static_cast<uint16_t>(chart ? (nVertices + 59) / 60 * 60 : 0));
            o.u16(0);
            o.u32(0);
            o.u32(0);              // chart window
            o.rect(0, 0, 0, 0);    // window rectangle
            o.u16(0);
            o.u16(0);
            o.u16(static_cast<uint16_t>(drawingHeight));
            o.u16(static_cast<uint16_t>(drawingWidth));
            o.u32(0);
            o.u16(static_cast<uint16_t>(zoom));
            o.u32(0);
            o.u32(0);
            o.u32(0);
            o.u16(0);  // parent object
            o.u16(0);  // parent drawing
            o.u16(static_cast<uint16_t>(chart ? chartPrev : reservedPrev));
            o.u16(static_cast<uint16_t>(chart ? chartNext : 2));
        }

        o.zeros(2112);  // custom symbols

        chartContents = objectsAt = o.size();
        for (size_t k = 0; k < objects.size(); ++k) {
            const Object& b = objects[k];
            const auto index = static_cast<int16_t>(k + 1);
            o.rect(b.bounds.top, b.bounds.left, b.bounds.bottom, b.bounds.right);
            o.u16(static_cast<uint16_t>(index));
            const uint8_t bytes8[8] = {b.shape, b.textBackground, b.free, b.selected, b.visible, 0, b.lineAttr,
                                       b.penPattern};
            o.raw(bytes8, 8);
            o.u32(b.penColor);
            o.u8(b.numbered);
            o.u8(b.fillPattern);
            o.u32(b.fillColor);
            o.u32(b.textColor);
            o.rect(b.noteRect.top, b.noteRect.left, b.noteRect.bottom, b.noteRect.right);
            o.u16(static_cast<uint16_t>(b.noteScrollV));
            o.u16(static_cast<uint16_t>(b.noteScrollH));
            o.u32(0xDEADBEEF);  // a note window handle, meaningless
            o.u32(static_cast<uint32_t>(b.dataSize >= 0 ? b.dataSize : static_cast<int64_t>(b.data.size())));
            int16_t prev = b.prev >= 0 ? b.prev : static_cast<int16_t>(k);
            int16_t next = b.next >= 0 ? b.next : static_cast<int16_t>(k + 1 < objects.size() ? k + 2 : 0);
            for (int16_t v : {b.firstEnd, b.lastEnd, b.lowerLevel, b.drawing, prev, next})
                o.u16(static_cast<uint16_t>(v));
            o.u32(0xCAFEF00D);  // a text handle, meaningless
            o.zeros(2);
            if (b.shape == 3 || b.shape == 17) {
                o.u16(static_cast<uint16_t>(b.firstVertex));
                o.u8(b.arrowAtFirst);
                o.u8(b.arrowAtLast);
            } else if (b.shape == 19) {
                o.u16(static_cast<uint16_t>(b.targetDrawing));
                o.u16(static_cast<uint16_t>(b.targetObject));
            } else if (b.shape == 20) {
                o.u32(0x12345678);  // a picture handle, meaningless
            } else {
                o.raw(b.supplement, 4);
            }
        }
        endsAt = o.size();
        for (size_t k = 0; k < ends.size(); ++k) {
            const End& e = ends[k];
            for (int16_t v : {e.connection, static_cast<int16_t>(k + 1), e.farSymbol, e.partner, e.vertex})
                o.u16(static_cast<uint16_t>(v));
            o.u8(e.arrow);
            o.u8(0);
            for (int16_t v : {e.prev, e.next, e.boundText}) o.u16(static_cast<uint16_t>(v));
            o.u8(e.bindStyle);
            o.u8(0);
        }
        connectionsAt = o.size();
        for (size_t k = 0; k < connections.size(); ++k) {
            const Connection& c = connections[k];
            o.u16(static_cast<uint16_t>(c.firstVertex));
            o.u16(static_cast<uint16_t>(c.lastVertex));
            o.u16(static_cast<uint16_t>(k + 1));
            o.rect(c.bounds.top, c.bounds.left, c.bounds.bottom, c.bounds.right);
            o.u8(c.lineAttr);
            o.u8(c.penPattern);
            o.u32(c.penColor);
            const uint8_t flags[4] = {c.pathType, c.selected, 0, c.visible};
            o.raw(flags, 4);
            o.u32(0);
        }
        verticesAt = o.size();
        for (size_t k = 0; k < vertices.size(); ++k) {
            const Vertex& v = vertices[k];
            o.u16(static_cast<uint16_t>(v.v));
            o.u16(static_cast<uint16_t>(v.h));
            o.u16(static_cast<uint16_t>(k + 1));
            o.u8(0);
            o.u8(v.boundFlag);
            o.u16(static_cast<uint16_t>(v.next));
            o.u16(static_cast<uint16_t>(v.prev));
        }
        titleAt = o.size();
        o.zeros(titleLength);
        textsAt = o.size();
        for (const Object& b : objects) {
            if (b.shape == 3 || (b.shape >= 101 && b.shape <= 124)) continue;
            o.raw(b.data.data(), b.data.size());
        }
        trailerAt = o.size();

        auto patch16 = [&](size_t at, uint16_t v) {
            Out p(bigEndian);
            p.u16(v);
            std::memcpy(o.bytes.data() + at, p.bytes.data(), 2);
        };
        auto patch32 = [&](size_t at, uint32_t v) {
            Out p(bigEndian);
            p.u32(v);
            std::memcpy(o.bytes.data() + at, p.bytes.data(), 4);
        };
        if (!macFontTable.empty()) {
            std::memcpy(o.bytes.data() + fontTag, "FONT", 4);
            patch32(fontTag + 4, static_cast<uint32_t>(o.size()));
            patch32(fontTag + 8, static_cast<uint32_t>(macFontTable.size()));
            o.raw(macFontTable.data(), macFontTable.size());
        }
        if (windowsBlock) {
            const size_t block = o.size();
            patch32(windowsPlace, static_cast<uint32_t>(block));
            patch32(windowsPlace + 4, 12);
            patch16(windowsPlace + 8, static_cast<uint16_t>('M' | ('W' << 8)));
            Out w(false);
            w.text("MSWT");
            w.u16(static_cast<uint16_t>(entries.size()));
            size_t dataAt = block + 6 + 12 * static_cast<size_t>(reservedEntries);
            for (const Entry& e : entries) {
                w.raw(e.tag, 4);
                w.u32(static_cast<uint32_t>(e.offset >= 0 ? e.offset : static_cast<int64_t>(dataAt)));
                w.u32(static_cast<uint32_t>(e.length >= 0 ? e.length : static_cast<int64_t>(e.data.size())));
                dataAt += e.data.size();
            }
            for (size_t k = entries.size(); k < static_cast<size_t>(reservedEntries); ++k) w.zeros(12);
            for (const Entry& e : entries) w.raw(e.data.data(), e.data.size());
            o.raw(w.bytes.data(), w.bytes.size());
        }
        (void)defaults;
        return o.bytes;
    }
};

}  // namespace docbytes
