// The Macintosh picture renderer: the picture's drawing opcodes on the graf.

#include "imaging/MacPictRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Client.h"
#include "platform/windows/DeviceContexts.h"
#include "platform/windows/Dib.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"
#include "text/FontManager.h"
#include "framework/Strings.h"

namespace {

constexpr UGrafColor kBlack{0, 0, 0, 0};
constexpr UGrafColor kWhite{255, 255, 255, 0};

COLORREF RefOf(UGrafColor c) { return RGB(c.r, c.g, c.b); }

URect PlatformRect(const QDRect& r) { return URect{r.left, r.top, r.right, r.bottom}; }

// The face name of a font number in the picture's font table.
void SetFace(tyPictParseInfo& st, int32_t number) {
    VStr255 name;
    FontManager::FMGetFontName(st.fontMapper, number, &name);
    std::snprintf(st.draw.font.face, sizeof st.draw.font.face, "%s", name.GetString());
    st.draw.fontChanged = true;
}

// The family of a shape opcode: 0 frame, 1 paint, 2 erase, 3 invert, 4 fill
// (5 to 7 draw nothing).
int Family(uint16_t opcode) { return opcode & 7; }

void SendPen(tyPictParseInfo& st) {
    if (!st.draw.penChanged) return;
    UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Pen, 63, &st.draw.pen);
    st.draw.penChanged = false;
}
void SendFill(tyPictParseInfo& st) {
    if (!st.draw.fillChanged) return;
    UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Fill, 31, &st.draw.fill);
    st.draw.fillChanged = false;
}
void SendBack(tyPictParseInfo& st) {
    if (!st.draw.backChanged) return;
    UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Back, 15, &st.draw.back);
    st.draw.backChanged = false;
}

// Sends what the family of the current opcode needs and answers its verb.
int32_t SetUpVerb(tyPictParseInfo& st) {
    tyPictDrawState& d = st.draw;
    switch (Family(st.opcode)) {
    case 0:
        SendPen(st);
        return d.verb = uverb::Frame;
    case 1: {
        UGrafFill paint = d.fill;
        paint.colour = d.pen.colour;
        paint.brush = d.pen.brush;
        if (d.pen.style == ugrafstyle::Pattern) paint.style = ugrafstyle::Pattern;
        if (d.pen.style != ugrafstyle::Pattern) paint.style = ugrafstyle::Solid;
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Fill, 31, &paint);
        d.fillChanged = true;  // the real fill goes out next time
        SendPen(st);
        SendBack(st);
        return d.verb = uverb::Fill;
    }
    case 2: return d.verb = uverb::Erase;
    case 3:
        SendPen(st);
        return d.verb = uverb::Invert;
    case 4:
        SendFill(st);
        SendBack(st);
        return d.verb = uverb::Fill;
    default: return d.verb = uverb::None;
    }
}

void SetPattern(tyPictParseInfo& st, const uint16_t rows[8], int32_t& style, UId& brush, bool& changed) {
    if (brush) UGRAFRELEASE(gClient, brush);
    style = ugrafstyle::Pattern;
    brush = UGRAFCREATEMONOPATTERN(gClient, 8, 8, rows, 0, 4);
    changed = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// State

void PP_InitPort(tyPictParseInfo& st) {
    tyPictDrawState& d = st.draw;
    // The picture leaves the graf's records as it found them, so that the
    // port drawing on the graf can go on trusting what it sent.
    d.recordsSaved = UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Pen, 63, &d.grafPen);
    UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Fill, 31, &d.grafFill);
    UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Back, 15, &d.grafBack);
    UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Text, 63, &d.grafText);
    UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Copy, 7, &d.grafCopy);
    d.pen = UGrafPen{ugrafstyle::Solid, 0, ugrafmode::Copy, kBlack, 0, 1};
    d.fill = UGrafFill{ugrafstyle::Solid, 0, ugrafmode::Copy, kBlack, 0};
    d.back = UGrafBack{ugrafstyle::Solid, kWhite, 0, kBlack};
    d.text = UGrafText{4, 2, kBlack, 0, 0, 0};
    d.font = UFontDesc{};
    SetFace(st, 1);
    d.font.size = 900;
    d.font.weight = 0;
    d.font.style = 0;
    d.fontId = 0;
    d.penChanged = d.fillChanged = d.backChanged = d.textChanged = d.fontChanged = true;
    for (int i = 0; i < 8; ++i) d.penPattern[i] = d.fillPattern[i] = 0xFFFF;
    d.verb = 0;
    st.textPen = st.linePen = QDPoint{0, 0};
}

