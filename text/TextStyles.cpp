// Styles of a text world: finding, sharing and releasing style records,
// selecting a style into the contexts, measuring text, and the two
// conversions everything else rests on: a character position to a location
// and a location to a character position.
//
// Widths are summed in 32 bits from pieces the toolkit can tell in 16, so a
// line or a word of any length measures right; what reaches a 16-bit field
// is clamped there.

#include <algorithm>
#include <cstring>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "text/TextDrawRecipe.h"
#include "text/TextStore.h"

namespace textworld {

// Kind 0 compares three components and kind 1 only r and g. Colours of another kind are unequal
// even to themselves, so FindStyle gives such a style a record of its own.
bool EqualColour(UGrafColor a, UGrafColor b) {
    if (a.kind != b.kind) return false;
    if (a.kind == 0) return a.r == b.r && a.g == b.g && a.b == b.b;
    if (a.kind == 1) return a.r == b.r && a.g == b.g;
    return false;
}

// Fonts are compared by id here, so two font objects with the same description make two styles;
// FontsAreSame is the comparison by description.
bool EqualStyle(const MFStyle& a, const MFStyle& b) {
    return a.font == b.font && EqualColour(a.colour, b.colour) && a.spacing == b.spacing;
}

// A font whose description cannot be read counts as different, which makes MFSetStyleInDC set the
// font rather than skip it.
bool FontsAreSame(Client& c, UId a, UId b) {
    if (a == b) return true;
    UFontDesc da{}, db{};
    if (!UFONTGETLOGATTRS(c, a, &da) || !UFONTGETLOGATTRS(c, b, &db)) return false;
    return da.size == db.size && da.weight == db.weight && da.style == db.style &&
           std::strncmp(da.face, db.face, sizeof da.face) == 0;
}

// With the flag bit set, the rest of the number is the size itself; without it the size is in
// hundredths, rounded toward zero: 1250 gives 12.
int32_t NormalFontSize(int32_t size) {
    if (size & 0x10000000) return size & ~0x10000000;
    return size / 100;
}

// Purpose bit 4 or the MeasureDC option picks the measuring context when there is one. If the
// option is set without such a context the answer is 0, which callers have to handle.
UId MFGetMeasureDC(const MFTextStore& s, int32_t purpose) {
    if (s.measureDC) return (purpose & 4) || (s.options & opt::MeasureDC) ? s.measureDC : s.dc;
    return (s.options & opt::MeasureDC) ? 0 : s.dc;
}

void StyleMetrics(TextSession& t, const MFStyle& style, int32_t purpose, int16_t* lineHeight, int16_t* ascent) {
    MFTextStore& s = t.store();
    UFontPhys phys{};
    // Without a context, or when the font cannot be read, the metrics stay zero and the height
    // comes from the requested height alone.
    const UId graf = MFGetMeasureDC(s, purpose);
    if (!graf || !UFONTGETPHYSATTRS(t.client(), style.font, graf, &phys,
                                    ufontphys::Height | ufontphys::Ascent | ufontphys::Descent |
                                        ufontphys::InternalLeading | ufontphys::ExternalLeading))
        phys = UFontPhys{};
    const int32_t fontHeight = phys.ascent + phys.descent;
    int32_t h;
    // With ascent 12, descent 4 and external leading 2, a requested height of 0 gives 18, 20 gives
    // 20, and 10 is raised to 16 so that the glyphs fit.
    if (style.requestedHeight <= 0) {
        h = fontHeight + phys.externalLeading;
    } else if (style.requestedHeight > fontHeight) {
        h = style.requestedHeight;
    } else {
        h = fontHeight;
    }
    *lineHeight = static_cast<int16_t>(std::clamp<int32_t>(h, 0, INT16_MAX));
    *ascent = phys.ascent;
}

namespace {

// The record starts with one use, which belongs to whoever asked for the style.
void FillStyle(TextSession& t, MFStyleRec& rec, const MFStyle& style, int32_t purpose) {
    rec.style = style;
    rec.uses = 1;
    StyleMetrics(t, style, purpose, &rec.lineHeight, &rec.ascent);
}

}  // namespace

// Returns the index of a record with one use added for the caller, to be given back through
// ReleaseStyleUse. It returns -1, with no use taken, when the style array cannot grow.
int32_t FindStyle(TextSession& t, const MFStyle& style) {
    MFTextStore& s = t.store();
    for (int32_t i = 0; i < s.styleCount; ++i) {
        if (s.styles[i].uses > 0 && EqualStyle(s.styles[i].style, style)) {
            ++s.styles[i].uses;
            return i;
        }
    }
    // Runs refer to styles by index, so a released record stays in place as a gap, and gaps are
    // filled before the array grows.
    for (int32_t i = 0; i < s.styleCount; ++i) {
        if (s.styles[i].uses <= 0) {
            FillStyle(t, s.styles[i], style, 4);
            return i;
        }
    }
    const uint32_t need = static_cast<uint32_t>(s.styleCount + 1) * sizeof(MFStyleRec);
    if (MemGetSize(s, kStyles) < need && !MemReAlloc(s, kStyles, need)) return -1;
    FillStyle(t, s.styles[s.styleCount], style, 4);
    return s.styleCount++;
}

// An index out of range, such as the -1 of a failed FindStyle, or a record already free is
// ignored.
void ReleaseStyleUse(TextSession& t, int32_t index) {
    MFTextStore& s = t.store();
    if (index < 0 || index >= s.styleCount) return;
    MFStyleRec& rec = s.styles[index];
    if (rec.uses <= 0) return;
    // The count is already zero when maybeRelease is called, so WorldHoldsFont no longer counts
    // this record as a holder of the font.
    if (--rec.uses == 0) {
        t.maybeRelease(rec.style.font);
        rec.style.font = 0;
    }
}

// Font 0 is reported as held. The typing style counts only while it is pending, and a style record
// only while it has uses.
bool WorldHoldsFont(TextSession& t, UId font) {
    if (font == 0) return true;
    const TextWorld& w = t.world();
    const MFTextStore& s = t.store();
    if (w.defaultStyle.font == font || s.defaultFont == font) return true;
    if (w.typingPending && w.typingStyle.font == font) return true;
    for (int32_t i = 0; i < s.styleCount; ++i) {
        if (s.styles[i].uses > 0 && s.styles[i].style.font == font) return true;
    }
    return false;
}

bool SetSingleStyle(TextSession& t) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    s.styleCount = 1;
    // Measured where every other style is (the measuring context when there
    // is one): text in the default style lies on the same lines as the same
    // font given as a run, and as the symbol drawn from its record.
    FillStyle(t, s.styles[0], w.defaultStyle, 4);
    s.lines[0] = MFLineRec{0, s.styles[0].lineHeight, s.styles[0].ascent, 0};
    // The entry after the last line is an end mark: MFLocToChar reads the first character of line
    // l + 1 as the end of line l. The mark is 1 even for an empty text, which is why that code
    // clamps it to the length.
    s.lines[1] = MFLineRec{1, 0, 0, 0};
    s.runs[0] = MFRunRec{0, 0};
    s.runs[1] = MFRunRec{1, 0};
    s.runCount = 1;
    s.lineCount = 1;
    // With no height no y lies inside the text, so MFLocToChar answers with its start or its end
    // until the bottom is moved.
    s.dest.bottom = s.dest.top;
    return true;
}

