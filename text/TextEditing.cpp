// Keys and the pointer in a text world being edited: typing and the editing
// keys, caret movement and selection extension, clicks, double clicks and
// drags. There is no undo here; callers record undo around the messages.

#include <algorithm>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextStore.h"

namespace textworld {
namespace {

constexpr int32_t kShift = 0x10;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDelimiter(char ch) { return IsBlank(ch) || ch == '\r'; }

int32_t Start(TextSession& t) { return static_cast<int32_t>(GetSelect(t) & 0xFFFF); }
int32_t End(TextSession& t) { return static_cast<int32_t>(GetSelect(t) >> 16); }

// A position located on a line just past that line's carriage return stands
// before it instead.
int32_t BeforeReturn(const MFTextStore& s, int32_t line, int32_t pos) {
    if (line < s.lineCount && pos > s.lines[line].first && pos == s.lines[line + 1].first && pos > 0 &&
        s.text[pos - 1] == '\r')
        return pos - 1;
    return pos;
}

// The position one line up (dir -1) or down (dir 1) from the position.
int32_t Vertical(TextSession& t, int32_t from, int32_t dir) {
    MFTextStore& s = t.store();
    int32_t x, y, line;
    SelectChar(t, from, false, &x, &y, &line);
    if (dir < 0 && line == 0) return 0;
    if (dir > 0 && line >= s.lineCount - 1) return s.length;
    y = dir < 0 ? y - s.lines[line - 1].height : y + s.lines[line].height;
    int32_t found = 0, pos = 0;
    const uint8_t hit = s.hitWithinLine;
    MFLocToChar(t, &x, &y, &found, &pos);
    s.hitWithinLine = hit;
    return BeforeReturn(s, found, pos);
}

void Home(TextSession& t, bool shift) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const int32_t a = Start(t), b = End(t);
    const int32_t line = MFStartCharToLine(s, a, nullptr);
    int32_t to = s.lines[line].first;
    // A caret shown at the end of a wrapped line goes to that line's start.
    if (a == b && a == to && line > 0 && w.caretLine == line - 1) to = s.lines[line - 1].first;
    s.caretAtLineStart = 1;
    if (shift) {
        SetSelect(t, to, b);
    } else {
        SetSelect(t, to, to);
    }
}

void EndKey(TextSession& t, bool shift) {
    MFTextStore& s = t.store();
    const int32_t a = Start(t), b = End(t);
    const int32_t line = MFStartCharToLine(s, b, nullptr);
    int32_t to = s.lines[line + 1].first;
    // A caret shown at the end of the line above (after a soft break) is at
    // its line's end already.
    const bool shownAbove = b == s.lines[line].first && line > 0 && !s.caretAtLineStart && s.text[b - 1] != '\r';
    if (shownAbove) to = b;
    s.caretAtLineStart = 0;
    to = std::min(to, s.length);
    if (to > 0 && to != b && s.text[to - 1] == '\r') --to;
    if (shift) {
        SetSelect(t, a, std::max(a, to));
    } else {
        SetSelect(t, to, to);
    }
}

}  // namespace

int32_t WordOffset(const MFTextStore& s, int32_t position, int32_t which) {
    const int32_t len = s.length;
    position = std::clamp(position, 0, len);
    if (which == 2) {
        if (position < len && s.text[position] == '\r') return position + 1;
        int32_t i = position;
        while (i < len && !IsBlank(s.text[i])) ++i;
        while (i < len && IsBlank(s.text[i])) ++i;
        return i;
    }
    // A position at a word's first character is that word's start, not a
    // place inside the word before it.
    if (position > 0 && position < len && !IsDelimiter(s.text[position]) && IsDelimiter(s.text[position - 1]))
        return position;
    int32_t i = position - 1;
    if (i < 0) return 0;
    while (i > 0 && IsBlank(s.text[i])) --i;
    while (i > 0 && !IsDelimiter(s.text[i])) --i;
    if (i == 0) return 0;
    return i + 1 == position ? i : i + 1;
}

