#include "imaging/DocumentColours.h"

tyVLTColor gVLTColors[kVLTColorCount];

namespace {

int32_t RowOf(int32_t n) {
    const auto b = static_cast<int8_t>(n & 0xFF);
    return (b >= 1 && b <= kVLTColorCount) ? b : kVLTBlack;
}

bool SameUCS(tagUGrafColor a, tagUGrafColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.kind == b.kind;
}

bool SameRGB(const QDRGBColor& a, const QDRGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

void InitVLTColors() {
    static constexpr QDRGBColor kColours[kVLTColorCount] = {
        {0x0000, 0x0000, 0x0000},  // Black
        {0xFFFF, 0xFFFF, 0xFFFF},  // White
        {0xDD6B, 0x08C2, 0x06A2},  // Red
        {0x0000, 0x8000, 0x11B0},  // Green
        {0x0000, 0x0000, 0xD400},  // Blue
        {0x0241, 0xAB54, 0xEAFF},  // Cyan
        {0xF2D7, 0x00FA, 0x84EC},  // Magenta
        {0xFC00, 0xF37D, 0x052F},  // Yellow
    };
    for (int32_t i = 0; i < kVLTColorCount; ++i) {
        gVLTColors[i] = tyVLTColor{};
        const QDRGBColor& c = kColours[i];
        gVLTColors[i].rgb = c;
        gVLTColors[i].ucs = tagUGrafColor{static_cast<uint8_t>(c.red >> 8), static_cast<uint8_t>(c.green >> 8),
                                          static_cast<uint8_t>(c.blue >> 8), 0};
    }
}

bool CU_IsValidVLTColor(int32_t n) { return n >= 1 && n <= kVLTColorCount; }

tagUGrafColor MapVLTToUCSColor(int32_t n) { return gVLTColors[RowOf(n) - 1].ucs; }

void MapVLTToRGBColor(QDRGBColor& rgb, int32_t n) { rgb = gVLTColors[RowOf(n) - 1].rgb; }

int32_t MapUCSToVLTColor(tagUGrafColor c) {
    for (int32_t i = 0; i < kVLTColorCount; ++i) {
        if (SameUCS(gVLTColors[i].ucs, c)) return i + 1;
    }
    return 0;
}

int32_t MapRGBToVLTColor(const QDRGBColor& rgb) {
    for (int32_t i = 0; i < kVLTColorCount; ++i) {
        if (SameRGB(gVLTColors[i].rgb, rgb)) return i + 1;
    }
    return 0;
}

int32_t MapRGBToUCSColor(const QDRGBColor& rgb, tagUGrafColor* out) {
    const int32_t n = MapRGBToVLTColor(rgb);
    if (out) {
        *out = n ? gVLTColors[n - 1].ucs
                 : tagUGrafColor{static_cast<uint8_t>(rgb.red >> 8), static_cast<uint8_t>(rgb.green >> 8),
                                 static_cast<uint8_t>(rgb.blue >> 8), 0};
    }
    return n;
}

int32_t MapUCSToRGBColor(tagUGrafColor c, QDRGBColor* out) {
    const int32_t n = MapUCSToVLTColor(c);
    if (out) {
        *out = n ? gVLTColors[n - 1].rgb
                 : QDRGBColor{static_cast<uint16_t>(c.r << 8), static_cast<uint16_t>(c.g << 8),
                              static_cast<uint16_t>(c.b << 8)};
    }
    return n;
}