void PP_RestorePort(tyPictParseInfo& st) {
    tyPictDrawState& d = st.draw;
    if (d.recordsSaved) {
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Pen, 63, &d.grafPen);
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Fill, 31, &d.grafFill);
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Back, 15, &d.grafBack);
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Text, 63, &d.grafText);
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Copy, 7, &d.grafCopy);
        d.recordsSaved = false;
    }
    if (d.fontId) UFONTRELEASE(gClient, d.fontId);
    d.fontId = 0;
    for (UId* brush : {&d.back.brush, &d.fill.brush, &d.pen.brush}) {
        if (*brush) UGRAFRELEASE(gClient, *brush);
        *brush = 0;
    }
}

bool PP_SetUpOriginAndExtents(tyPictParseInfo& st) {
    const int64_t frameW = int64_t(st.frame.right) - st.frame.left, frameH = int64_t(st.frame.bottom) - st.frame.top;
    const int64_t destW = int64_t(st.destination.right) - st.destination.left;
    const int64_t destH = int64_t(st.destination.bottom) - st.destination.top;
    if (frameW <= 0 || frameH <= 0 || destW <= 0 || destH <= 0) return false;
    tyPictDrawState& d = st.draw;
    UGRAFGETORIGIN(gClient, st.graf, &d.savedOrigin);
    UGRAFGETATTRS(gClient, st.graf, 0, ugrafattr::Coords, 7, &d.savedScale);
    d.scaleSaved = true;
    // Wide arithmetic: a large destination on a zoomed graf passes 32 bits.
    auto scale = [](int64_t dest, UFixed current, int64_t frame) {
        return static_cast<UFixed>(std::clamp<int64_t>(dest * current / frame, 1, INT32_MAX));
    };
    UGrafCoords scaled = d.savedScale;
    scaled.hScale = scale(destW, d.savedScale.hScale, frameW);
    scaled.vScale = scale(destH, d.savedScale.vScale, frameH);
    URect r = st.destination;
    UGRAFCONVERTRECTCOORD(gClient, st.graf, &r, 1, 2);
    UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Coords, 6, &scaled);
    UGRAFCONVERTRECTCOORD(gClient, st.graf, &r, 1, 1);
    const int32_t x = int32_t(d.savedOrigin.x) - (int32_t(r.left) - st.frame.left);
    const int32_t y = int32_t(d.savedOrigin.y) - (int32_t(r.top) - st.frame.top);
    UGRAFSETORIGIN(gClient, st.graf, std::clamp(x, -32768, 32767), std::clamp(y, -32768, 32767));
    return true;
}

void PP_RestoreOriginAndExtents(tyPictParseInfo& st) {
    tyPictDrawState& d = st.draw;
    if (!d.scaleSaved) return;
    UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Coords, 7, &d.savedScale);
    UGRAFSETORIGIN(gClient, st.graf, d.savedOrigin.x, d.savedOrigin.y);
    d.scaleSaved = false;
}

void PP_SetFontStyle(tyPictParseInfo& st, int32_t style) {
    UFontDesc& f = st.draw.font;
    switch (style) {
    case 0: f.weight = 0, f.style = 0; break;
    case 1: f.weight = 700; break;
    case 2: case 4: case 8: f.style |= uint32_t(style); break;
    case 16: f.style |= 8; break;
    default: break;
    }
    st.draw.fontChanged = true;
}

