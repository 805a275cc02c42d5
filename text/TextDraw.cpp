// How a text world shows itself: drawing its lines through the two drawing
// hooks, the perceived destination rectangle, invalidating the host window
// after an edit, the selection and its inverted highlight, and the insertion
// point shown through the Windows caret of the host window.
//
// The world works in the host's canvas units. When the host window has a
// scrolling canvas, what reaches Windows (invalidation, the caret's place and
// size) is converted to window coordinates first.
//
// Contents
//   1. Coordinates and invalidation
//   2. Places of positions, the selection and its highlight
//   3. The caret
//   4. Drawing hooks and drawing a range
//   5. The draw message and the clip
//   6. Invalidation after typing

#include <algorithm>
#include <cstring>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Caret.h"
#include "platform/windows/User.h"
#include "text/TextDrawRecipe.h"
#include "text/TextStore.h"

namespace textworld {
namespace {

// Rectangle sides are 16-bit, so sums are made in 64 bits and held at the limits. 40000 becomes
// 32767 instead of wrapping to -25536.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

URect Rect(int64_t l, int64_t t, int64_t r, int64_t b) { return URect{Clamp16(l), Clamp16(t), Clamp16(r), Clamp16(b)}; }

// Inverted rectangles count as empty too, so callers may build one from unordered edges and let
// this test drop it.
bool Empty(const URect& r) { return !(r.left < r.right && r.top < r.bottom); }

// Toolkit calls made for the world's own bookkeeping leave the client's
// status as the work before them left it.
struct KeepStatus {
    explicit KeepStatus(Client& c) : c_(c), keep_(c) {}
    ~KeepStatus() { c_ = keep_; }
    Client& c_;
    Client keep_;
};

int32_t LineTop(const MFTextStore& s, int32_t line) {
    int64_t top = s.dest.top;
    for (int32_t i = 0; i < line; ++i) top += s.lines[i].height;
    return static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------
// 1. Coordinates and invalidation

bool HostHasCanvas(TextSession& t) {
    MFTextStore& s = t.store();
    if (!s.window) return false;
    KeepStatus keep(t.client());
    int32_t style = 0;
    // A failed query counts as no canvas, and ToWindow then returns its rectangle unconverted.
    if (!UINSTGETATTR(t.client(), s.window, 17, &style, sizeof style)) return false;
    return (style & 0x4000) != 0;
}

URect ToWindow(TextSession& t, URect r) {
    if (HostHasCanvas(t)) {
        KeepStatus keep(t.client());
        // The conversion works on a copy, so a failing call leaves the caller's coordinates as
        // they were.
        URect converted = r;
        if (UWNDCONVERTRECT(t.client(), t.store().window, &converted, 8, 1)) r = converted;
    }
    return r;
}

void InvalidateRect(TextSession& t, const URect& r) {
    MFTextStore& s = t.store();
    if (!s.window || Empty(r)) return;
    const URect w = ToWindow(t, r);
    KeepStatus keep(t.client());
    UWNDINVALIDATERECT(t.client(), s.window, &w);
}

void Invalidate(TextSession& t) { InvalidateRect(t, t.store().view); }

URect PerceivedDestRect(TextSession& t) {
    const MFTextStore& s = t.store();
    URect r = s.dest;
    if (s.length == 0 || s.text[s.length - 1] == '\r')
        r.bottom = Clamp16(std::min<int32_t>(r.bottom + s.lines[s.lineCount - 1].height, kTWMaxText));
    return r;
}

// ---------------------------------------------------------------------------
// 2. Places of positions, the selection and its highlight

uint32_t GetSelect(TextSession& t) {
    const TextWorld& w = t.world();
    const int32_t len = t.store().length;
    const int32_t a = std::clamp(std::min(w.selAnchor, w.selEnd), 0, len);
    const int32_t b = std::clamp(std::max(w.selAnchor, w.selEnd), 0, len);
    return static_cast<uint32_t>(static_cast<uint16_t>(a)) | (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16);
}

// Gives the left edge and line top of a position in the world's units. With caretMode off, a
// position at a line's start stays on that line, which SelectRgn needs for its edges; with it on,
// the position may move to where the caret should be seen.
void SelectChar(TextSession& t, int32_t pos, bool caretMode, int32_t* outX, int32_t* outY, int32_t* outLine) {
    MFTextStore& s = t.store();
    int32_t top = 0;
    int32_t line = MFStartCharToLine(s, pos, &top);
    int64_t y = s.dest.top + static_cast<int64_t>(top);
    int64_t x = s.dest.left + AlignOffset(s, s.lines[line].width);
    const int32_t destWidth = s.dest.right - s.dest.left;
    // A line that begins after a carriage return is a line of its own: only
    // after a soft break does the caret stand at the end of the line above.
    const bool softBreak = pos > 0 && pos <= s.length && s.text[pos - 1] != '\r';
    if (pos == s.lines[line].first) {
        if (caretMode && line > 0 && !s.caretAtLineStart && softBreak) {
            --line;
            y -= s.lines[line].height;
            const int32_t width = s.lines[line].width;
            if (s.options & opt::Centred) {
                x = (s.dest.left + s.dest.right) / 2 + width / 2;
            } else if (s.options & opt::Right) {
                x = s.dest.right;
            } else {
                x = s.dest.left + width;
            }
        }
    } else if (pos >= 1 && pos <= s.length) {
        // Behind a final carriage return the caret stands one line lower, although no line record
        // exists for that place. outLine keeps the line of the return, so callers take the caret's
        // height from it.
        if (caretMode && pos == s.length && s.text[pos - 1] == '\r') {
            y += s.lines[line].height;
            x = s.dest.left + ((s.options & opt::Centred) ? destWidth / 2 : (s.options & opt::Right) ? destWidth : 0);
        } else {
            x += MeasureRange(t, s.lines[line].first, pos, kPurposeCaret);
        }
    }
    *outX = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    *outY = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    *outLine = line;
}

// Builds the highlight from up to three rectangles: the rest of the first line, the last line up
// to b, and a full-width band between them. The caller owns the region and must release it; 0
// means that none could be made.
UId SelectRgn(TextSession& t, int32_t a, int32_t b) {
    MFTextStore& s = t.store();
    if (a > b) std::swap(a, b);
    int32_t x1, y1, l1, x2, y2, l2;
    SelectChar(t, a, false, &x1, &y1, &l1);
    SelectChar(t, b, false, &x2, &y2, &l2);
    Client& c = t.client();
    if (l1 == l2) {
        const URect r = Rect(x1, y1, x2, int64_t{y1} + s.lines[l1].height);
        return UGRAFCREATERECTRGN(c, 0, &r);
    }
    const int32_t bottom1 = y1 + s.lines[l1].height;
    const URect first = Rect(x1, y1, s.dest.right, bottom1);
    const URect last = Rect(s.dest.left, y2, x2, int64_t{y2} + s.lines[l2].height);
    const UId rgn = UGRAFCREATERECTRGN(c, 0, &first);
    if (!rgn) return 0;
    // A part that is empty or cannot be created is left out, and the region keeps what it already
    // has. A selection ending at the left edge of a line has such an empty last part.
    auto add = [&](const URect& r) {
        if (Empty(r)) return;
        const UId part = UGRAFCREATERECTRGN(c, 0, &r);
        if (!part) return;
        UGRAFCOMBINERGN(c, rgn, rgn, part, 2);
        UGRAFRELEASE(c, part);
    };
    add(last);
    if (y2 > bottom1) add(Rect(s.dest.left, bottom1, s.dest.right, y2));
    return rgn;
}

bool DrawSelectRgn(TextSession& t, int32_t a, int32_t b) {
    MFTextStore& s = t.store();
    const UId rgn = SelectRgn(t, a, b);
    if (!rgn) return false;
    // The highlight inverts what is on the graf, so drawing the same region twice takes it away
    // again. SetSelect relies on this to change only part of a highlight.
    if (!(s.options & opt::NoDraw) && s.dc) UGRAFDRAWRGN(t.client(), s.dc, rgn, 4);
    // A recipe has no step for a region, so a drawing that shows a highlight cannot be replayed.
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->Refuse();
    UGRAFRELEASE(t.client(), rgn);
    return true;
}

uint32_t SetSelect(TextSession& t, int32_t a, int32_t b) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const int32_t len = s.length;
    const int32_t na = std::clamp(std::min(a, b), 0, len), nb = std::clamp(std::max(a, b), 0, len);
    const uint32_t old = GetSelect(t);
    const int32_t oa = static_cast<int32_t>(old & 0xFFFF), ob = static_cast<int32_t>(old >> 16);
    if ((oa != na || ob != nb) && w.active && !(s.options & opt::NoDraw) && s.dc) {
        // Only the difference between the old and the new highlight changes.
        Client& c = t.client();
        // A caret has no highlight and is given an empty region, so that the combination below
        // always has two operands. Going from 3-8 to 3-10 then inverts just characters 8 and 9.
        const UId before = oa != ob ? SelectRgn(t, oa, ob) : UGRAFCREATEEMPTYRGN(c, 0);
        const UId after = na != nb ? SelectRgn(t, na, nb) : UGRAFCREATEEMPTYRGN(c, 0);
        if (before && after && UGRAFCOMBINERGN(c, before, before, after, 3)) UGRAFDRAWRGN(c, s.dc, before, 4);
        if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->Refuse();
        if (before) UGRAFRELEASE(c, before);
        if (after) UGRAFRELEASE(c, after);
    }
    // The ends are stored in order, so the anchor is the lower one whichever way a and b came.
    // They must be set before PlaceCaret, which reads them back through GetSelect.
    w.selAnchor = na;
    w.selEnd = nb;
    PlaceCaret(t);
    return GetSelect(t);
}

// ---------------------------------------------------------------------------
// 3. The caret

namespace {

bool OwnsCaret(TextSession& t) { return t.store().window && t.world().active && t.world().nativeWindow; }

bool SelectionEmpty(TextSession& t) {
    const uint32_t sel = GetSelect(t);
    return (sel & 0xFFFF) == (sel >> 16);
}

// The recorded caret box in window coordinates.
URect CaretBox(TextSession& t) {
    const TextWorld& w = t.world();
    return ToWindow(t, Rect(w.caretX, w.caretY, int64_t{w.caretX} + w.caretWidth, int64_t{w.caretY} + w.caretHeight));
}

void CreateRecordedCaret(TextSession& t) {
    const URect box = CaretBox(t);
    // Windows creates a caret hidden, so it stays unseen until ShowCaret is called. Its size is
    // taken after the conversion, since a canvas may scale it.
    CreateCaret(t.world().nativeWindow, 0, box.right - box.left, box.bottom - box.top);
    SetCaretPos(box.left, box.top);
}

}  // namespace

void PlaceCaret(TextSession& t) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    // With characters selected, both the recorded box and the native caret stay as they are.
    if (!SelectionEmpty(t)) return;
    // Only the world that shows the caret may take it away: a world drawn
    // once on the same window must leave the editing world's caret alone.
    const bool owner = OwnsCaret(t);
    if (owner) DestroyCaret();
    const int32_t pos = static_cast<int32_t>(GetSelect(t) & 0xFFFF);
    int32_t x, y, line;
    SelectChar(t, pos, true, &x, &y, &line);
    // The box is recorded even when this world does not own the caret, so that it is there to use
    // when the world becomes active. It stays in the world's units and is converted each time it
    // is used.
    w.caretLine = line;
    w.caretWidth = static_cast<int16_t>(GetSystemMetrics(5));
    w.caretHeight = s.lines[line].height;
    w.caretX = Clamp16(x);
    w.caretY = Clamp16(y);
    if (owner) CreateRecordedCaret(t);
}

void ShowHideCaret(TextSession& t, bool show) {
    // Windows counts hides, and each one needs its own show before the caret is seen again. Calls
    // must therefore come in pairs with the selection and ownership unchanged between them, as in
    // DrawWorld.
    if (!OwnsCaret(t) || !SelectionEmpty(t)) return;
    if (show) {
        // The position is converted again before showing, since the canvas may have moved in the
        // window since the caret was placed.
        const URect box = CaretBox(t);
        SetCaretPos(box.left, box.top);
        ShowCaret(t.world().nativeWindow);
    } else {
        HideCaret(t.world().nativeWindow);
    }
}

void UseCaret(TextSession& t) {
    PlaceCaret(t);
    if (!OwnsCaret(t)) return;
    // PlaceCaret returns early for a non-empty selection, so the native caret is created here in
    // either case but shown only when nothing is selected.
    CreateRecordedCaret(t);
    if (SelectionEmpty(t)) ShowCaret(t.world().nativeWindow);
}

void ReleaseCaret(TextSession& t) {
    if (!OwnsCaret(t)) return;
    HideCaret(t.world().nativeWindow);
    DestroyCaret();
}

void Activate(TextSession& t, bool active) {
    TextWorld& w = t.world();
    if ((w.active != 0) == active) return;
    // Ownership depends on the active flag, so the hide must come before the change and the show
    // after it. When deactivating only the hide acts, when activating only the show.
    ShowHideCaret(t, false);
    w.active = active ? 1 : 0;
    ShowHideCaret(t, true);
}

// ---------------------------------------------------------------------------
// 4. Drawing hooks and drawing a range

namespace {

// The style hook: selects the style's font and spacing into the contexts,
// and its colour into the drawing context unless the context's own colour is
// kept.
void SetStyleHook(TextSession& t, const MFStyle& style, bool colour) {
    MFSetStyleInDC(t, style, kPurposeDraw);
    if (!colour) return;
    UGrafText text{};
    text.colour = style.colour;
    UGRAFSETATTRS(t.client(), t.store().dc, 0, ugrafattr::Text, 0x4, &text);
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteTextAttrs(t.store().dc, 0x4, text);
}

// The text hook: the characters with their baseline's start at (x, y).
void DrawTextHook(TextSession& t, int32_t x, int32_t y, const char* chars, int32_t count) {
    if (count <= 0) return;
    const UId dc = t.store().dc;
    UGRAFMOVETO(t.client(), dc, x, y);
    UGRAFDRAWTEXT(t.client(), dc, chars, count, 0);
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteText(dc, x, y, chars, count);
}

void EraseRect(TextSession& t, int64_t l, int64_t top, int64_t r, int64_t b) {
    const URect rect = Rect(l, top, r, b);
    if (Empty(rect)) return;
    UGRAFDRAWRECT(t.client(), t.store().dc, &rect, 2);
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteErase(t.store().dc, rect);
}

}  // namespace

// Draws the characters from start that fall in the view, line by line and, within a line, run by
// run. Flag 4 erases behind the text and flag 0x20 keeps the context's own colour. It returns true
// even when there is no context or nothing to draw.
bool DrawRange(TextSession& t, uint32_t flags, int32_t start, int32_t count) {
    MFTextStore& s = t.store();
    Client& c = t.client();
    const UId dc = s.dc;
    if (!dc) return true;
    UGrafText reset{};
    reset.mode = 4;
    reset.spacing = 0;
    UGRAFSETATTRS(c, dc, 0, ugrafattr::Text, 0x1 | 0x10, &reset);
    if (s.measureDC && s.measureDC != dc) UGRAFSETATTRS(c, s.measureDC, 0, ugrafattr::Text, 0x10, &reset);
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) {
        recipe->NoteTextAttrs(dc, 0x1 | 0x10, reset);
        if (s.measureDC && s.measureDC != dc) recipe->NoteTextAttrs(s.measureDC, 0x10, reset);
    }
    // The attributes were just reset, so the session must forget which graf and font it had
    // selected. This happens before the empty-text return, so later calls start from the same
    // state.
    t.selectedGraf = 0;
    t.selectedFont = 0;
    if (s.length == 0) return true;
    const bool erase = (flags & 4) != 0;
    const bool colour = (flags & 0x20) == 0;
    start = std::clamp(start, 0, s.length);
    // The sum is made in 64 bits, so a huge count ends at the text's length instead of
    // overflowing, and a negative count draws nothing.
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + std::max(0, count), s.length));
    if (start >= end) return true;
    int32_t top = 0;
    int32_t line = MFStartCharToLine(s, start, &top);
    int64_t lineTop = s.dest.top + static_cast<int64_t>(top);
    const bool left = !(s.options & (opt::Centred | opt::Right));
    int32_t pos, skipTo;
    if (lineTop + s.lines[line].height > s.view.top) {
        pos = s.lines[line].first;
        // Drawing begins at skipTo, but the walk begins at pos to find its x. In a left-aligned
        // line starting at 10 with start 14, characters 10 to 13 are only measured. Centred and
        // right-aligned lines are drawn whole, since a change moves all their characters.
        skipTo = left ? start : pos;
    } else {
        while (line < s.lineCount && lineTop + s.lines[line].height <= s.view.top) lineTop += s.lines[line++].height;
        if (line >= s.lineCount) return true;
        // The lines wholly above the view have been passed over, so drawing starts with the full
        // first visible line, wherever start was.
        pos = skipTo = s.lines[line].first;
    }
    while (pos < end && line < s.lineCount && lineTop < s.view.bottom) {
        const MFLineRec& rec = s.lines[line];
        // The next line's first character ends this line, also for the last line, so the table
        // needs an entry after lineCount lines.
        const int32_t lineEnd = std::min(s.lines[line + 1].first, end);
        // A line drawn from its beginning is erased across the whole width. One entered in the
        // middle is erased further down, from the x where drawing starts, so that the characters
        // before it survive.
        if (erase && skipTo <= pos) EraseRect(t, s.dest.left, lineTop, s.dest.right, lineTop + rec.height);
        int64_t x = s.dest.left + AlignOffset(s, rec.width);
        const int64_t baseline = lineTop + rec.ascent;
        int32_t run = MFStartCharToRun(s, pos);
        for (int32_t i = pos; i < lineEnd;) {
            const int32_t runEnd = std::min(RunEnd(s, run), lineEnd);
            if (runEnd > i) {
                SetStyleHook(t, s.styles[s.runs[run].style].style, colour);
                if (i < skipTo) {
                    // A run can straddle skipTo. For a run from 10 to 20 and skipTo 14, the first
                    // four characters only advance x, and the same pass then draws 14 to 19.
                    const int32_t k = std::min(runEnd, skipTo);
                    x += MFGetTextExtent(t, s.text + i, k - i, 1);
                    i = k;
                    if (i == skipTo && erase) EraseRect(t, x, lineTop, s.dest.right, lineTop + rec.height);
                }
                if (i < runEnd) {
                    int32_t n = runEnd - i;
                    // The carriage return ending a paragraph is not drawn. A run holding just that
                    // character gives a count of 0, which the text hook ignores.
                    if (s.text[runEnd - 1] == '\r') --n;
                    DrawTextHook(t, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                                 static_cast<int32_t>(std::clamp<int64_t>(baseline, INT32_MIN, INT32_MAX)), s.text + i, n);
                    if (n > 0) x += MFGetTextExtent(t, s.text + i, n, 1);
                    i = runEnd;
                }
            }
            // Without another run, i could not advance any more, so the line ends here.
            if (run >= s.runCount - 1) break;
            ++run;
        }
        pos = s.lines[line + 1].first;
        lineTop += rec.height;
        ++line;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 5. The draw message and the clip

UId ClipSetup(TextSession& t) {
    // Narrows the clip to the view and hands back the clip that was set before. The caller must
    // pass it to RestoreClip, which sets it again and releases it; 0 means that the clip was not
    // changed.
    MFTextStore& s = t.store();
    if (!(s.options & opt::Clip) || !s.dc) return 0;
    if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteClipNarrowed(s.dc, s.view);
    Client& c = t.client();
    const UId saved = UGRAFGETCLIPRGN(c, s.dc);
    if (!saved) return 0;
    const UId narrowed = UGRAFCREATERECTRGN(c, 0, &s.view);
    if (narrowed) {
        UGRAFCOMBINERGN(c, narrowed, narrowed, saved, 1);
        UGRAFSETCLIPRGN(c, s.dc, narrowed);
        UGRAFRELEASE(c, narrowed);
    }
    return saved;
}

void RestoreClip(TextSession& t, UId saved) {
    MFTextStore& s = t.store();
    // Noted even when ClipSetup narrowed nothing, since a replay ignores a restore for which no
    // clip was saved.
    if (TextDrawRecipe* recipe = RecordingTextRecipe(); recipe && s.dc) recipe->NoteClipRestored(s.dc);
    if (!saved) return;
    if (s.dc) UGRAFSETCLIPRGN(t.client(), s.dc, saved);
    UGRAFRELEASE(t.client(), saved);
}

void DrawWorld(TextSession& t, const UDrawRec* record) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    if ((s.options & opt::NoDraw) || !s.dc) return;
    URect update = s.view;
    if (record) {
        // The record's rectangle is in the window's pixels; the world works in
        // the context's units (the canvas's, when the window has one).
        update = record->rect;
        URect logical = update;
        if (UGRAFCONVERTRECTCOORD(t.client(), s.dc, &logical, 1, 1)) update = logical;
    }
    const UId saved = ClipSetup(t);
    // The caret must be off the screen while the text under it is redrawn, and it returns only
    // after the highlight has been drawn.
    ShowHideCaret(t, false);
    int32_t x = update.left, y = update.top, line = 0, pos = 0;
    // The lookup below serves only to find the first line to draw, so the hit state left by an
    // earlier lookup is put back after it.
    const uint8_t hit = s.hitWithinLine;
    MFLocToChar(t, &x, &y, &line, &pos);
    s.hitWithinLine = hit;
    if (s.options & opt::Opaque) {
        const URect r = PerceivedDestRect(t);
        UGRAFDRAWRECT(t.client(), s.dc, &r, 2);
        if (TextDrawRecipe* recipe = RecordingTextRecipe()) recipe->NoteErase(s.dc, r);
    }
    if (line < s.lineCount) {
        // Drawing starts at the beginning of the line at the update's top and is offered the rest
        // of the text. DrawRange stops by itself at the bottom of the view.
        const int32_t first = s.lines[line].first;
        DrawRange(t, 0x40 | ((s.options & opt::Opaque) ? 4u : 0u), first, s.length - first);
    }
    const uint32_t sel = GetSelect(t);
    // The highlight comes last because it inverts the pixels of the finished text.
    if (w.active && (sel & 0xFFFF) != (sel >> 16))
        DrawSelectRgn(t, static_cast<int32_t>(sel & 0xFFFF), static_cast<int32_t>(sel >> 16));
    ShowHideCaret(t, true);
    RestoreClip(t, saved);
}

