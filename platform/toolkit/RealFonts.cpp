// Realised fonts: metrics, advances and glyph ink for one font at one device
// pixel size, from Qt's fonts or from the fixed-advance fake backend.
//
// Glyphs are rendered one at a time at an integer pen position without
// antialiasing and kept as pixel spans, so a text is the union of its
// glyphs' spans placed at their integer advances: what is measured is what
// is drawn, pixel for pixel, at any zoom.

#include "platform/toolkit/internal/RealFonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/toolkit/internal/Cp1252.h"

namespace toolkit {
namespace {

// Control bytes have no glyph and take no room: a stray line end or tab in
// a text run draws nothing.
bool isControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

QChar displayChar(uint8_t byte) {
    const char b = static_cast<char>(byte);
    return fromCp1252ForDisplay(std::string_view(&b, 1)).at(0);
}

// The fake backend's glyphs: a filled box in the lower three quarters of
// the ascent, one pixel in from each side of the advance.
bool fakeBlank(uint8_t byte) { return isControl(byte) || byte == 0x20 || byte == 0xA0 || displayChar(byte) == u' '; }

}  // namespace

bool fakeFonts() {
    const char* v = std::getenv("VELTRANE_FAKE_FONTS");
    return v && std::strcmp(v, "1") == 0;
}

RealFont::RealFont(const FontKey& key) : key_(key) {
    const int32_t em = key.pixels;
    if (key.fake) {
        ascent_ = (em * 4 + 4) / 5;   // 0.8 em, rounded up
        descent_ = (em + 4) / 5;      // 0.2 em, rounded up
        leading_ = em / 10;
        lineWidth_ = std::max(1, em / 16);
        underlineTop_ = descent_ >= 2 * lineWidth_ ? lineWidth_ : 0;
        strikeoutTop_ = -(ascent_ / 3) - lineWidth_;
        const int32_t advance = std::max(1, (em * 3 + 2) / 5);  // 0.6 em, rounded
        for (int b = 0; b < 256; ++b) advances_[b] = isControl(static_cast<uint8_t>(b)) ? 0 : advance;
        return;
    }
    qfont_ = QFont(key.family);
    qfont_.setPixelSize(em);
    qfont_.setWeight(static_cast<QFont::Weight>(std::clamp(key.weight, 1, 1000)));
    qfont_.setItalic(key.italic);
    qfont_.setKerning(false);
    // Unhinted advances are the face's own widths scaled: the same on every
    // machine, whatever fontconfig's hinting settings say.
    qfont_.setHintingPreference(QFont::PreferNoHinting);
    qfont_.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(qfont_);
    const QFontMetricsF fmf(qfont_);
    ascent_ = std::max(0, fm.ascent());
    descent_ = std::max(0, fm.descent());
    leading_ = std::max(0, fm.leading());
    lineWidth_ = std::max(1, fm.lineWidth());
    underlineTop_ = std::clamp(fm.underlinePos(), 0, std::max(0, descent_ - lineWidth_));
    strikeoutTop_ = -fm.strikeOutPos() - lineWidth_ / 2;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        if (isControl(byte)) continue;
        advances_[b] = static_cast<int32_t>(std::max<long>(0, std::lround(fmf.horizontalAdvance(displayChar(byte)))));
    }
}

const GlyphInk& RealFont::ink(uint8_t byte) {
    std::unique_ptr<GlyphInk>& slot = inks_[byte];
    if (!slot) {
        slot = std::make_unique<GlyphInk>();
        if (key_.fake) {
            fakeInk(byte, *slot);
        } else {
            renderInk(byte, *slot);
        }
    }
    return *slot;
}

void RealFont::fakeInk(uint8_t byte, GlyphInk& out) const {
    if (fakeBlank(byte)) return;
    const int32_t advance = advances_[byte];
    const int32_t inset = advance >= 3 ? 1 : 0;
    const int32_t height = std::max(1, ascent_ * 3 / 4);
    out.top = -height;
    out.left = inset;
    out.right = advance - inset;
    out.rowStart.push_back(0);
    for (int32_t y = -height; y < 0; ++y) {
        out.spans.push_back(raster::Span{y, inset, advance - inset});
        out.rowStart.push_back(static_cast<uint32_t>(out.spans.size()));
    }
}

void RealFont::renderInk(uint8_t byte, GlyphInk& out) const {
    if (isControl(byte)) return;
    const QChar ch = displayChar(byte);
    if (ch == u' ') return;
    // Room around the cell for overhangs (italics, accents, wide bearings).
    const int32_t pad = key_.pixels / 2 + 2;
    const int32_t width = advances_[byte] + 2 * pad + key_.pixels;
    const int32_t height = ascent_ + descent_ + 2 * pad;
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(0xFF);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(qfont_);
        p.setPen(Qt::black);
        p.drawText(QPointF(pad, pad + ascent_), QString(ch));
    }
    bool first = true;
    for (int32_t y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(y);
        const int32_t ry = y - pad - ascent_;
        const size_t before = out.spans.size();
        int32_t x = 0;
        while (x < width) {
            while (x < width && row[x] >= 0x80) ++x;
            if (x == width) break;
            const int32_t x0 = x;
            while (x < width && row[x] < 0x80) ++x;
            out.spans.push_back(raster::Span{ry, x0 - pad, x - pad});
        }
        if (out.spans.size() == before && first) continue;  // blank rows above the ink
        if (first) {
            out.top = ry;
            out.rowStart.push_back(static_cast<uint32_t>(before));
            first = false;
        }
        out.rowStart.push_back(static_cast<uint32_t>(out.spans.size()));
    }
    // Blank rows below the ink.
    while (out.rowStart.size() >= 2 && out.rowStart[out.rowStart.size() - 1] == out.rowStart[out.rowStart.size() - 2]) {
        out.rowStart.pop_back();
    }
    if (out.rowStart.size() < 2) {
        out.rowStart.clear();
        out.spans.clear();
        return;
    }
    out.left = out.spans.front().x0;
    out.right = out.spans.front().x1;
    for (const raster::Span& s : out.spans) {
        out.left = std::min(out.left, s.x0);
        out.right = std::max(out.right, s.x1);
    }
}

const QRawFont& RealFont::rawFont() {
    if (!rawReady_) {
        rawReady_ = true;
        if (!key_.fake) raw_ = QRawFont::fromFont(qfont_);
    }
    return raw_;
}

uint32_t RealFont::glyphIndex(uint8_t byte) {
    if (!glyphsReady_) {
        glyphsReady_ = true;
        const QRawFont& raw = rawFont();
        if (raw.isValid()) {
            for (int b = 0; b < 256; ++b) {
                const auto bb = static_cast<uint8_t>(b);
                if (isControl(bb)) continue;
                const QList<quint32> indexes = raw.glyphIndexesForString(QString(displayChar(bb)));
                glyphs_[b] = indexes.isEmpty() ? 0 : indexes.front();
            }
        }
    }
    return glyphs_[byte];
}

}  // namespace toolkit