void PP_UCSSetPenPat(tyPictParseInfo& st, const uint16_t rows[8]) {
    std::memcpy(st.draw.penPattern, rows, sizeof st.draw.penPattern);
    SetPattern(st, rows, st.draw.pen.style, st.draw.pen.brush, st.draw.penChanged);
}

void PP_UCSSetFillPat(tyPictParseInfo& st, const uint16_t rows[8]) {
    std::memcpy(st.draw.fillPattern, rows, sizeof st.draw.fillPattern);
    SetPattern(st, rows, st.draw.fill.style, st.draw.fill.brush, st.draw.fillChanged);
}

void PP_UCSSetBackPat(tyPictParseInfo& st, const uint16_t rows[8]) {
    SetPattern(st, rows, st.draw.back.style, st.draw.back.brush, st.draw.backChanged);
}

void PP_UCSSetForeColor(tyPictParseInfo& st, UGrafColor colour) {
    st.draw.text.colour = st.draw.fill.colour = st.draw.pen.colour = colour;
    st.draw.textChanged = st.draw.fillChanged = st.draw.penChanged = true;
}

void PP_UCSSetBackColor(tyPictParseInfo& st, UGrafColor colour) {
    st.draw.back.colour = colour;
    st.draw.backChanged = true;
}

void PP_UCSSetHltColor(tyPictParseInfo& st, UGrafColor colour) {
    st.draw.back.highlight = colour;
    st.draw.backChanged = true;
}

namespace {

// The classic colour constants of the colour opcodes, as document colours;
// any other value is black.
UGrafColor ClassicColour(int32_t value) {
    struct Entry {
        int32_t value, colour;
    };
    static constexpr Entry kClassic[] = {{33, kVLTBlack}, {30, kVLTWhite},  {205, kVLTRed},     {341, kVLTGreen},
                                         {409, kVLTBlue}, {273, kVLTCyan}, {137, kVLTMagenta}, {69, kVLTYellow}};
    for (const Entry& e : kClassic)
        if (e.value == value) return MapVLTToUCSColor(e.colour);
    return kBlack;
}

// A 16-bit RGB colour (big-endian bytes) as a toolkit colour: the high bytes.
UGrafColor RGBColour(const uint8_t* raw) { return UGrafColor{raw[0], raw[2], raw[4], 0}; }

void PatternRows(const uint8_t* raw, uint16_t rows[8]) {
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<uint16_t>(raw[i] | raw[i] << 8);
}

}  // namespace

