// The table of pictures the reader's tests draw: each built byte by byte from
// the published layout, each meant to be read to its end opcode.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/imaging/PictBytes.h"

struct PictFixture {
    std::string name;
    PictBytes bytes;
    QDRect destination;
};

namespace pictfixtures {

inline void Pattern(PictBytes& p, uint8_t a, uint8_t b) {
    for (int i = 0; i < 8; ++i) p.b(i % 2 ? b : a);
}

// A pixel map record (46 bytes) of an indexed map.
inline void PixMap(PictBytes& p, int rowBytes, QDRect bounds, int pixelSize, int packType = 0) {
    p.w(int16_t(0x8000 | rowBytes));
    p.rect(bounds);
    p.w(0), p.w(int16_t(packType)), p.l(0);
    p.l(0x00480000), p.l(0x00480000);
    p.w(pixelSize > 8 ? 16 : 0), p.w(int16_t(pixelSize)), p.w(pixelSize > 8 ? 3 : 1), p.w(int16_t(pixelSize > 8 ? 8 : pixelSize));
    p.l(0), p.l(0), p.l(0);
}

inline void ColourTable(PictBytes& p, const std::vector<std::array<uint16_t, 3>>& colours) {
    p.l(0), p.w(0), p.w(int16_t(colours.size() - 1));
    for (size_t i = 0; i < colours.size(); ++i) p.w(int16_t(i)), p.w(int16_t(colours[i][0])), p.w(int16_t(colours[i][1])), p.w(int16_t(colours[i][2]));
}

// Rows packed as one literal run each (count byte, flag, bytes).
inline void PackedRows(PictBytes& p, int rowBytes, int height, uint8_t (*value)(int x, int y)) {
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < rowBytes; x += 64) {
            const int n = std::min(64, rowBytes - x);
            row.push_back(uint8_t(n - 1));
            for (int i = 0; i < n; ++i) row.push_back(value(x + i, y));
        }
        if (rowBytes > 250) {
            p.w(int16_t(row.size()));
        } else {
            p.b(uint8_t(row.size()));
        }
        p.raw(row);
    }
}

inline PictFixture Version1() {
    PictBytes p(1, QDRect{0, 0, 100, 150});
    p.op(0x07), p.pt(1, 3);                    // pen width 3 (horizontal part)
    p.op(0x30), p.rect({45, 10, 95, 60});      // frame rect
    p.op(0x07), p.pt(1, 1);
    p.op(0x09), Pattern(p, 0xAA, 0x55);        // pen pattern
    p.op(0x31), p.rect({5, 5, 40, 60});        // paint rect in the pen pattern
    p.op(0x0A), Pattern(p, 0xF0, 0x0F);
    p.op(0x34), p.rect({5, 70, 40, 140});      // fill rect in the fill pattern
    p.op(0x09), Pattern(p, 0xFF, 0xFF);
    p.op(0x0B), p.pt(10, 20);
    p.op(0x40), p.rect({45, 70, 95, 140});     // frame round rect
    p.op(0x51), p.rect({55, 80, 85, 130});     // paint oval
    p.op(0x20), p.pt(0, 0), p.pt(100, 150);    // line
    p.op(0x22), p.pt(5, 75), p.b(20), p.b(uint8_t(-10));  // short line
    p.op(0x61), p.rect({50, 15, 90, 55}), p.w(0), p.w(90);      // paint wedge
    p.op(0x60), p.rect({50, 15, 90, 55}), p.w(180), p.w(-90);   // frame arc
    p.op(0x70), p.selfSize(), p.rect({60, 20, 90, 50}), p.pt(60, 35), p.pt(90, 50), p.pt(90, 20), p.selfDone();
    p.op(0x80), p.region({0, 0, 10, 10});     // regions are skipped
    p.op(0x01), p.region({0, 0, 100, 150});   // clip: skipped
    p.op(0x28), p.pt(97, 5), p.b(2), p.b('P'), p.b('i');
    p.op(0x29), p.b(0x82), p.b(2), p.b('c'), p.b('t');  // 130 to the right, unsigned
    // A monochrome bit image, not packed: 2 row bytes, 16 x 8.
    p.op(0x90), p.w(2), p.rect({0, 0, 8, 16}), p.rect({0, 0, 8, 16}), p.rect({60, 100, 68, 116}), p.w(0);
    for (int y = 0; y < 8; ++y) p.b(uint8_t(0xFF >> y)), p.b(uint8_t(0x0F << (y % 4)));
    // A packed one of 8 row bytes (64 x 4), stretched to twice its height.
    p.op(0x98), p.w(8), p.rect({0, 0, 4, 64}), p.rect({0, 0, 4, 64}), p.rect({70, 20, 78, 84}), p.w(0);
    PackedRows(p, 8, 4, [](int x, int y) { return uint8_t(x % 2 ? 0xCC >> y : 0x3C); });
    // Row bytes wider than the rows need (6 for 20 pixels): drawn from the
    // rows' own start each time.
    p.op(0x90), p.w(6), p.rect({0, 0, 6, 20}), p.rect({0, 0, 6, 20}), p.rect({88, 120, 94, 140}), p.w(0);
    for (int y = 0; y < 6; ++y) p.b(0xF0), p.b(0x0F), p.b(0xC0), p.b(0xFF), p.b(0xFF), p.b(0xFF);
    // The origin moves by dh = -10, dv = 0: the square lands 10 to the right.
    p.op(0x0C), p.w(-10), p.w(0);
    p.op(0x31), p.rect({0, 0, 10, 10});
    return {"v1", std::move(p), QDRect{10, 10, 110, 160}};
}