void ProcessKey(TextSession& t, int32_t character, int32_t key, int32_t modifiers) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const bool shift = (modifiers & kShift) != 0;
    ShowHideCaret(t, false);
    const int32_t a = Start(t), b = End(t);
    switch (key) {
        case 0x08:
        case 0x2E:
            if (a == b) {
                w.selAnchor = key == 0x08 ? std::max(0, a - 1) : a;
                w.selEnd = key == 0x08 ? b : std::min(s.length, b + 1);
            }
            DeleteSelection(t);
            break;
        case 0x25:
        case 0x26:
            if (!shift && a != b) {
                SetSelect(t, a, a);
            } else {
                const int32_t to = key == 0x25 ? std::max(0, a - 1) : Vertical(t, a, -1);
                SetSelect(t, to, shift ? b : to);
            }
            break;
        case 0x27:
        case 0x28:
            if (!shift && a != b) {
                SetSelect(t, b, b);
            } else {
                const int32_t to = key == 0x27 ? std::min(s.length, b + 1) : Vertical(t, b, 1);
                SetSelect(t, shift ? a : to, to);
            }
            break;
        case 0x24:
            Home(t, shift);
            break;
        case 0x23:
            EndKey(t, shift);
            break;
        default:
            if ((character & 0xFF) != 0) {
                const char ch = static_cast<char>(character & 0xFF);
                ReplaceSelection(t, &ch, 1);
            }
            break;
    }
    PlaceCaret(t);
    ShowHideCaret(t, true);
}

void HandlePointer(TextSession& t, int32_t message, intptr_t point, int32_t modifiers) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    const bool shift = (modifiers & kShift) != 0;
    if (message == 1241 || message == 1242) ShowHideCaret(t, false);
    UPoint pt{static_cast<int16_t>(point & 0xFFFF), static_cast<int16_t>((point >> 16) & 0xFFFF)};
    if (HostHasCanvas(t)) {
        Client keep = t.client();
        UPoint canvas = pt;
        if (UWNDCONVERTPT(t.client(), s.window, &canvas, 1, 8)) pt = canvas;
        t.client() = keep;
    }
    int32_t x = pt.x, y = pt.y, line = 0, raw = 0;
    MFLocToChar(t, &x, &y, &line, &raw);
    w.caretX = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    w.caretY = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    s.caretAtLineStart = s.hitWithinLine;
    const int32_t pos = BeforeReturn(s, line, raw);
    const int32_t a = Start(t), b = End(t);
    // Moves the end of the selection nearer the position there; the other
    // end becomes the fixed one.
    auto moveNearer = [&](int32_t to) {
        if (b - pos < pos - a) {
            SetSelect(t, a, to);
            w.clickAnchor = a;
        } else {
            SetSelect(t, to, b);
            w.clickAnchor = b;
        }
    };
    switch (message) {
        case 1242:
            w.clickAnchor = pos;
            if (!shift) {
                SetSelect(t, pos, pos);
                w.wordSelect = 0;
            } else if (a == b) {
                SetSelect(t, a, pos);
                w.clickAnchor = a;  // the caret is the fixed end
            } else if (pos < a) {
                SetSelect(t, pos, b);
                w.clickAnchor = b;
            } else if (pos > b) {
                SetSelect(t, a, pos);
                w.clickAnchor = a;
            } else {
                moveNearer(pos);
            }
            break;
        case 1241: {
            w.clickAnchor = pos;
            const int32_t ws = WordOffset(s, raw, 1), we = WordOffset(s, raw, 2);
            if (!shift || a == b) {
                SetSelect(t, ws, we);
                w.wordSelect = 1;
            } else if (pos < a) {
                SetSelect(t, ws, b);
                w.clickAnchor = b;
            } else if (pos > b) {
                SetSelect(t, a, we);
                w.clickAnchor = a;
            } else {
                moveNearer(pos);
            }
            break;
        }
        case 1243:
            if (!w.wordSelect) SetSelect(t, w.clickAnchor, pos);
            break;
        case 1245:
            PlaceCaret(t);
            ShowHideCaret(t, true);
            break;
        default:
            break;
    }
}

}  // namespace textworld