void PP_SetAttribute(tyPictParseInfo& st, int32_t value, const uint8_t* raw) {
    tyPictDrawState& d = st.draw;
    uint16_t rows[8];
    switch (st.opcode) {
    case 0x02: PatternRows(raw, rows), PP_UCSSetBackPat(st, rows); break;
    case 0x03: SetFace(st, value); break;
    case 0x04: PP_SetFontStyle(st, value); break;
    case 0x05: d.text.second = value, d.textChanged = true; break;
    case 0x07: d.pen.width = value, d.penChanged = true; break;
    case 0x08: {
        int32_t mode = ugrafmode::Copy;
        switch (value) {
        case 9: mode = 0x10; break;
        case 10: mode = 8; break;
        case 11: mode = 4; break;
        case 12: mode = 0x100; break;
        case 13: mode = 0x1000; break;
        case 14: mode = 0x4000; break;
        case 15: mode = 0x400; break;
        default: break;
        }
        d.pen.mode = d.fill.mode = mode;
        d.penChanged = d.fillChanged = true;
        break;
    }
    case 0x09: PatternRows(raw, rows), PP_UCSSetPenPat(st, rows); break;
    case 0x0A: PatternRows(raw, rows), PP_UCSSetFillPat(st, rows); break;
    case 0x0D:
        // A size of any 16-bit value: the product is taken in 32 bits.
        d.font.size = value * 100;
        d.fontChanged = true;
        break;
    case 0x0E: PP_UCSSetForeColor(st, ClassicColour(value)); break;
    case 0x0F: PP_UCSSetBackColor(st, ClassicColour(value)); break;
    case 0x1A: PP_UCSSetForeColor(st, RGBColour(raw)); break;
    case 0x1B: PP_UCSSetBackColor(st, RGBColour(raw)); break;
    case 0x1D: PP_UCSSetHltColor(st, RGBColour(raw)); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Lines, text, shapes

void PP_DrawLine(tyPictParseInfo& st, QDPoint from, QDPoint to) {
    // Every line goes out with the pen as it stands now, the line-from forms
    // included, so a colour or width set just before one is not lost.
    const uint16_t op = st.opcode;
    st.opcode = 0x30;  // the frame set-up
    SetUpVerb(st);
    st.opcode = op;
    UGRAFMOVETO(gClient, st.graf, from.h, from.v);
    UGRAFDRAWLINETO(gClient, st.graf, to.h, to.v, 0);
    st.linePen = to;
}

void PP_DrawText(tyPictParseInfo& st, uint8_t* text, int32_t count) {
    tyPictDrawState& d = st.draw;
    UGRAFMOVETO(gClient, st.graf, st.textPen.h, st.textPen.v);
    if (d.fontChanged) {
        if (d.fontId) UFONTRELEASE(gClient, d.fontId);
        d.fontId = UFONTCREATE(gClient, 4, st.graf, &d.font, 0x90102);
        d.text.font = d.fontId;
        d.fontChanged = false;
        d.textChanged = true;
    }
    if (d.textChanged) {
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Text, 63, &d.text);
        d.textChanged = false;
    }
    FontManager::TranslateText(text, count, 1);
    UGRAFDRAWTEXT(gClient, st.graf, reinterpret_cast<const char*>(text), count, 0);
}

void PP_DrawRectangle(tyPictParseInfo& st, const QDRect& r) {
    const int32_t verb = SetUpVerb(st);
    const URect u = PlatformRect(r);
    if (verb) UGRAFDRAWRECT(gClient, st.graf, &u, verb);
}

void PP_DrawRoundRect(tyPictParseInfo& st, const QDRect& r) {
    const int32_t verb = SetUpVerb(st);
    const URect u = PlatformRect(r);
    if (verb) UGRAFDRAWROUNDRECT(gClient, st.graf, &u, st.ovalSize.h, st.ovalSize.v, verb);
}

void PP_DrawOval(tyPictParseInfo& st, const QDRect& r) {
    const int32_t verb = SetUpVerb(st);
    const URect u = PlatformRect(r);
    if (verb) UGRAFDRAWELLIPSE(gClient, st.graf, &u, verb);
}

void PP_DrawPoly(tyPictParseInfo& st) {
    const int32_t verb = SetUpVerb(st);
    if (!verb || st.polygon.empty()) return;
    const UId poly = UGRAFCREATEPOLY(gClient, st.polygon.data(), int32_t(st.polygon.size()), 0, 1);
    if (!poly) return;
    UGRAFDRAWPOLY(gClient, st.graf, poly, verb);
    UGRAFRELEASE(gClient, poly);
}

void PP_DrawRgn(tyPictParseInfo&) {}

// ---------------------------------------------------------------------------
// Wedges and arcs

void PP_DrawArc(tyPictParseInfo& st, const QDRect& r, int16_t startAngle, int16_t arcAngle) {
    const int family = Family(st.opcode);
    if (family > 4) return;
    tyPictDrawState& d = st.draw;
    const int16_t cx = int16_t((r.left + r.right) / 2), cy = int16_t((r.top + r.bottom) / 2);
    const int16_t rx = int16_t((r.right - r.left) / 2), ry = int16_t((r.bottom - r.top) / 2);
    const int a = startAngle % 360, b = arcAngle % 360;
    const int first = b < 0 ? a : a + b, second = b < 0 ? a + b : a;
    auto radial = [&](int degrees, int& x, int& y) {
        const double angle = degrees * 3.141592 / 180;
        x = int(cx + std::sin(angle) * rx);
        y = int(cy - std::cos(angle) * ry);
    };
    int x1, y1, x2, y2;
    radial(first, x1, y1);
    radial(second, x2, y2);

    const HDC dc = UGRAFGETNATIVE(gClient, st.graf);
    if (!dc) return;
    HPEN pen = 0;
    HBRUSH brush = 0;
    HBITMAP pattern = 0;
    HGDIOBJ usePen = 0, useBrush = 0;
    COLORREF textColour = RefOf(d.pen.colour);
    auto patternBrush = [&](const uint16_t rows[8]) {
        uint8_t bits[16];
        for (int i = 0; i < 8; ++i) {
            bits[2 * i] = static_cast<uint8_t>(~(rows[i] & 0xFF));
            bits[2 * i + 1] = 0;
        }
        pattern = CreateBitmap(8, 8, 1, 1, bits);
        brush = pattern ? CreatePatternBrush(pattern) : 0;
        return brush;
    };
    switch (family) {
    case 0:
        useBrush = GetStockObject(HOLLOW_BRUSH);
        usePen = pen = CreatePen(PS_SOLID, d.pen.width, RefOf(d.pen.colour));
        break;
    case 1:
        useBrush = patternBrush(d.penPattern);
        usePen = GetStockObject(NULL_PEN);
        break;
    case 2:
        useBrush = GetStockObject(WHITE_BRUSH);
        usePen = GetStockObject(WHITE_PEN);
        textColour = RefOf(d.back.colour);
        break;
    case 3:
        // An inverted wedge: every pixel of it turned, no pen.
        useBrush = GetStockObject(BLACK_BRUSH);
        usePen = GetStockObject(NULL_PEN);
        SetROP2(dc, R2_NOT);
        break;
    default:
        useBrush = patternBrush(d.fillPattern);
        usePen = GetStockObject(NULL_PEN);
        textColour = RefOf(d.fill.colour);
        break;
    }
    if (useBrush) SelectObject(dc, useBrush);
    if (usePen) SelectObject(dc, usePen);
    SetTextColor(dc, textColour);
    SetBkColor(dc, RefOf(d.back.colour));
    if (family == 0) {
        Arc(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
    } else {
        Pie(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
    }
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
    if (pattern) DeleteObject(pattern);
    UGRAFRELEASENATIVE(gClient, st.graf, dc);
}

// ---------------------------------------------------------------------------
// Bit images

void PP_DrawBits(tyPictParseInfo& st) {
    tyPictBits& b = st.bits;
    const int w = b.bounds.right - b.bounds.left, h = b.bounds.bottom - b.bounds.top;
    const int sw = b.source.right - b.source.left, sh = b.source.bottom - b.source.top;
    const int dw = b.destination.right - b.destination.left, dh = b.destination.bottom - b.destination.top;
    if (w > 0 && h > 0 && sw > 0 && sh > 0 && dw > 0 && dh > 0 && !st.rows.empty()) {
        UGrafCopy copy{};
        copy.fore = st.draw.fill.colour;
        UGRAFSETATTRS(gClient, st.graf, 0, ugrafattr::Copy, 4, &copy);
        const HDC dc = UGRAFGETNATIVE(gClient, st.graf);
        const HDC memory = dc ? CreateCompatibleDC(dc) : 0;
        const HBITMAP bitmap = memory ? CreateBitmap(w, h, 1, 1, st.rows.data()) : 0;
        if (bitmap) {
            SelectObject(memory, bitmap);
            SetTextColor(dc, RefOf(st.draw.pen.colour));
            SetBkColor(dc, RefOf(st.draw.back.colour));
            const int sx = b.source.left - b.bounds.left, sy = b.source.top - b.bounds.top;
            if (dw == sw && dh == sh) {
                BitBlt(dc, b.destination.left, b.destination.top, sw, sh, memory, sx, sy, SRCCOPY);
            } else {
                StretchBlt(dc, b.destination.left, b.destination.top, dw, dh, memory, sx, sy, sw, sh, SRCCOPY);
            }
        }
        if (dc) UGRAFRELEASENATIVE(gClient, st.graf, dc);
        if (memory) DeleteDC(memory);
        if (bitmap) DeleteObject(bitmap);
    }
    st.rows.clear();
    st.rows.shrink_to_fit();
}

void PP_DrawColorBits(tyPictParseInfo& st) {
    tyPictBits& b = st.bits;
    const int w = b.bounds.right - b.bounds.left, h = b.bounds.bottom - b.bounds.top;
    // The source is taken within the bounds, the destination shrinking with
    // whatever of the source lay outside them.
    QDRect src = b.source;
    QDRect dst = b.destination;
    const int64_t sw0 = int64_t(src.right) - src.left, sh0 = int64_t(src.bottom) - src.top;
    const int64_t dw0 = int64_t(dst.right) - dst.left, dh0 = int64_t(dst.bottom) - dst.top;
    if (w <= 0 || h <= 0 || sw0 <= 0 || sh0 <= 0 || dw0 <= 0 || dh0 <= 0 || st.rows.empty()) {
        st.rows.clear();
        return;
    }
    const int16_t cl = std::max(src.left, b.bounds.left), ct = std::max(src.top, b.bounds.top);
    const int16_t cr = std::min(src.right, b.bounds.right), cb = std::min(src.bottom, b.bounds.bottom);
    if (cl >= cr || ct >= cb) {
        st.rows.clear();
        return;
    }
    auto along = [](int64_t d0, int64_t dLen, int64_t s0, int64_t sLen, int64_t s) {
        return static_cast<int16_t>(std::clamp<int64_t>(d0 + (s - s0) * dLen / sLen, -32768, 32767));
    };
    const int16_t dl = along(dst.left, dw0, src.left, sw0, cl), dr = along(dst.left, dw0, src.left, sw0, cr);
    const int16_t dt = along(dst.top, dh0, src.top, sh0, ct), db = along(dst.top, dh0, src.top, sh0, cb);
    const int colours = std::min<int>(int(st.colours.size()), 256);
    const uint32_t headerSize = 40 + 4 * uint32_t(colours);
    HGLOBAL block = 0;
    uint8_t* header = nullptr;
    HDC dc = 0;
    ProtectAndPass(
        [&] {
            block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerSize);
            if (!block) FailNIL(nullptr);
            header = static_cast<uint8_t*>(GlobalLock(block));
            FailNIL(header);
            BITMAPINFOHEADER bi{};
            bi.biSize = 40;
            bi.biWidth = w;
            bi.biHeight = h;
            bi.biPlanes = 1;
            bi.biBitCount = static_cast<WORD>(b.dibBitCount);
            bi.biXPelsPerMeter = static_cast<LONG>((b.hResolution >> 16) * 39.37);
            bi.biYPelsPerMeter = static_cast<LONG>((b.vResolution >> 16) * 39.37);
            bi.biClrUsed = bi.biClrImportant = static_cast<DWORD>(colours);
            std::memcpy(header, &bi, sizeof bi);
            for (int i = 0; i < colours; ++i) {
                const tyPictColour& c = st.colours[size_t(i)];
                const RGBQUAD q{static_cast<BYTE>(c.blue >> 8), static_cast<BYTE>(c.green >> 8),
                                static_cast<BYTE>(c.red >> 8), 0};
                std::memcpy(header + 40 + 4 * i, &q, 4);
            }
            dc = UGRAFGETNATIVE(gClient, st.graf);
            // The rows are stored bottom-up: the source's lowest row counts
            // from the bottom of the bounds.
            const int sx = cl - b.bounds.left, sy = b.bounds.bottom - cb;
            StretchDIBits(dc, dl, dt, dr - dl, db - dt, sx, sy, cr - cl, cb - ct, st.rows.data(),
                          reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
            GlobalUnlock(block);
            header = nullptr;
            GlobalFree(block);
            block = 0;
            if (dc) UGRAFRELEASENATIVE(gClient, st.graf, dc);
            dc = 0;
            st.rows.clear();
        },
        [&] {
            if (header) GlobalUnlock(block);
            if (block) GlobalFree(block);
            if (dc) UGRAFRELEASENATIVE(gClient, st.graf, dc);
            st.rows.clear();
        });
}