// Purpose bit 2 selects into the measuring context, and bit 1 or a purpose of 0 into the drawing
// context. Without a measuring target the drawing context is used whatever the bits say.
void MFSetStyleInDC(TextSession& t, const MFStyle& style, int32_t purpose) {
    MFTextStore& s = t.store();
    const UId target = MFGetMeasureDC(s, purpose);
    auto select = [&](UId graf) {
        if (!graf) return;
        if (t.selectedGraf == graf && t.selectedFont == style.font) return;
        UGrafText text{};
        bool setFont = true;
        // The font already in the context is read first, and an equal one is left out of the set
        // mask while the spacing is still sent. If the read fails, the font is set.
        if (UGRAFGETATTRS(t.client(), graf, 0, ugrafattr::Text, 0x8, &text))
            setFont = !FontsAreSame(t.client(), text.font, style.font);
        const UId held = text.font;
        text.font = style.font;
        text.spacing = style.spacing;
        UGRAFSETATTRS(t.client(), graf, 0, ugrafattr::Text, setFont ? 0x18u : 0x10u, &text);
        if (TextDrawRecipe* recipe = RecordingTextRecipe())
            recipe->NoteSelect(graf, held, style.font, style.spacing, setFont);
        t.selectedGraf = graf;
        t.selectedFont = style.font;
    };
    if ((purpose & 2) && target) select(target);
    if (purpose == 0 || (purpose & 1) || !target) {
        // When both contexts are the same one, the select above has already served it.
        if (s.dc != target || !(purpose & 2)) select(s.dc);
    }
}

