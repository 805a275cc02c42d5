// Style attribute records of a text world: inserting text in the styles of a
// record list, changing the style of a range or of the typing style, and
// reporting the styles and metrics of a range.
//
// A record list whose starts go backwards (such lists arrive from the
// clipboard) is read as a cut of the text into consecutive pieces: each
// piece begins where the one before ended, so no character is inserted twice
// and none is left out.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "text/TextStore.h"

namespace textworld {
namespace {

constexpr uint32_t kCreateMask = ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style;

// A font description and which of its fields it names.
struct Request {
    UFontDesc desc{};
    bool face = false, size = false, styleNamed = false;
};

uint32_t FlagsOfStyle(int16_t style) {
    uint32_t f = 0;
    if (style & twstyle::Italic) f |= ufontstyle::Italic;
    if (style & twstyle::Underline) f |= ufontstyle::Underline;
    if (style & twstyle::Fourth) f |= ufontstyle::Outline;
    if (style & twstyle::Strikeout) f |= ufontstyle::Strikeout;
    return f;
}

int16_t StyleOfDesc(const UFontDesc& d) {
    int16_t s = 0;
    if (d.weight > 400) s |= twstyle::Bold;
    if (d.style & ufontstyle::Italic) s |= twstyle::Italic;
    if (d.style & ufontstyle::Underline) s |= twstyle::Underline;
    if (d.style & ufontstyle::Outline) s |= twstyle::Fourth;
    if (d.style & ufontstyle::Strikeout) s |= twstyle::Strikeout;
    return s;
}

// A record's description as logical attributes.
Request RequestOf(const tagUEtxtMultifontAttrs& rec) {
    Request r;
    const uint32_t sub = rec.font;
    if (sub & twdesc::Face) {
        r.face = true;
        std::memcpy(r.desc.face, rec.face, sizeof r.desc.face - 1);
        r.desc.face[sizeof r.desc.face - 1] = 0;
    }
    if (sub & twdesc::Size) {
        r.size = true;
        r.desc.size = kUFontSizeInPoints | std::max<int32_t>(1, int32_t{rec.size});
    }
    r.desc.weight = 400;
    if (sub & twdesc::Style) {
        r.styleNamed = true;
        r.desc.weight = (rec.style & twstyle::Bold) ? 700 : 400;
        r.desc.style = FlagsOfStyle(rec.style);
    }
    return r;
}

uint32_t FieldsOf(const Request& r) {
    return (r.face ? uint32_t(ufontfield::Face) : 0u) | (r.size ? uint32_t(ufontfield::Size) : 0u) | ufontfield::Weight | ufontfield::Style;
}

// Creates a font; the world is given its reference. 0 when it cannot be made.
UId CreateFont(TextSession& t, const UFontDesc& desc, uint32_t fields) {
    const UId graf = MFGetMeasureDC(t.store(), 4);
    if (!graf) return 0;
    return UFONTCREATE(t.client(), 4, graf, &desc, fields);
}

// Hands a font reference the world was just given to the world's account.
void Adopt(TextSession& t, UId font, bool heldBefore) { t.adopted(font, heldBefore); }

UFontDesc LogOf(TextSession& t, UId font) {
    UFontDesc d{};
    if (!UFONTGETLOGATTRS(t.client(), font, &d)) {
        std::strcpy(d.face, "Arial");
        d.size = kUFontSizeInPoints | 12;
        d.weight = 400;
    }
    return d;
}

int32_t PointsOf(int32_t size) { return NormalFontSize(size); }

// Which style properties a whole range (or the typing style) shares with the
// request, for toggling.
struct Common {
    bool bold = false, italic = false, underline = false, strikeout = false;
};

// Applies a request to a font's attributes; answers the font to use (a new
// one when anything changed, with created set) or the font itself.
UId ApplyRequest(TextSession& t, UId font, const Request& req, uint32_t mask, const Common& common, bool& created) {
    created = false;
    const UFontDesc before = LogOf(t, font);
    UFontDesc d = before;
    if (mask & twattr::ReplaceFont) {
        if (req.face) std::memcpy(d.face, req.desc.face, sizeof d.face);
        if (req.size) d.size = req.desc.size;
        d.weight = req.desc.weight;
        d.style = req.desc.style;
    } else {
        if (mask & twattr::RelativeSize) {
            if (req.size)
                d.size = kUFontSizeInPoints |
                         std::clamp<int32_t>(PointsOf(d.size) + PointsOf(req.desc.size), 1, 1638);
        } else if (req.size) {
            d.size = req.desc.size;
        }
        if (req.face) std::memcpy(d.face, req.desc.face, sizeof d.face);
        const uint32_t props[] = {ufontstyle::Italic, ufontstyle::Underline, ufontstyle::Strikeout};
        const bool commons[] = {common.italic, common.underline, common.strikeout};
        if (mask & twattr::SetStyle) {
            d.style = req.desc.style;
            d.weight = req.desc.weight;
        } else if (mask & twattr::ToggleStyle) {
            if (req.styleNamed) {
                for (int i = 0; i < 3; ++i) {
                    if (commons[i]) {
                        d.style &= ~props[i];
                    } else if (req.desc.style & props[i]) {
                        d.style |= props[i];
                    }
                }
            }
            if (common.bold) {
                d.weight = 400;
            } else if (req.desc.weight > d.weight) {
                d.weight = req.desc.weight;
            }
        } else {
            if (req.styleNamed)
                for (uint32_t p : props)
                    if (req.desc.style & p) d.style |= p;
            if (req.desc.weight > d.weight) d.weight = req.desc.weight;
        }
    }
    if (std::strncmp(d.face, before.face, sizeof d.face) == 0 && d.size == before.size && d.weight == before.weight &&
        d.style == before.style)
        return font;
    const UId made = CreateFont(t, d, kCreateMask);
    if (!made) return font;
    created = true;
    return made;
}

Common CommonOf(TextSession& t, const Request& req, const std::vector<UId>& fonts) {
    Common c;
    c.bold = req.desc.weight > 400;
    c.italic = req.desc.style & ufontstyle::Italic;
    c.underline = req.desc.style & ufontstyle::Underline;
    c.strikeout = req.desc.style & ufontstyle::Strikeout;
    for (UId f : fonts) {
        const UFontDesc d = LogOf(t, f);
        c.bold = c.bold && d.weight > 400;
        c.italic = c.italic && (d.style & ufontstyle::Italic);
        c.underline = c.underline && (d.style & ufontstyle::Underline);
        c.strikeout = c.strikeout && (d.style & ufontstyle::Strikeout);
    }
    return c;
}

// The runs a range reaches: from the run at its start to the run at its last
// character (for an empty range, the run before the position).
void RunsOfRange(const MFTextStore& s, int32_t start, int32_t end, bool adjustEmpty, int32_t* first, int32_t* last) {
    const int32_t lastChar = end > start ? end - 1 : start;
    int32_t from = start;
    if (end <= start && adjustEmpty && start > 0) from = start - 1;
    *first = MFStartCharToRun(s, from);
    *last = std::max(*first, MFStartCharToRun(s, end > start ? lastChar : from));
}

void DescribeFont(TextSession& t, UId font, tagUEtxtMultifontAttrs& out) {
    const UFontDesc d = LogOf(t, font);
    std::memset(out.face, 0, sizeof out.face);
    std::memcpy(out.face, d.face, sizeof out.face - 1);
    out.size = static_cast<int16_t>(std::clamp<int32_t>(PointsOf(d.size), 0, INT16_MAX));
    out.style = StyleOfDesc(d);
    out.font = twdesc::Size | twdesc::Style | twdesc::Face;
}

}  // namespace

intptr_t InsertStyled(TextSession& t, const char* chars, int32_t count, const tagUEtxtMultifontAttrs* records,
                      int32_t bytes) {
    if (!records || bytes < kTWAttrsBytes) {
        std::vector<char> copy(chars, chars + std::max(0, count));
        return ReplaceSelection(t, copy.data(), count);
    }
    DeleteSelection(t);
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const int32_t total = RoomFor(s, count);
    int32_t pos = static_cast<int32_t>(GetSelect(t) & 0xFFFF);
    const int32_t n = bytes / kTWAttrsBytes;
    int32_t done = 0;
    for (int32_t k = 0; k < n; ++k) {
        const tagUEtxtMultifontAttrs& rec = records[k];
        // Each piece begins where the last one ended and runs to the next
        // record's start, the last one to the end of the text.
        int32_t pieceEnd = k + 1 < n ? std::clamp(int32_t{records[k + 1].start}, done, std::max(done, count)) : count;
        pieceEnd = std::clamp(pieceEnd, done, total);
        UId font;
        if (rec.mask & twattr::FontGroup) {
            if (!(rec.font & (twdesc::Size | twdesc::Style | twdesc::Face))) break;
            const Request req = RequestOf(rec);
            font = CreateFont(t, req.desc, FieldsOf(req));
            if (!font) break;
        } else {
            font = rec.font;
        }
        const bool heldBefore = t.owns(font);
        bool ok = true;
        if (pieceEnd > done) {
            MFStyle style;
            style.font = font;
            style.colour = rec.colour;
            ok = MFInsert(t, pos, chars + done, pieceEnd - done, style);
            if (ok) {
                pos += pieceEnd - done;
                done = pieceEnd;
            }
        }
        Adopt(t, font, heldBefore);
        if (!ok || (k > 0 && rec.start >= count)) break;
    }
    w.selAnchor += done;
    w.selEnd += done;
    s.caretAtLineStart = 0;
    PlaceCaret(t);
    return done;
}

void ChangeStyleFromRecord(TextSession& t, intptr_t param, const tagUEtxtMultifontAttrs* record) {
    (void)param;
    if (!record) return;
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const tagUEtxtMultifontAttrs& rec = *record;
    const int32_t start = std::clamp(int32_t{rec.start}, 0, s.length);
    const int32_t count = std::clamp(rec.end - start, 0, s.length - start);
    const bool described = rec.mask & twattr::FontGroup;
    const Request req = described ? RequestOf(rec) : Request{};

    const uint32_t sel = GetSelect(t);
    const bool caret = count == 0 && static_cast<int32_t>(sel & 0xFFFF) == start && static_cast<int32_t>(sel >> 16) == start;

    Common common;
    if (described && (rec.mask & twattr::ToggleStyle)) {
        // What a range shares is told by its runs; a pending typing style
        // speaks only for a change at the caret.
        std::vector<UId> fonts;
        if (caret && w.typingPending) {
            fonts.push_back(w.typingStyle.font);
        } else if (count > 0) {
            int32_t first, last;
            RunsOfRange(s, start, start + count, false, &first, &last);
            for (int32_t r = first; r <= last; ++r) fonts.push_back(s.styles[s.runs[r].style].style.font);
        } else {
            int32_t first, last;
            RunsOfRange(s, start, start, true, &first, &last);
            fonts.push_back(s.styles[s.runs[first].style].style.font);
        }
        common = CommonOf(t, req, fonts);
    }

    if (caret) {
        // The typing style: built on the pending one when there is one, so
        // that bold and then italic at a caret types bold italic.
        MFStyle base;
        if (w.typingPending) {
            base = w.typingStyle;
        } else {
            int32_t first, last;
            RunsOfRange(s, start, start, true, &first, &last);
            base = s.styles[s.runs[first].style].style;
        }
        MFStyle next = base;
        bool created = false;
        if (described) next.font = ApplyRequest(t, base.font, req, rec.mask, common, created);
        if (rec.mask & twattr::Colour) next.colour = rec.colour;
        const bool heldBefore = created && t.owns(next.font);
        if (w.typingPending) t.maybeRelease(w.typingStyle.font);
        w.typingStyle = next;
        w.typingPending = 1;
        if (created) Adopt(t, next.font, heldBefore);
        return;
    }
    if (count <= 0) return;

    if (rec.mask & (twattr::ReplaceFont | twattr::FontId)) {
        MFStyle style;
        bool heldBefore = false, adopt = false;
        if (rec.mask & twattr::FontId) {
            style.font = rec.font;
            heldBefore = t.owns(style.font);
            adopt = true;
        } else if (described) {
            style.font = CreateFont(t, req.desc, FieldsOf(req));
            if (!style.font) return;
            heldBefore = t.owns(style.font);
            adopt = true;
        } else {
            style.font = s.styles[s.runs[MFStartCharToRun(s, start)].style].style.font;
        }
        if (rec.mask & twattr::Colour) style.colour = rec.colour;
        MFChangeStyle(t, start, count, style);
        if (adopt) Adopt(t, style.font, heldBefore);
        return;
    }

    // Run by run: each part of the range keeps what the change leaves alone.
    struct Part {
        int32_t from, to;
        MFStyle style;
    };
    std::vector<Part> parts;
    int32_t first, last;
    RunsOfRange(s, start, start + count, false, &first, &last);
    for (int32_t r = first; r <= last; ++r) {
        const int32_t from = std::max(start, s.runs[r].first);
        const int32_t to = std::min(start + count, RunEnd(s, r));
        if (to > from) parts.push_back({from, to, s.styles[s.runs[r].style].style});
    }
    for (Part& p : parts) {
        MFStyle style = p.style;
        bool created = false;
        if (described) style.font = ApplyRequest(t, p.style.font, req, rec.mask, common, created);
        if (rec.mask & twattr::Colour) style.colour = rec.colour;
        const bool heldBefore = created && t.owns(style.font);
        MFChangeStyle(t, p.from, p.to - p.from, style);
        if (created) Adopt(t, style.font, heldBefore);
    }
}

int32_t GetStyleOverRange(TextSession& t, int32_t message, intptr_t param, tagUEtxtMultifontAttrs* records) {
    MFTextStore& s = t.store();
    int32_t start, end;
    RangeOf(s, param, &start, &end);
    int32_t first, last;
    RunsOfRange(s, start, end, true, &first, &last);
    const int32_t runs = last - first + 1;
    const int32_t bytes = message == twmsg::CommonStyle ? kTWAttrsBytes : kTWAttrsBytes * runs;
    if (!records) return bytes;
    const uint32_t asked = records[0].mask;
    if (!(asked & (twattr::Colour | 0x2 | twattr::FontGroup | twattr::FontId))) return bytes;
    const int32_t lastChar = end > start ? end - 1 : start;

    if (message == twmsg::StyleList) {
        for (int32_t r = first; r <= last; ++r) {
            tagUEtxtMultifontAttrs out{};
            const MFStyle& st = s.styles[s.runs[r].style].style;
            if (asked & twattr::FontId) {
                out.mask = twattr::FontId;
                out.font = st.font;
            } else if (asked & twattr::FontGroup) {
                out.mask = twattr::FontGroup;
                DescribeFont(t, st.font, out);
            }
            if (asked & twattr::Colour) out.colour = st.colour;
            out.start = std::max(0, s.runs[r].first - start);
            out.end = std::min(RunEnd(s, r), lastChar) - start;
            records[r - first] = out;
        }
        return bytes;
    }

    tagUEtxtMultifontAttrs out{};
    uint32_t cleared = 0;
    const MFStyle& st0 = s.styles[s.runs[first].style].style;
    if (asked & twattr::FontId) {
        out.font = st0.font;
        for (int32_t r = first + 1; r <= last; ++r)
            if (s.styles[s.runs[r].style].style.font != st0.font) cleared |= twattr::FontId;
    } else if (asked & twattr::FontGroup) {
        DescribeFont(t, st0.font, out);
        const int16_t firstStyle = out.style;
        int16_t shared = out.style;
        bool plainThenStyled = false;
        for (int32_t r = first + 1; r <= last; ++r) {
            tagUEtxtMultifontAttrs d{};
            DescribeFont(t, s.styles[s.runs[r].style].style.font, d);
            if (d.size != out.size) out.font &= ~twdesc::Size;
            if (std::strncmp(d.face, out.face, sizeof d.face) != 0) out.font &= ~twdesc::Face;
            shared = static_cast<int16_t>(shared & d.style);
            if (firstStyle == 0 && d.style != 0) plainThenStyled = true;
        }
        out.style = shared;
        if (last > first && (plainThenStyled || shared == 0)) out.font &= ~twdesc::Style;
    }
    if (asked & twattr::Colour) {
        out.colour = st0.colour;
        for (int32_t r = first + 1; r <= last; ++r)
            if (!EqualColour(s.styles[s.runs[r].style].style.colour, st0.colour)) cleared |= twattr::Colour;
    }
    out.mask = asked & ~cleared;
    out.start = 0;
    out.end = end - start;
    records[0] = out;
    return bytes;
}

int32_t GetMetricsOverRange(TextSession& t, intptr_t param, TWRunMetrics* metrics) {
    MFTextStore& s = t.store();
    int32_t start, end;
    RangeOf(s, param, &start, &end);
    if (end < start) return 0;
    int32_t first, last;
    RunsOfRange(s, start, end, false, &first, &last);
    const int32_t bytes = static_cast<int32_t>(sizeof(TWRunMetrics)) * (last - first + 1);
    if (!metrics) return bytes;
    for (int32_t r = first; r <= last; ++r) {
        const MFStyleRec& rec = s.styles[s.runs[r].style];
        metrics[r - first] = TWRunMetrics{std::max(0, s.runs[r].first - start), rec.ascent, rec.lineHeight};
    }
    return bytes;
}

}  // namespace textworld
