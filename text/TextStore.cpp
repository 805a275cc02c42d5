// The text store of a world: its four blocks, the run table and how a style
// is laid over a range, the primitive edits, and the line layout that
// breaks the text at the destination width and lays out again only the lines
// an edit touched.
//
// Contract of an edit (insert, restyle, delete): the text block grows first,
// then the runs, then the lines are laid out again. Should any table fail to
// grow on the way, the edit is undone from a copy taken before it began, so
// the text, runs, lines and styles are exactly as they were and the edit
// answers false. Fonts a failed edit touched are settled when the call ends.
// Tables only grow during an edit; they shrink once it has succeeded.
//
// Layout measures a word at a time. A word wider than the line is measured
// only until it is known not to fit, and its cut is searched among those
// characters alone, so a very long word costs time in proportion to the
// lines it fills rather than to its length at every line.
//
// Contents
//   1. Blocks
//   2. Runs and laying a style over a range
//   3. Edits, with their copy to undo from
//   4. Line layout

#include <algorithm>
#include <cstring>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "text/TextStore.h"

namespace textworld {
namespace {

constexpr int32_t kTextStep = 4092;
constexpr uint32_t kRecordSizes[4] = {1, sizeof(MFRunRec), sizeof(MFLineRec), sizeof(MFStyleRec)};

void** PtrOf(MFTextStore& s, int block) {
    switch (block) {
        case kText: return reinterpret_cast<void**>(&s.text);
        case kRuns: return reinterpret_cast<void**>(&s.runs);
        case kLines: return reinterpret_cast<void**>(&s.lines);
        default: return reinterpret_cast<void**>(&s.styles);
    }
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------
// 1. Blocks

void* MemAlloc(MFTextStore& s, int block, uint32_t size) {
    const UId id = UMEMALLOC(*s.client, 0x100, size);
    if (!id) return nullptr;
    void* p = UMEMLOCK(*s.client, id);
    if (!p) {
        UMEMFREE(*s.client, id);
        return nullptr;
    }
    s.blocks[block] = id;
    *PtrOf(s, block) = p;
    return p;
}

void* MemReAlloc(MFTextStore& s, int block, uint32_t size) {
    Client& c = *s.client;
    UMEMUNLOCK(c, s.blocks[block]);
    const bool ok = UMEMSETSIZE(c, s.blocks[block], 0x100, size);
    Client keep = c;
    void* p = UMEMLOCK(c, s.blocks[block]);
    if (!ok) c = keep;  // the failure to grow is the status worth keeping
    *PtrOf(s, block) = p;
    return ok ? p : nullptr;
}

uint32_t MemGetSize(MFTextStore& s, int block) { return UMEMGETSIZE(*s.client, s.blocks[block]); }

bool MemLockAll(MFTextStore& s) {
    for (int b = 0; b < 4; ++b) {
        void* p = s.blocks[b] ? UMEMLOCK(*s.client, s.blocks[b]) : nullptr;
        if (!p) {
            for (int u = 0; u < b; ++u) UMEMUNLOCK(*s.client, s.blocks[u]);
            return false;
        }
        *PtrOf(s, b) = p;
    }
    return true;
}

void MemUnlockAll(MFTextStore& s) {
    for (int b = 3; b >= 0; --b) {
        if (s.blocks[b]) UMEMUNLOCK(*s.client, s.blocks[b]);
        *PtrOf(s, b) = nullptr;
    }
}

void MemFreeAll(MFTextStore& s) {
    for (int b = 3; b >= 0; --b) {
        if (s.blocks[b]) UMEMFREE(*s.client, s.blocks[b]);
        s.blocks[b] = 0;
        *PtrOf(s, b) = nullptr;
    }
}

namespace {

// Room for n records in a table; grows it (with a little slack) when short.
bool Reserve(MFTextStore& s, int block, int32_t n) {
    const uint32_t need = static_cast<uint32_t>(n) * kRecordSizes[block];
    if (MemGetSize(s, block) >= need) return true;
    return MemReAlloc(s, block, need + 16 * kRecordSizes[block]) != nullptr;
}

// Gives back what a table holds beyond what it needs (nothing when it cannot).
void Trim(MFTextStore& s, int block, int32_t n) {
    const uint32_t need = static_cast<uint32_t>(n) * kRecordSizes[block];
    if (MemGetSize(s, block) > need + 64 * kRecordSizes[block]) MemReAlloc(s, block, need + 16 * kRecordSizes[block]);
}

// The text block: grows in steps until the text, the new characters and the
// terminating zero fit.
bool ReserveText(MFTextStore& s, int32_t count) {
    int32_t size = s.textBlockSize;
    if (s.maxSize > 0) return s.length + count + 1 <= size;
    while (static_cast<int64_t>(count) + s.length + 1 >= size) size += kTextStep;
    if (size == s.textBlockSize) return true;
    if (!MemReAlloc(s, kText, static_cast<uint32_t>(size))) return false;
    s.textBlockSize = size;
    return true;
}

void TrimText(MFTextStore& s) {
    if (s.maxSize > 0) return;
    const int32_t steps = std::max<int32_t>(1, (s.length + 2 + kTextStep - 1) / kTextStep);
    if (s.textBlockSize / kTextStep > steps && MemReAlloc(s, kText, static_cast<uint32_t>(steps * kTextStep)))
        s.textBlockSize = steps * kTextStep;
}

void AppendText(MFTextStore& s, const char* chars, int32_t position, int32_t count) {
    std::memmove(s.text + position + count, s.text + position, static_cast<size_t>(s.length - position));
    std::memcpy(s.text + position, chars, static_cast<size_t>(count));
    s.length += count;
    s.text[s.length] = 0;
}

void RemoveText(MFTextStore& s, int32_t position, int32_t count) {
    std::memmove(s.text + position, s.text + position + count, static_cast<size_t>(s.length - position - count));
    s.length -= count;
    s.text[s.length] = 0;
}

void AdjustRunStarts(MFTextStore& s, int32_t run, int32_t delta) {
    for (int32_t i = run + 1; i <= s.runCount; ++i) s.runs[i].first += delta;
}

void AdjustLineStarts(MFTextStore& s, int32_t line, int32_t delta) {
    for (int32_t i = line + 1; i <= s.lineCount; ++i) s.lines[i].first += delta;
}

}  // namespace

int32_t RoomFor(const MFTextStore& s, int32_t count) {
    int32_t room = kTWMaxText - s.length;
    if (s.maxSize > 0) room = std::min(room, s.maxSize - s.length - 1);
    return std::clamp(count, 0, std::max(0, room));
}

bool MFCreate(TextSession& t, int32_t maxSize) {
    MFTextStore& s = t.store();
    s.maxSize = maxSize > 0 ? maxSize : 0;
    s.textBlockSize = s.maxSize > 0 ? s.maxSize : kTextStep;
    s.extraSpacing = 0;
    if (!MemAlloc(s, kText, static_cast<uint32_t>(s.textBlockSize)) || !MemAlloc(s, kRuns, 2 * sizeof(MFRunRec)) ||
        !MemAlloc(s, kLines, 2 * sizeof(MFLineRec)) || !MemAlloc(s, kStyles, sizeof(MFStyleRec)))
        return false;
    s.styleCount = 1;
    s.runCount = 0;
    s.lineCount = 0;
    return true;
}

// ---------------------------------------------------------------------------
// 2. Runs

int32_t RunEnd(const MFTextStore& s, int32_t run) { return s.runs[run + 1].first; }

int32_t MFStartCharToRun(const MFTextStore& s, int32_t position) {
    if (s.runCount <= 0) return 0;
    const MFRunRec* begin = s.runs + 1;
    const MFRunRec* end = s.runs + s.runCount + 1;
    const MFRunRec* it =
        std::upper_bound(begin, end, position, [](int32_t p, const MFRunRec& r) { return p < r.first; });
    return std::min<int32_t>(static_cast<int32_t>(it - begin), s.runCount - 1);
}

int32_t MFStartCharToLine(const MFTextStore& s, int32_t position, int32_t* top) {
    int32_t line = s.lineCount > 0 ? s.lineCount - 1 : 0;
    if (s.lineCount > 1) {
        const MFLineRec* begin = s.lines + 1;
        const MFLineRec* end = s.lines + s.lineCount;  // the successors of the first count - 1 lines
        const MFLineRec* it =
            std::upper_bound(begin, end, position, [](int32_t p, const MFLineRec& r) { return p < r.first; });
        line = static_cast<int32_t>(it - begin);
    }
    if (top) {
        int32_t h = 0;
        for (int32_t i = 0; i < line; ++i) h += s.lines[i].height;
        *top = h;
    }
    return line;
}

namespace {

void InsertRuns(MFTextStore& s, int32_t at, int32_t n) {
    std::memmove(s.runs + at + n, s.runs + at, static_cast<size_t>(s.runCount + 1 - at) * sizeof(MFRunRec));
    s.runCount += n;
}

void RemoveRuns(MFTextStore& s, int32_t at, int32_t n) {
    if (n <= 0) return;
    std::memmove(s.runs + at, s.runs + at + n, static_cast<size_t>(s.runCount + 1 - at - n) * sizeof(MFRunRec));
    s.runCount -= n;
}

// Removes the runs from first on that end at or before end, releasing their
// styles; answers how many went.
int32_t RemoveRunsInside(TextSession& t, int32_t first, int32_t end) {
    MFTextStore& s = t.store();
    int32_t k = first;
    while (k < s.runCount && std::min(RunEnd(s, k), s.length) <= end) ReleaseStyleUse(t, s.runs[k++].style);
    RemoveRuns(s, first, k - first);
    return k - first;
}

// Lays the style over [position, position + count). The run table must have
// room for two more records.
bool LayStyle(TextSession& t, int32_t position, int32_t count, const MFStyle& style) {
    MFTextStore& s = t.store();
    const int32_t end = position + count;
    if (s.runCount == 0) {
        const int32_t idx = FindStyle(t, style);
        if (idx < 0) return false;
        s.runs[0] = {position, idx};
        s.runs[1] = {s.length + 1, 0};
        s.runCount = 1;
        return true;
    }
    const int32_t r = MFStartCharToRun(s, position);
    // The last run reaches past the text only by the position after it; a
    // range that reaches the end covers the whole run.
    const int32_t rStart = s.runs[r].first, rEnd = std::min(RunEnd(s, r), s.length);
    if (rEnd >= end && EqualStyle(s.styles[s.runs[r].style].style, style)) return true;
    const int32_t idx = FindStyle(t, style);
    if (idx < 0) return false;
    if (rEnd > end && rStart == position && r > 0 && s.runs[r - 1].style == idx) {
        ReleaseStyleUse(t, idx);  // no run took the new use
        s.runs[r].first = end;
        return true;
    }
    if (rStart == position && rEnd <= end) {
        RemoveRunsInside(t, r + 1, end);
        if (r + 1 < s.runCount && s.runs[r + 1].first < end) s.runs[r + 1].first = end;
        ReleaseStyleUse(t, s.runs[r].style);
        s.runs[r].style = idx;
        return true;
    }
    if (r < s.runCount - 1 && std::min(RunEnd(s, r + 1), s.length) <= end) {
        RemoveRunsInside(t, r + 2, end);
        if (r + 2 < s.runCount && s.runs[r + 2].first < end) s.runs[r + 2].first = end;
        ReleaseStyleUse(t, s.runs[r + 1].style);
        s.runs[r + 1] = {position, idx};
        return true;
    }
    if (rStart == position) {
        InsertRuns(s, r, 1);
        s.runs[r] = {position, idx};
        s.runs[r + 1].first = end;
        return true;
    }
    if (rEnd == end) {
        InsertRuns(s, r + 1, 1);
        s.runs[r + 1] = {position, idx};
        return true;
    }
    if (rEnd < end) {
        InsertRuns(s, r + 1, 1);
        s.runs[r + 1] = {position, idx};
        s.runs[r + 2].first = end;
        return true;
    }
    InsertRuns(s, r + 1, 2);
    s.runs[r + 1] = {position, idx};
    s.runs[r + 2] = {end, s.runs[r].style};
    ++s.styles[s.runs[r].style].uses;
    return true;
}

// Runs left empty by a deletion go, with their uses.
void DropEmptyRuns(TextSession& t) {
    MFTextStore& s = t.store();
    for (int32_t r = 0; r < s.runCount && s.runCount > 1;) {
        if (RunEnd(s, r) <= s.runs[r].first) {
            ReleaseStyleUse(t, s.runs[r].style);
            const int32_t first = s.runs[r].first;
            RemoveRuns(s, r, 1);
            if (r < s.runCount) s.runs[r].first = std::min(s.runs[r].first, first);
        } else {
            ++r;
        }
    }
    if (s.runCount > 0) s.runs[0].first = 0;
}

// ---------------------------------------------------------------------------
// 3. Edits

// What an edit may have to put back.
class EditCopy {
public:
    explicit EditCopy(MFTextStore& s)
        : runs_(s.runs, s.runs + s.runCount + 1),
          lines_(s.lines, s.lines + s.lineCount + 1),
          styles_(s.styles, s.styles + s.styleCount),
          runCount_(s.runCount),
          lineCount_(s.lineCount),
          styleCount_(s.styleCount),
          dest_(s.dest) {}

    // The tables only grew since the copy was taken, so it fits back.
    void Restore(MFTextStore& s) const {
        std::copy(runs_.begin(), runs_.end(), s.runs);
        std::copy(lines_.begin(), lines_.end(), s.lines);
        std::copy(styles_.begin(), styles_.end(), s.styles);
        s.runCount = runCount_;
        s.lineCount = lineCount_;
        s.styleCount = styleCount_;
        s.dest = dest_;
        s.changedFirst = s.changedCount = s.changedBottom = s.changedHeight = 0;
    }

private:
    std::vector<MFRunRec> runs_;
    std::vector<MFLineRec> lines_;
    std::vector<MFStyleRec> styles_;
    int32_t runCount_, lineCount_, styleCount_;
    URect dest_;
};

void Commit(MFTextStore& s) {
    Trim(s, kRuns, s.runCount + 1);
    Trim(s, kLines, s.lineCount + 1);
    TrimText(s);
}

}  // namespace

bool MFInsert(TextSession& t, int32_t position, const char* chars, int32_t count, const MFStyle& style) {
    MFTextStore& s = t.store();
    if (position < 0 || position > s.length || count <= 0 || !chars) return false;
    if (!ReserveText(s, count) || !Reserve(s, kRuns, s.runCount + 3)) return false;
    const EditCopy copy(s);
    const int32_t r = MFStartCharToRun(s, position);
    AppendText(s, chars, position, count);
    AdjustRunStarts(s, r, count);
    if (!LayStyle(t, position, count, style) || !RecalcRange(t, position, count, Rule::Insert)) {
        RemoveText(s, position, count);
        copy.Restore(s);
        return false;
    }
    Commit(s);
    return true;
}

bool InsertJoining(TextSession& t, int32_t position, const char* chars, int32_t count) {
    MFTextStore& s = t.store();
    if (position < 0 || position > s.length || count <= 0 || !chars) return false;
    if (!ReserveText(s, count)) return false;
    const EditCopy copy(s);
    const int32_t r = MFStartCharToRun(s, std::max(0, position - 1));
    const int32_t line = MFStartCharToLine(s, position, nullptr);
    AppendText(s, chars, position, count);
    AdjustRunStarts(s, r, count);
    AdjustLineStarts(s, line, count);
    if (!RecalcRange(t, position, count, Rule::Restyle)) {
        RemoveText(s, position, count);
        copy.Restore(s);
        return false;
    }
    Commit(s);
    return true;
}

bool MFChangeStyle(TextSession& t, int32_t position, int32_t count, const MFStyle& style) {
    MFTextStore& s = t.store();
    if (position < 0 || count <= 0 || position + count > s.length) return false;
    if (!Reserve(s, kRuns, s.runCount + 3)) return false;
    const EditCopy copy(s);
    if (!LayStyle(t, position, count, style) || !RecalcRange(t, position, count, Rule::Restyle)) {
        copy.Restore(s);
        return false;
    }
    Commit(s);
    return true;
}

bool MFDelete(TextSession& t, int32_t position, int32_t count) {
    MFTextStore& s = t.store();
    if (position < 0 || count < 1 || position + count > s.length) return false;
    if (position == 0 && count == s.length) {
        MFEmpty(t);
        return true;
    }
    if (!Reserve(s, kRuns, s.runCount + 3)) return false;
    const EditCopy copy(s);
    const std::vector<char> removed(s.text + position, s.text + position + count);
    const int32_t before = MFStartCharToRun(s, position > 0 ? position - 1 : 0);
    const MFStyle keep = s.styles[s.runs[before].style].style;
    if (!LayStyle(t, position, count, keep)) {
        copy.Restore(s);
        return false;
    }
    const int32_t r = MFStartCharToRun(s, position);
    RemoveText(s, position, count);
    AdjustRunStarts(s, r, -count);
    DropEmptyRuns(t);
    if (!RecalcRange(t, position, count, Rule::Delete)) {
        AppendText(s, removed.data(), position, count);
        copy.Restore(s);
        return false;
    }
    Commit(s);
    return true;
}

void MFEmpty(TextSession& t) {
    TextWorld& w = t.world();
    MFTextStore& s = t.store();
    w.selAnchor = w.selEnd = 0;
    if (w.typingPending) {
        w.typingPending = 0;
        t.maybeRelease(w.typingStyle.font);
    }
    s.changedFirst = s.changedCount = s.changedBottom = s.changedHeight = 0;
    s.length = 0;
    if (s.maxSize <= 0 && s.textBlockSize != kTextStep && MemReAlloc(s, kText, kTextStep)) s.textBlockSize = kTextStep;
    std::memset(s.text, 0, static_cast<size_t>(s.textBlockSize));
    if (MemGetSize(s, kRuns) > 2 * sizeof(MFRunRec)) MemReAlloc(s, kRuns, 2 * sizeof(MFRunRec));
    if (MemGetSize(s, kLines) > 2 * sizeof(MFLineRec)) MemReAlloc(s, kLines, 2 * sizeof(MFLineRec));
    std::memset(s.runs, 0, 2 * sizeof(MFRunRec));
    std::memset(s.lines, 0, 2 * sizeof(MFLineRec));
    for (int32_t i = 0; i < s.styleCount; ++i) {
        if (s.styles[i].uses > 0) t.maybeRelease(s.styles[i].style.font);
        s.styles[i].uses = 0;
    }
    if (MemGetSize(s, kStyles) > sizeof(MFStyleRec)) MemReAlloc(s, kStyles, sizeof(MFStyleRec));
    s.styleCount = 1;
    s.runCount = 0;
    s.lineCount = 0;
    SetSingleStyle(t);
    PlaceCaret(t);
}

// ---------------------------------------------------------------------------
// 4. Line layout

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The next word with its trailing blanks, and what it measures.
struct Chunk {
    int32_t start = 0, length = 0;
    int32_t ink = 0;        // without the trailing blanks
    int32_t trailing = 0;   // the trailing blanks
    int16_t height = 0, ascent = 0;
    bool endsCR = false;
    bool capped = false;    // measured only until it proved wider than the line
};

class LineBreaker {
public:
    explicit LineBreaker(TextSession& t) : t_(t), s_(t.store()), limit_(s_.dest.right - s_.dest.left) {}

    // Lays out the line that starts at start; pending carries the chunk that
    // did not fit on the line before (length 0: none measured yet).
    MFLineRec Line(int32_t start, Chunk& pending, int32_t& next) {
        int32_t width = 0, lastTrailing = 0, taken = 0;
        int16_t height = 0, ascent = 0;
        bool endedCR = false;
        int32_t p = start;
        if (pending.length == 0 || pending.start != p) pending = Measure(p);
        while (p < s_.length && !endedCR && static_cast<int64_t>(width) + pending.ink <= limit_) {
            height = std::max(height, pending.height);
            ascent = std::max(ascent, pending.ascent);
            width += pending.ink + pending.trailing;
            lastTrailing = pending.trailing;
            p += pending.length;
            endedCR = pending.endsCR;
            ++taken;
            pending = p < s_.length ? Measure(p) : Chunk{p};
        }
        if (taken > 0 && width > lastTrailing) width -= lastTrailing;
        if (taken == 0 && !endedCR && p < s_.length) {
            const int32_t n = Cut(pending);
            const Chunk prefix = MeasureSpan(p, p + n);
            width = prefix.ink;
            height = prefix.height;
            ascent = prefix.ascent;
            p += n;
            pending = p < s_.length ? Measure(p) : Chunk{p};
        }
        next = p;
        return MFLineRec{start, height, ascent, Clamp16(width)};
    }

private:
    // Measures [from, to) run by run into chunk measures; a final carriage
    // return is left out and trailing blanks are told apart from the ink.
    void AddPiece(Chunk& c, int32_t from, int32_t to, int32_t run) {
        const MFStyleRec& rec = s_.styles[s_.runs[run].style];
        c.height = std::max<int16_t>(c.height, Clamp16(s_.extraSpacing + rec.lineHeight));
        c.ascent = std::max(c.ascent, rec.ascent);
        int32_t inkEnd = to;
        if (inkEnd > from && s_.text[inkEnd - 1] == '\r') --inkEnd;
        int32_t blankStart = inkEnd;
        while (blankStart > from && IsBlank(s_.text[blankStart - 1])) --blankStart;
        if (inkEnd == from) return;
        MFSetStyleInDC(t_, rec.style, kPurposeLayout);
        const int32_t inkW = blankStart > from ? MFGetTextExtent(t_, s_.text + from, blankStart - from, 4) : 0;
        const int32_t blankW = inkEnd > blankStart ? MFGetTextExtent(t_, s_.text + blankStart, inkEnd - blankStart, 4) : 0;
        if (blankStart > from) {
            c.ink += c.trailing + inkW;
            c.trailing = blankW;
        } else {
            c.trailing += blankW;
        }
    }

    Chunk Measure(int32_t start) {
        constexpr int32_t kPiece = 256;
        Chunk c{start};
        int32_t run = MFStartCharToRun(s_, start);
        int32_t i = start;
        bool seenBlank = false, done = false;
        while (i < s_.length && !done) {
            const int32_t runEnd = std::min(RunEnd(s_, run), s_.length);
            int32_t j = i;
            while (j < runEnd && j - i < kPiece) {
                const char ch = s_.text[j];
                if (seenBlank && !IsBlank(ch)) {
                    done = true;
                    break;
                }
                if (IsBlank(ch)) seenBlank = true;
                ++j;
                if (ch == '\r') {
                    c.endsCR = true;
                    done = true;
                    break;
                }
            }
            if (j == i && !done) {  // an empty run
                if (run >= s_.runCount - 1) break;
                ++run;
                continue;
            }
            AddPiece(c, i, j, run);
            i = j;
            if (i >= runEnd && run < s_.runCount - 1) ++run;
            if (!done && !seenBlank && c.ink > limit_) {
                c.capped = true;
                break;
            }
        }
        c.length = std::max(i - start, start < s_.length ? 1 : 0);  // a line always moves on
        return c;
    }

    // The measures of [from, to) as one piece of text.
    Chunk MeasureSpan(int32_t from, int32_t to) {
        Chunk c{from};
        for (int32_t i = from, run = MFStartCharToRun(s_, from); i < to; ++run) {
            const int32_t j = run >= s_.runCount - 1 ? to : std::min(to, RunEnd(s_, run));
            if (j > i) {
                AddPiece(c, i, j, run);
                i = j;
            }
        }
        c.length = to - from;
        return c;
    }

    // The longest prefix of the chunk whose ink fits the line; at least one
    // character.
    int32_t Cut(const Chunk& c) {
        int32_t lo = 0, hi = c.length;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo + 1) / 2;
            if (MeasureSpan(c.start, c.start + mid).ink <= limit_) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return std::max(1, lo);
    }

    TextSession& t_;
    MFTextStore& s_;
    int32_t limit_;
};

// A growable table of laid-out lines in a memory block of its own.
class TempLines {
public:
    explicit TempLines(Client& c) : c_(c) {}
    ~TempLines() {
        if (id_) UMEMFREE(c_, id_);
    }
    bool Push(const MFLineRec& line) {
        if (count_ == capacity_ && !Grow()) return false;
        lines_[count_++] = line;
        return true;
    }
    int32_t count() const { return count_; }
    const MFLineRec* data() const { return lines_; }

private:
    bool Grow() {
        const int32_t cap = capacity_ == 0 ? 8 : capacity_ * 2;
        const uint32_t bytes = static_cast<uint32_t>(cap) * sizeof(MFLineRec);
        if (!id_) {
            id_ = UMEMALLOC(c_, 0x100, bytes);
            if (!id_) return false;
            lines_ = static_cast<MFLineRec*>(UMEMLOCK(c_, id_));
        } else {
            UMEMUNLOCK(c_, id_);
            const bool ok = UMEMSETSIZE(c_, id_, 0x100, bytes);
            lines_ = static_cast<MFLineRec*>(UMEMLOCK(c_, id_));
            if (!ok) return false;
        }
        if (!lines_) return false;
        capacity_ = cap;
        return true;
    }