// Measures in whatever style the context holds, so MFSetStyleInDC has to come first, with a
// purpose that leads to the same context.
int32_t MFGetTextExtent(TextSession& t, const char* chars, int32_t count, int32_t purpose) {
    const UId graf = MFGetMeasureDC(t.store(), purpose + 2);
    // Without a context, text that is not empty counts as 1 wide.
    if (!graf || count <= 0) return count > 0 ? 1 : 0;
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteMeasure(graf);
    // Pieces small enough for the toolkit's 16-bit answer; a piece it cannot
    // tell is halved until it can.
    constexpr int32_t kPiece = 256;
    int64_t total = 0;
    bool any = false;
    struct Span {
        int32_t from, n;
    };
    // Each split replaces one span by two, and 256 comes down to 1 in 8 halvings, so no more than
    // 9 spans wait at once.
    Span stack[64];
    for (int32_t done = 0; done < count; done += kPiece) {
        int top = 0;
        stack[top++] = {done, std::min(kPiece, count - done)};
        while (top > 0) {
            const Span sp = stack[--top];
            int16_t w = 0, h = 0;
            if (UGRAFMEASURETEXT(t.client(), graf, chars + sp.from, sp.n, &w, &h, 0, 0)) {
                total += w;
                any = true;
            } else if (sp.n > 1 && top + 2 <= 64) {
                stack[top++] = {sp.from + sp.n / 2, sp.n - sp.n / 2};
                stack[top++] = {sp.from, sp.n / 2};
            } else {
                total += INT16_MAX;  // one character wider than 16 bits can tell
            }
        }
    }
    if (!any && total == 0) return 1;
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// In a destination 300 wide, a line of 100 starts at 100 when centred and at 200 when set right. A
// line wider than the destination gives a negative offset and starts left of it.
int32_t AlignOffset(const MFTextStore& s, int32_t lineWidth) {
    const int32_t destWidth = s.dest.right - s.dest.left;
    if (s.options & opt::Centred) return (destWidth - lineWidth) / 2;
    if (s.options & opt::Right) return destWidth - lineWidth;
    return 0;
}

// Sums the text run by run, as each run has to be measured in its own style. The end is clamped to
// the text's length, and an empty or reversed range is 0 wide.
int32_t MeasureRange(TextSession& t, int32_t from, int32_t to, int32_t purpose) {
    MFTextStore& s = t.store();
    to = std::min(to, s.length);
    if (from >= to) return 0;
    int64_t width = 0;
    int32_t run = MFStartCharToRun(s, from);
    for (int32_t i = from; i < to;) {
        const int32_t j = std::min(to, RunEnd(s, run));
        if (j > i) {
            MFSetStyleInDC(t, s.styles[s.runs[run].style].style, purpose);
            // MFGetTextExtent adds 2 to its purpose, so 2 is taken off here to measure in the
            // context that the same purpose gave MFSetStyleInDC.
            width += MFGetTextExtent(t, s.text + i, j - i, purpose - 2);
            i = j;
        }
        if (run >= s.runCount - 1) break;
        ++run;
    }
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

void MFCharToLoc(TextSession& t, int32_t position, int32_t* x, int32_t* y, int32_t* line) {
    MFTextStore& s = t.store();
    int32_t top = 0;
    const int32_t l = MFStartCharToLine(s, position, &top);
    int64_t yy = s.dest.top + static_cast<int64_t>(top);
    int64_t xx;
    // A carriage return is located where the next line starts: one line height lower, aligned by
    // the next line's width, or by 0 if there is none. The line reported is still l.
    if (position >= 0 && position < s.length && s.text[position] == '\r') {
        yy += s.lines[l].height;
        const int32_t nextWidth = l + 1 < s.lineCount ? s.lines[l + 1].width : 0;
        xx = s.dest.left + AlignOffset(s, nextWidth);
    } else {
        xx = s.dest.left + AlignOffset(s, s.lines[l].width);
        // The first position of a line is its left edge and needs no measuring.
        if (position != s.lines[l].first && position >= 1 && position <= s.length)
            xx += MeasureRange(t, s.lines[l].first, position, kPurposeCaret);
    }
    if (x) *x = static_cast<int32_t>(std::clamp<int64_t>(xx, INT32_MIN, INT32_MAX));
    if (y) *y = static_cast<int32_t>(std::clamp<int64_t>(yy, INT32_MIN, INT32_MAX));
    if (line) *line = l;
}

// Takes a point in x and y and, when y lies within the text, moves them to the chosen character
// edge and the top of its line. Above or below the text they stay as they were.
void MFLocToChar(TextSession& t, int32_t* x, int32_t* y, int32_t* line, int32_t* position) {
    MFTextStore& s = t.store();
    // Below the text the line reported is lineCount, one past the last real line.
    if (*y >= s.dest.bottom) {
        *line = s.lineCount;
        *position = s.length;
        s.hitWithinLine = 0;
        return;
    }
    if (*y < s.dest.top) {
        *line = 0;
        *position = 0;
        s.hitWithinLine = 1;
        return;
    }
    const int64_t relY = *y - s.dest.top;
    int32_t l = s.lineCount - 1;
    int64_t lineTop = 0, acc = 0;
    for (int32_t i = 0; i < s.lineCount; ++i) {
        if (acc + s.lines[i].height > relY) {
            l = i;
            break;
        }
        acc += s.lines[i].height;
    }
    for (int32_t i = 0; i < l; ++i) lineTop += s.lines[i].height;
    const MFLineRec& rec = s.lines[l];
    const int32_t edge = AlignOffset(s, rec.width);
    const int32_t relX = *x - s.dest.left - edge;
    int32_t pos, boundary;
    if (relX <= 0) {
        boundary = 0;
        pos = rec.first;
        s.hitWithinLine = 1;
    } else if (relX >= rec.width) {
        boundary = rec.width;
        // The end of this line and the start of the next can be the same position; 0 records that
        // the hit lay past this line's end.
        s.hitWithinLine = 0;
        pos = std::min(s.lines[l + 1].first, s.length);
        if (pos < s.length && s.text[pos] == '\r') --pos;
    } else {
        const int32_t end = std::min(s.lines[l + 1].first, s.length);
        int32_t before = 0, i = rec.first;
        // The line's end stands if the single widths add up to less than relX, as they may differ
        // from the width of the line measured in longer pieces.
        pos = end;
        boundary = rec.width;
        int32_t run = MFStartCharToRun(s, i);
        for (; i < end; ++i) {
            while (run < s.runCount - 1 && RunEnd(s, run) <= i) ++run;
            MFSetStyleInDC(t, s.styles[s.runs[run].style].style, kPurposeCaret);
            const int32_t after = before + MFGetTextExtent(t, s.text + i, 1, 0);
            if (after >= relX) {
                // The nearer edge wins and a tie goes right: for a character from 10 to 18, a relX
                // of 13 gives the position before it and 14 the one after.
                if (after - relX > relX - before) {
                    pos = i;
                    boundary = before;
                } else {
                    pos = i + 1;
                    boundary = after;
                }
                break;
            }
            before = after;
        }
        s.hitWithinLine = 1;
    }
    *line = l;
    *position = pos;
    *x = s.dest.left + edge + boundary;
    *y = static_cast<int32_t>(s.dest.top + lineTop);
}

}  // namespace textworld
