/*
 * Holds the text before and after an edit as two saved ranges and swaps one for the other in the
 * text world. SaveRange fills a range from the world, while AddCharAndStyleToRange grows one key
 * by key without reading the world. ReplayRange runs RestoreRange between the change hooks.
 * RestoreRange deletes the opposite range by its stored positions, so the world must still hold
 * that range's text there. Each range owns its two memory blocks until ReleaseRange gives them
 * back.
 */
#include "text/TextCommand.h"

#include "text/TextClipboard.h"

#include <cstring>

#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/View.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "text/StyleRunConversion.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

TextClipboard* gTextClipboard = nullptr;

namespace {

constexpr int32_t kRunSize = static_cast<int32_t>(sizeof(tyScrpSTElement));

// A packed selection of 0x00070003 splits into start 3 from the low half and end 7 from the high
// half.
int16_t Low(intptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int16_t High(intptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

// Releasing a block leaves the client's status as the work left it.
void FreeBlock(UId& block) {
    if (!block) return;
    Client keep = gClient;
    UMEMFREE(gClient, block);
    gClient = keep;
    block = 0;
}

}  // namespace

bool TextCommand::ITextCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                               FontMapper* mapper) {
    // The ranges are overwritten without releasing anything, so the command must hold no blocks
    // when it is initialised.
    fRanges[kBeforeRange] = TextSavedRange{};
    fRanges[kAfterRange] = TextSavedRange{};
    fMapper = mapper;
    return ICommand(number, handler, canUndo, causesChange);
}

void TextCommand::ReleaseRange(TextSavedRange& r) {
    FreeBlock(r.text);
    FreeBlock(r.runs);
    r.length = 0;
    r.bytes = 0;
}

void TextCommand::Free() {
    ReleaseRange(fRanges[kBeforeRange]);
    ReleaseRange(fRanges[kAfterRange]);
    VCommand::Free();
}

bool TextCommand::GetSelection(int16_t* start, int16_t* end, UId t, UId g) {
    const intptr_t sel = UTWSEND(gClient, t, g, twmsg::GetSel, 0, nullptr, 0);
    *start = Low(sel);
    *end = High(sel);
    return *start != *end;
}

bool TextCommand::SaveRange(TextRangeType type, int16_t start, int16_t end, UId t, UId g) {
    TextSavedRange& r = Range(type);
    ReleaseRange(r);
    r.start = start;
    r.end = end;
    // An empty range still keeps its positions. After typing three characters at 5, the
    // before-range is [5, 5) and the after-range [5, 8): undo deletes 5 to 8, inserts nothing and
    // selects 5 to 5, a caret.
    if (start == end) return true;
    r.text = GetTWText(t, g, start, end, &r.length);
    UId runs = 0;
    int32_t size = 0;
    // When no styles come back, runs stays 0, and RestoreRange later inserts the characters
    // without style runs.
    if (GetTWStyles(fMapper, t, g, start, end, &runs, &size)) {
        r.runs = runs;
        int16_t count = 0;
        if (const auto* p = static_cast<const uint8_t*>(UMEMLOCK(gClient, runs))) {
            std::memcpy(&count, p, sizeof count);
            UMEMUNLOCK(gClient, runs);
        }
        // The count word comes first, so three runs of 20 bytes make 2 + 60 = 62 bytes.
        r.bytes = 2 + kRunSize * count;
    }
    return true;
}

void TextCommand::SelectRange(TextRangeType type, UId t, UId g) {
    const TextSavedRange& r = Range(type);
    UTWSEND(gClient, t, g, twmsg::SetSel, TWRange(r.start, r.end), nullptr, 0);
}

void TextCommand::DeleteRange(TextRangeType type, UId t, UId g) {
    SelectRange(type, t, g);
    UTWSEND(gClient, t, g, twmsg::DeleteSel, 0, nullptr, 0);
}

bool TextCommand::RestoreRange(TextRangeType type, UId t, UId g) {
    // Invalidated here with the old text in place and again after the insertion, since the two
    // texts may cover different areas.
    UTWINVALIDATE(gClient, t, g, 0);
    DeleteRange(type == kBeforeRange ? kAfterRange : kBeforeRange, t, g);
    const TextSavedRange& r = Range(type);
    bool inserted = true;
    if (r.text && r.length > 0) inserted = InsertTWTextAndStyles(fMapper, t, g, r.text, r.length, r.runs, r.runs != 0);
    UTWINVALIDATE(gClient, t, g, 0);
    SelectRange(type, t, g);
    return inserted;
}

bool TextCommand::AddCharAndStyleToRange(TextRangeType type, int16_t position, uint8_t character,
                                         const tyScrpSTElement& run, bool append, UId, UId) {
    TextSavedRange& r = Range(type);
    // The first character builds both blocks in locals, and the range takes them over only once
    // both are locked. A failure before that frees the new blocks and leaves the range untouched.
    if (!r.text) {
        UId text = UMEMALLOC(gClient, 0, 1);
        UId runs = text ? UMEMALLOC(gClient, 0, 2 + kRunSize) : 0;
        auto* chars = text ? static_cast<uint8_t*>(UMEMLOCK(gClient, text)) : nullptr;
        auto* section = runs ? static_cast<uint8_t*>(UMEMLOCK(gClient, runs)) : nullptr;
        if (!chars || !section) {
            if (chars) UMEMUNLOCK(gClient, text);
            if (section) UMEMUNLOCK(gClient, runs);
            FreeBlock(text);
            FreeBlock(runs);
            return false;
        }
        chars[0] = character;
        const int16_t one = 1;
        std::memcpy(section, &one, sizeof one);
        tyScrpSTElement first = run;
        first.start = 0;
        std::memcpy(section + 2, &first, sizeof first);
        UMEMUNLOCK(gClient, text);
        UMEMUNLOCK(gClient, runs);
        ReleaseRange(r);
        r.text = text;
        r.runs = runs;
        r.start = r.trackStart = position;
        r.end = r.trackEnd = static_cast<int16_t>(position + 1);
        r.length = 1;
        r.bytes = 2 + kRunSize;
        return true;
    }

    const int32_t n = r.length;
    if (n >= kTWMaxText) return false;
    int16_t count = 0;
    tyScrpSTElement edge{};
    const bool hadRuns = r.runs != 0;
    if (hadRuns) {
        const auto* section = static_cast<const uint8_t*>(UMEMLOCK(gClient, r.runs));
        if (!section) return false;
        std::memcpy(&count, section, sizeof count);
        // The new character joins the last run when appending and the first when prepending. With
        // three runs, appending reads at byte 2 + 2 x 20 = 42, prepending at byte 2.
        if (count > 0) std::memcpy(&edge, section + 2 + (append ? count - 1 : 0) * kRunSize, sizeof edge);
        UMEMUNLOCK(gClient, r.runs);
    }
    const bool newRun = !hadRuns || count <= 0 || !EqualStScrpRec(edge, run);
    // Both blocks are grown before either is written, so a block that cannot
    // grow leaves the range as it was.
    if (!UMEMSETSIZE(gClient, r.text, 0, static_cast<uint32_t>(n + 1))) return false;
    if (!hadRuns) {
        r.runs = UMEMALLOC(gClient, 0, 2);
        if (!r.runs) return false;
        count = 0;
    }
    if (newRun && !UMEMSETSIZE(gClient, r.runs, 0, static_cast<uint32_t>(2 + kRunSize * (count + 1)))) return false;

    auto* chars = static_cast<uint8_t*>(UMEMLOCK(gClient, r.text));
    auto* section = static_cast<uint8_t*>(UMEMLOCK(gClient, r.runs));
    if (!chars || !section) {
        if (chars) UMEMUNLOCK(gClient, r.text);
        if (section) UMEMUNLOCK(gClient, r.runs);
        return false;
    }
    if (append) {
        chars[n] = character;
        if (newRun) {
            tyScrpSTElement last = run;
            last.start = n;
            std::memcpy(section + 2 + count * kRunSize, &last, sizeof last);
            ++count;
        }
    } else {
        std::memmove(chars + 1, chars, static_cast<size_t>(n));
        chars[0] = character;
        if (newRun) {
            std::memmove(section + 2 + kRunSize, section + 2, static_cast<size_t>(count) * kRunSize);
            tyScrpSTElement first = run;
            first.start = 0;
            std::memcpy(section + 2, &first, sizeof first);
            ++count;
        }
        // Every run after the first now begins one character later. Starts 0 and 4 become 0 and 5
        // when the first run is extended, or 0, 1 and 5 when a new run was put in front.
        for (int16_t i = 1; i < count; ++i) {
            tyScrpSTElement later;
            std::memcpy(&later, section + 2 + i * kRunSize, sizeof later);
            ++later.start;
            std::memcpy(section + 2 + i * kRunSize, &later, sizeof later);
        }
    }
    std::memcpy(section, &count, sizeof count);
    UMEMUNLOCK(gClient, r.text);
    UMEMUNLOCK(gClient, r.runs);
    r.length = n + 1;
    r.bytes = 2 + kRunSize * count;
    // Only the side that grew moves: a range [5, 6) becomes [5, 7) after an append and [4, 6)
    // after a character in front. The position argument counts only for the first character.
    if (append) {
        ++r.end;
        ++r.trackEnd;
    } else {
        --r.start;
        --r.trackStart;
    }
    return true;
}

void TextCommand::InWindowDrawing(VView* window, UId t, const std::function<void(UId t, UId g)>& work) {
    if (!t || !window) return;
    VDrawInfo info;
    const UId g = window->StartDrawing(0, &info);
    if (!g) return;
    // The second lambda ends the drawing when the work fails; the call below it ends the drawing
    // on the normal path.
    ProtectAndPass([&] { work(t, g); }, [&] { window->StopDrawing(g, &info); });
    window->StopDrawing(g, &info);
}

void TextCommand::ReplayRange(TextRangeType type, UId t, UId g, bool invalidate) {
    PreChange(g);
    RestoreRange(type, t, g);
    if (invalidate) UTWINVALIDATE(gClient, t, g, 0);
    PostChange(g);
}