inline PictFixture Version2() {
    PictBytes p(2, QDRect{0, 0, 80, 120});
    p.op(0x001A), p.w(-1), p.w(0), p.w(0);           // red
    p.op(0x0031), p.rect({0, 0, 20, 30});
    p.op(0x001B), p.w(0), p.w(0), p.w(-1);           // blue background
    // Pixel patterns: type 2 holds a colour, type 1 a pixel map.
    p.op(0x0012), p.w(2), Pattern(p, 0x11, 0x22), p.w(0x1000), p.w(0x2000), p.w(0x3000);
    p.op(0x0013), p.w(1), Pattern(p, 0x33, 0x44), PixMap(p, 2, {0, 0, 8, 8}, 1);
    ColourTable(p, {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}});
    for (int i = 0; i < 16; ++i) p.b(uint8_t(0x5A + i));
    // An 8-bit map, packed rows of 40 bytes.
    p.op(0x0098), PixMap(p, 40, {0, 0, 20, 40}, 8);
    ColourTable(p, {{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}});
    p.rect({0, 0, 20, 40}), p.rect({25, 5, 45, 45}), p.w(0);
    PackedRows(p, 40, 20, [](int x, int y) { return uint8_t((x / 10 + y / 5) % 4); });
    // A 2-bit map of 4 row bytes: not packed, pixels widened for drawing.
    p.op(0x0098), PixMap(p, 4, {0, 0, 8, 16}, 2);
    ColourTable(p, {{0xFFFF, 0xFFFF, 0}, {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0xFFFF}, {0x8000, 0x8000, 0x8000}});
    p.rect({0, 0, 8, 16}), p.rect({25, 50, 33, 66}), p.w(0);
    for (int y = 0; y < 8; ++y)
        for (int i = 0; i < 4; ++i) p.b(uint8_t(y % 2 ? 0x1B : 0xE4));
    // A 4-bit map with a mask region, 10 row bytes packed, its source a part
    // of its bounds.
    p.op(0x0099), PixMap(p, 10, {0, 0, 10, 20}, 4);
    {
        std::vector<std::array<uint16_t, 3>> grey;
        for (int i = 0; i < 16; ++i) grey.push_back({uint16_t(i * 0x1111), uint16_t(0xFFFF - i * 0x1111), 0x8000});
        ColourTable(p, grey);
    }
    p.rect({2, 4, 10, 20}), p.rect({50, 5, 58, 21}), p.w(0), p.region({50, 5, 58, 21});
    PackedRows(p, 10, 10, [](int x, int y) { return uint8_t((x + y) * 0x11); });
    // Direct bits, read and skipped: 32 bits packed by rows, 16 bits, and the
    // unpacked and pad-dropping types.
    p.op(0x009A), p.l(0xFF), PixMap(p, 64, {0, 0, 4, 16}, 32, 4), p.rect({0, 0, 4, 16}), p.rect({0, 0, 4, 16}), p.w(0);
    PackedRows(p, 64, 4, [](int x, int y) { return uint8_t(x * y); });
    p.op(0x009B), p.l(0xFF), PixMap(p, 32, {0, 0, 3, 16}, 16, 3), p.rect({0, 0, 3, 16}), p.rect({0, 0, 3, 16}), p.w(0);
    p.region({0, 0, 3, 16});
    PackedRows(p, 32, 3, [](int x, int) { return uint8_t(x); });
    p.op(0x009A), p.l(0), PixMap(p, 16, {0, 0, 2, 4}, 32, 1), p.rect({0, 0, 2, 4}), p.rect({0, 0, 2, 4}), p.w(0);
    for (int i = 0; i < 32; ++i) p.b(uint8_t(i));
    p.op(0x009A), p.l(0), PixMap(p, 16, {0, 0, 2, 4}, 32, 2), p.rect({0, 0, 2, 4}), p.rect({0, 0, 2, 4}), p.w(0);
    for (int i = 0; i < 24; ++i) p.b(uint8_t(i));
    // Comments and reserved opcodes of each length.
    p.op(0x00A0), p.w(100);
    p.op(0x00A1), p.w(100), p.wordLength(), p.raw(std::vector<uint8_t>(10, 7)), p.done();
    p.op(0x0150), p.w(1);
    p.op(0x0350), p.l(1);
    p.op(0x0C00), p.raw(std::vector<uint8_t>(24, 1));
    p.op(0x1000), p.raw(std::vector<uint8_t>(24, 2));
    p.op(0x7F10), p.raw(std::vector<uint8_t>(254, 3));
    p.op(0x8010);
    p.op(0x8210), p.longLength(), p.raw(std::vector<uint8_t>(6, 4)), p.done();
    p.op(0x0024), p.wordLength(), p.l(5), p.done();
    p.op(0x00D0), p.longLength(), p.b(1), p.b(2), p.b(3), p.done();  // odd: padding follows
    p.op(0x0092), p.wordLength(), p.w(6), p.done();
    p.op(0x009C), p.wordLength(), p.done();
    p.op(0x00A2), p.wordLength(), p.b(9), p.done();
    p.op(0x00B0);
    p.op(0x00CF);
    p.op(0x0100), p.w(0);
    // Fonts and text: a font named, chosen, sized and made bold.
    p.op(0x002C), p.wordLength(), p.w(20), p.b(5), p.raw({'A', 'r', 'i', 'a', 'l'}), p.done();
    p.op(0x0003), p.w(20);
    p.op(0x000D), p.w(12);
    p.op(0x0004), p.b(1);
    p.op(0x000E), p.l(409);  // classic blue
    p.op(0x0028), p.pt(75, 60), p.b(2), p.b('A'), p.b('b');
    p.op(0x002B), p.b(20), p.b(0), p.b(1), p.b('c');
    p.op(0x0007), p.pt(2, 2);
    p.op(0x0050), p.rect({50, 70, 78, 118});
    p.op(0x000E), p.l(341);  // classic green
    p.op(0x0071), p.selfSize(), p.rect({5, 60, 45, 115}), p.pt(5, 90), p.pt(45, 115), p.pt(45, 60), p.pt(5, 90), p.selfDone();
    p.op(0x0081), p.region({0, 0, 80, 120});
    p.op(0x0033), p.rect({8, 35, 18, 50});  // invert
    p.op(0x0063), p.rect({30, 70, 48, 110}), p.w(270), p.w(450);  // invert wedge, angle past 360
    return {"v2", std::move(p), QDRect{10, 10, 130, 190}};
}

inline std::vector<PictFixture> All() { return {Version1(), Version2()}; }

}  // namespace pictfixtures
