// Realised fonts: a font id made concrete at one device pixel size, with its
// integer metrics, one integer advance per cp1252 byte, and each glyph's ink
// as a set of device pixels, rendered once and kept. Text measuring and text
// drawing both read these, so every character is drawn exactly where it was
// measured. Includes Qt: never included from a header the program sees.
//
// Two backends: Qt's fonts through fontconfig, and a fixed-advance fake one
// (VELTRANE_FAKE_FONTS=1) that needs no font files and never changes.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/internal/Raster.h"

namespace toolkit {

struct Graf;

// A glyph's ink, x relative to the pen position and y to the baseline (down
// is positive). The spans of row top + i are spans[rowStart[i]] up to
// spans[rowStart[i + 1]], sorted by x, neither overlapping nor touching.
struct GlyphInk {
    int32_t top = 0;
    int32_t left = 0, right = 0;     // the columns the ink spans, [left, right)
    std::vector<raster::Span> spans;
    std::vector<uint32_t> rowStart;  // one more entry than there are rows
    int32_t rows() const { return rowStart.empty() ? 0 : static_cast<int32_t>(rowStart.size()) - 1; }
};

// What a realised font is made from.
struct FontKey {
    QString family;      // the family actually used (faces already mapped)
    int32_t pixels = 0;  // em height in device pixels
    int32_t weight = 400;
    bool italic = false, underline = false, strikeout = false;
    bool fake = false;
    bool operator==(const FontKey&) const = default;
};

class RealFont {
public:
    explicit RealFont(const FontKey& key);
    RealFont(const RealFont&) = delete;
    RealFont& operator=(const RealFont&) = delete;

    const FontKey& key() const { return key_; }
    // Device pixels, all integers.
    int32_t em() const { return key_.pixels; }
    int32_t ascent() const { return ascent_; }
    int32_t descent() const { return descent_; }
    int32_t leading() const { return leading_; }
    int32_t advance(uint8_t byte) const { return advances_[byte]; }
    // Underline and strikeout bands: their first row relative to the
    // baseline, and their thickness.
    int32_t underlineTop() const { return underlineTop_; }
    int32_t strikeoutTop() const { return strikeoutTop_; }
    int32_t lineWidth() const { return lineWidth_; }

    // The byte's ink, rendered on first use without antialiasing.
    const GlyphInk& ink(uint8_t byte);

    // For print documents, where text stays text: the Qt font at the
    // realised size and the glyph of each byte (0 none). Not for the fake
    // backend, which has no Qt font.
    const QFont& qfont() const { return qfont_; }
    const QRawFont& rawFont();
    uint32_t glyphIndex(uint8_t byte);

private:
    void renderInk(uint8_t byte, GlyphInk& out) const;
    void fakeInk(uint8_t byte, GlyphInk& out) const;

    FontKey key_;
    QFont qfont_;
    int32_t ascent_ = 0, descent_ = 0, leading_ = 0;
    int32_t underlineTop_ = 0, strikeoutTop_ = 0, lineWidth_ = 1;
    std::array<int32_t, 256> advances_{};
    std::array<std::unique_ptr<GlyphInk>, 256> inks_;
    bool rawReady_ = false;
    QRawFont raw_;
    std::array<uint32_t, 256> glyphs_{};
    bool glyphsReady_ = false;
};

// Whether VELTRANE_FAKE_FONTS=1 chooses the fake backend.
bool fakeFonts();

// The realised font of a font id (0 the system font) on a graf at the
// graf's current mapping: em height in logical units = points x logical
// units per inch / 72, realised at round(em x vertical scale) device
// pixels. Null, with 9218 set under the given component, for a stale id.
RealFont* realiseFont(Client& c, UId font, const Graf& g, int16_t component);

// Device pixels to the graf's logical units vertically and horizontally,
// rounded to the nearest unit, or up (so a measured box holds its pixels).
int32_t pixelsToLogicalY(const Graf& g, int32_t pixels);
int32_t pixelsToLogicalXCeil(const Graf& g, int32_t pixels);
int32_t pixelsToLogicalYCeil(const Graf& g, int32_t pixels);

}  // namespace toolkit