    Client& c_;
    UId id_ = 0;
    MFLineRec* lines_ = nullptr;
    int32_t count_ = 0, capacity_ = 0;
};

}  // namespace

bool RecalcRange(TextSession& t, int32_t position, int32_t count, Rule rule) {
    MFTextStore& s = t.store();
    s.changedFirst = s.changedCount = s.changedBottom = s.changedHeight = 0;
    if (s.length == 0) return true;

    int32_t editPos = position, editCount = count;
    int32_t line;
    if (rule == Rule::Delete) {
        if (editPos >= s.length) {
            editPos = s.length - 1;
            editCount = 1;
        }
        line = MFStartCharToLine(s, editPos, nullptr);
        AdjustLineStarts(s, line, -count);
    } else if (rule == Rule::Insert) {
        line = MFStartCharToLine(s, position, nullptr);
        AdjustLineStarts(s, line, count);
    } else {
        line = MFStartCharToLine(s, position, nullptr);
    }
    bool movedBack = false;
    if (line > 0) {
        const int32_t first = s.lines[line].first;
        if (first <= 0 || first > s.length || s.text[first - 1] != '\r') {
            --line;
            movedBack = true;
        }
    }
    const int32_t minimum = movedBack ? 2 : 1;
    int32_t above = 0;
    for (int32_t i = 0; i < line; ++i) above += s.lines[i].height;

    LineBreaker breaker(t);
    TempLines fresh(t.client());
    Chunk pending;
    const bool left = (s.options & opt::AlignMask) == opt::Left || (s.options & opt::AlignMask) == 0;
    int32_t start = s.lines[line].first;
    int32_t redraw = start;
    int32_t oldIndex = line, oldPassed = 0;
    int64_t oldHeight = 0, newHeight = 0;
    int16_t lastOldHeight = 0;
    bool firstUnchanged = false;
    const int32_t editEnd = editPos + editCount;
    while (true) {
        int32_t next = start;
        const MFLineRec rec = breaker.Line(start, pending, next);
        if (!fresh.Push(rec)) return false;
        newHeight += rec.height;
        while (oldIndex < s.lineCount && s.lines[oldIndex].first < next) {
            lastOldHeight = s.lines[oldIndex].height;
            oldHeight += lastOldHeight;
            ++oldIndex;
            ++oldPassed;
        }
        const int32_t built = fresh.count();
        if (movedBack && built == 1 && oldPassed == 1 && oldIndex < s.lineCount && s.lines[oldIndex].first == next) {
            firstUnchanged = true;
            redraw = next;
        }
        if (left && (!movedBack || firstUnchanged) && built == minimum && next >= editPos && oldPassed > 0 &&
            rec.height == lastOldHeight)
            redraw = std::max(redraw, editPos);
        start = next;
        if (next >= s.length) break;
        if (next >= editEnd && built > minimum && oldIndex < s.lineCount && s.lines[oldIndex].first == next) break;
    }

    const int32_t built = fresh.count();
    s.changedFirst = redraw;
    s.changedCount = start - redraw;

    // The new lines take the place of the old ones they passed; at the end
    // of the text nothing of the old lines is left.
    if (start >= s.length) {
        while (oldIndex < s.lineCount) {
            oldHeight += s.lines[oldIndex++].height;
            ++oldPassed;
        }
    }
    s.changedBottom = static_cast<int32_t>(std::min<int64_t>(s.dest.top + static_cast<int64_t>(above) + oldHeight, INT32_MAX));
    s.changedHeight = static_cast<int32_t>(std::clamp<int64_t>(newHeight - oldHeight, INT32_MIN, INT32_MAX));
    const int32_t newCount = s.lineCount - oldPassed + built;
    if (!Reserve(s, kLines, newCount + 1)) return false;
    std::memmove(s.lines + line + built, s.lines + line + oldPassed,
                 static_cast<size_t>(s.lineCount + 1 - line - oldPassed) * sizeof(MFLineRec));
    std::memcpy(s.lines + line, fresh.data(), static_cast<size_t>(built) * sizeof(MFLineRec));
    s.lineCount = newCount;
    s.lines[s.lineCount] = MFLineRec{s.length, 0, 0, 0};
    // Heights are summed in 32 bits; the rectangle stops at the largest
    // coordinate there is.
    int64_t total = 0;
    for (int32_t i = 0; i < s.lineCount; ++i) total += s.lines[i].height;
    s.dest.bottom = Clamp16(std::min<int64_t>(s.dest.top + total, kTWMaxText));
    return true;
}

void Recalculate(TextSession& t) {
    MFTextStore& s = t.store();
    RecalcRange(t, 0, s.length, Rule::Restyle);
    PlaceCaret(t);
}

}  // namespace textworld