// ---------------------------------------------------------------------------
// 6. Invalidation after typing

TypingNote NoteBeforeTyping(TextSession& t, int32_t pos) {
    const MFTextStore& s = t.store();
    TypingNote n;
    n.view = s.view;
    n.lineCount = s.lineCount;
    n.pos = pos;
    n.line = MFStartCharToLine(s, pos, nullptr);
    n.lineTop = LineTop(s, n.line);
    n.lineHeight = s.lines[n.line].height;
    // For a line from 10 up to 20 this is 19; for empty text it is -1, which the later comparison
    // skips.
    n.lastOfLine = std::min(s.lines[n.line + 1].first, s.length) - 1;
    n.totalHeight = s.dest.bottom - s.dest.top;
    return n;
}

void InvalidateAfterTyping(TextSession& t, const TypingNote& n, int32_t count, bool fullRedraw) {
    MFTextStore& s = t.store();
    if (s.options & opt::NoDraw) return;
    // In these alignments a new character shifts its whole line sideways, so the old view is
    // invalidated in full.
    if (s.options & (opt::Centred | opt::Right)) {
        InvalidateRect(t, n.view);
        return;
    }
    if (fullRedraw) {
        InvalidateRect(t, s.dest);
        return;
    }
    // Follows the old line's last character to its new index: 19 becomes 20 after one character
    // typed at 15. If it now stands on a line with another top, the text wrapped differently even
    // though the number of lines is the same.
    const int32_t moved = n.lastOfLine >= n.pos ? n.lastOfLine + count : n.lastOfLine;
    bool rewrapped = s.lineCount != n.lineCount;
    if (!rewrapped && moved >= 0 && moved < s.length) {
        const int32_t line = MFStartCharToLine(s, moved, nullptr);
        rewrapped = LineTop(s, line) != n.lineTop;
    }
    // A taller character moves the baseline of its whole line and everything
    // below it.
    const int32_t nowLine = MFStartCharToLine(s, n.pos, nullptr);
    if (s.lines[nowLine].height != n.lineHeight || s.dest.bottom - s.dest.top != n.totalHeight) {
        InvalidateRect(t, Rect(n.view.left, std::min(n.lineTop, LineTop(s, nowLine)), n.view.right, n.view.bottom));
        return;
    }
    int32_t from = std::max(0, n.pos - 1);
    if (rewrapped) {
        // A new wrap can move the whole word being typed, so the area starts at the space before
        // it. Typing at 6 in "one two" goes back to the space at 3; without a space it starts at
        // 0.
        from = 0;
        for (int32_t i = n.pos - 1; i >= 0; --i)
            if (s.text[i] == ' ') {
                from = i;
                break;
            }
    }
    int32_t x, y, line;
    SelectChar(t, from, false, &x, &y, &line);
    const int64_t bottom = int64_t{y} + s.lines[line].height;
    InvalidateRect(t, Rect(x, y, n.view.right, bottom));
    // After a new wrap every line below may hold other text, so the view is invalidated down to
    // its bottom.
    if (rewrapped) {
        InvalidateRect(t, Rect(n.view.left, bottom, n.view.right, n.view.bottom));
        return;
    }
    // Typed at a line's start, the character before is on the line above:
    // the insertion's own line moved on too.
    if (nowLine != line) {
        const int32_t top = LineTop(s, nowLine);
        InvalidateRect(t, Rect(n.view.left, top, n.view.right, int64_t{top} + s.lines[nowLine].height));
    }
}

}  // namespace textworld
