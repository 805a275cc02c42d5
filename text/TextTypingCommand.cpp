/*
 * Gathers keystrokes in a text widget into one command that can be undone as a whole. The
 * before-range keeps the text that was replaced or deleted, and the after-range tracks where the
 * new text lies, so undo can exchange one for the other. The first key saves the selection; later
 * keys move the after-range's ends and, when they delete original text, add it to the
 * before-range. fFirstKey is -1 until a key has been handled, and fStillTyping tells undo that the
 * after-range's text has yet to be saved.
 */
#include "text/TextTypingCommand.h"

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int32_t kVkBack = 0x08, kVkDelete = 0x2E, kVkInsert = 0x2D, kVkF1 = 0x70, kVkF12 = 0x7B,
                  kVkPrior = 0x21, kVkDown = 0x28;

}  // namespace

bool TextTypingCommand::ITextTypingCommand(int32_t number, VEvtHandler* handler, FontMapper* mapper) {
    fStillTyping = 1;
    fFirstKey = -1;
    return ITextCommand(number, handler, true, true, mapper);
}

void TextTypingCommand::DoIt() { fStillTyping = 1; }

void TextTypingCommand::PassKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    // The key code travels as a number in the pointer argument; it is not an address.
    UTWSEND(gClient, t, g, twmsg::Key, static_cast<uint8_t>(ch), reinterpret_cast<void*>(static_cast<intptr_t>(key)),
            modifiers);
}

void TextTypingCommand::SetAfter(int16_t position) {
    TextSavedRange& a = Range(kAfterRange);
    a.start = a.end = a.trackStart = a.trackEnd = position;
}

void TextTypingCommand::DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    // fFirstKey stays -1 here, because the key handlers still test it to place the after-range and
    // clear it once they have passed the key on.
    if (fFirstKey == -1) {
        int16_t s = 0, e = 0;
        GetSelection(&s, &e, t, g);
        SaveRange(kBeforeRange, s, e, t, g);
        for (TextSavedRange* r : {&Range(kBeforeRange), &Range(kAfterRange)}) {
            r->start = r->trackStart = s;
            r->end = r->trackEnd = e;
        }
    }
    if (key == kVkBack)
        DoBackspaceKey(t, g, ch, key, modifiers);
    else if (key == kVkDelete)
        DoFwdDeleteKey(t, g, ch, key, modifiers);
    else
        DoNormalKey(t, g, ch, key, modifiers);
}

void TextTypingCommand::DoNormalKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    // Insert and F1 to F12 are not passed on and leave the command's state alone.
    if (IsSpecialKey(key)) return;
    if (fFirstKey == -1) {
        int16_t s = 0, e = 0;
        GetSelection(&s, &e, t, g);
        SetAfter(s);
    }
    PassKey(t, g, ch, key, modifiers);
    // A navigation key only moves the caret, so the after-range keeps its end; otherwise the end
    // follows the caret.
    if (!IsNavigationKey(key)) {
        int16_t s = 0, e = 0;
        GetSelection(&s, &e, t, g);
        TextSavedRange& a = Range(kAfterRange);
        a.end = a.trackEnd = e;
    }
    fFirstKey = 0;
}

void TextTypingCommand::DoBackspaceKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    int16_t s = 0, e = 0;
    GetSelection(&s, &e, t, g);
    // At the very start there is nothing to erase, and the key is dropped.
    if (s == 0 && e == 0) return;
    if (fFirstKey == -1) SetAfter(s);
    TextSavedRange& a = Range(kAfterRange);
    bool erasedTyped = false;
    if (s == e) {
        // An empty after-range means the character before the caret is original text. With the
        // caret at 3, character 2 joins the before-range and the after-range moves to 2..2. Had
        // two characters been typed at 3, the after-range 3..5 would just shrink to 3..4.
        if (a.start == a.end) {
            uint8_t c = 0;
            tyScrpSTElement run{};
            if (!GetTWCharAndStyle(fMapper, t, g, s - 1, &c, &run)) return;
            // The character must be kept before the key removes it.
            if (!AddCharAndStyleToRange(kBeforeRange, static_cast<int16_t>(s - 1), c, run, false, t, g)) return;
            --a.start;
            --a.end;
            --a.trackStart;
            --a.trackEnd;
        } else {
            --a.end;
            --a.trackEnd;
            erasedTyped = true;
        }
    }
    PassKey(t, g, ch, key, modifiers);
    int16_t s2 = 0, e2 = 0;
    GetSelection(&s2, &e2, t, g);
    a.end = a.trackEnd = e2;
    // After typed text is erased the start stays where the typing began; otherwise the range
    // closes up at the caret.
    if (!erasedTyped) a.start = a.trackStart = e2;
    fFirstKey = 0;
}

void TextTypingCommand::DoFwdDeleteKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    int16_t s = 0, e = 0;
    GetSelection(&s, &e, t, g);
    if (fFirstKey == -1) SetAfter(s);
    TextSavedRange& a = Range(kAfterRange);
    if (s == e) {
        const auto length =
            static_cast<int32_t>(UTWSEND(gClient, t, g, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
        // At the end of the text there is nothing to delete, so the key is dropped and no range
        // grows.
        if (s >= length) return;
        // The character after the caret follows whatever the command has
        // replaced so far, typed text or not: it joins the end of the
        // before-text, so that undo puts it back too.
        uint8_t c = 0;
        tyScrpSTElement run{};
        if (!GetTWCharAndStyle(fMapper, t, g, e, &c, &run)) return;
        // Its place in the text as it was is the before-range's end: typed
        // text before the caret is not part of that text.
        if (!AddCharAndStyleToRange(kBeforeRange, Range(kBeforeRange).end, c, run, true, t, g)) return;
    }
    PassKey(t, g, ch, key, modifiers);
    int16_t s2 = 0, e2 = 0;
    GetSelection(&s2, &e2, t, g);
    // An empty after-range moves with the caret; one that holds typed text keeps its start.
    if (a.start == a.end) {
        SetAfter(s2);
    } else {
        a.end = a.trackEnd = e2;
    }
    fFirstKey = 0;
}

bool TextTypingCommand::IsNavigationKey(int32_t key) { return key >= kVkPrior && key <= kVkDown; }

bool TextTypingCommand::IsSpecialKey(int32_t key) { return key == kVkInsert || (key >= kVkF1 && key <= kVkF12); }

bool TextTypingCommand::CanStillType(UId t, UId g, int16_t, int32_t key, int32_t) {
    if (IsNavigationKey(key) || IsSpecialKey(key)) return true;
    if (fFirstKey == -1) return true;
    int16_t s = 0, e = 0;
    GetSelection(&s, &e, t, g);
    // Typing goes on only with a bare caret at the end of the after-range; anywhere else the
    // ranges would no longer describe one joined change.
    return s == e && e == Range(kAfterRange).trackEnd;
}

bool TextTypingCommand::SelectionInChangeRange(UId t, UId g) {
    if (fFirstKey == -1) return true;
    int16_t s = 0, e = 0;
    return !GetSelection(&s, &e, t, g);
}

void TextTypingCommand::UndoTyping(UId t, UId g) {
    PreChange(g);
    // The typed text is saved at the first undo, and before RestoreRange, which replaces it in the
    // widget. Clearing the flag keeps a later undo from saving again until DoIt sets it.
    if (fStillTyping) {
        fStillTyping = 0;
        const TextSavedRange& a = Range(kAfterRange);
        SaveRange(kAfterRange, a.start, a.end, t, g);
    }
    RestoreRange(kBeforeRange, t, g);
    PostChange(g);
}
