// Cut, Copy and Clear read the selection once and write it out before
// deleting it; Paste trusts nothing of what comes from the clipboard: the
// text is counted only up to the bytes really fetched (a text without its
// terminating zero is not read past its end), and runs whose count passes
// their block or whose starts do not rise within the text are dropped, the
// text then going in in the style around the insertion point.
#include "text/TextCCPDCommand.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "text/TextClipboard.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

namespace {

void FreeBlock(UId& block) {
    if (!block) return;
    Client keep = gClient;
    UMEMFREE(gClient, block);
    gClient = keep;
    block = 0;
}

}  // namespace

bool TextCCPDCommand::ITextCCPDCommand(int32_t number, VEvtHandler* handler, FontMapper* mapper) {
    return ITextCommand(number, handler, true, true, mapper);
}

void TextCCPDCommand::CutCopyClear(int32_t number, UId t, UId g, bool& clipOpen) {
    const intptr_t sel = fSelBefore;
    const int16_t start = static_cast<int16_t>(sel & 0xFFFF), end = static_cast<int16_t>((sel >> 16) & 0xFFFF);
    if (start == end) {
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    UId text = 0, runs = 0;
    int32_t length = 0, size = 0;
    ProtectAndPass(
        [&] {
            text = GetTWText(t, g, start, end, &length);
            if (!text) Failure(gClient.code ? static_cast<int16_t>(gClient.code) : -108, 0);
            if (number != kTextClear) {
                GetTWStyles(fMapper, t, g, start, end, &runs, &size);
                if (gTextClipboard && gTextClipboard->OpenClipForWrite()) {
                    clipOpen = true;
                    if (const auto* chars = static_cast<const char*>(UMEMLOCK(gClient, text))) {
                        gTextClipboard->PutText(chars, length);
                        UMEMUNLOCK(gClient, text);
                    }
                    if (runs) {
                        if (const auto* section = static_cast<const uint8_t*>(UMEMLOCK(gClient, runs))) {
                            int16_t count = 0;
                            std::memcpy(&count, section, sizeof count);
                            gTextClipboard->PutStyles(section, 2 + 20 * count);
                            UMEMUNLOCK(gClient, runs);
                        }
                    }
                    gTextClipboard->CloseClip();
                    clipOpen = false;
                }
            }
            if (number != kTextCopy) UTWSEND(gClient, t, g, twmsg::DeleteSel, 0, nullptr, 0);
        },
        [&] {
            FreeBlock(text);
            FreeBlock(runs);
        });
    FreeBlock(text);
    FreeBlock(runs);
}

void TextCCPDCommand::Paste(UId t, UId g, bool& clipOpen, UId& textBlock) {
    if (!gTextClipboard || !gTextClipboard->HasText()) return;
    if (!gTextClipboard->OpenClipForRead()) {
        fCanUndo = false;
        fCausesChange = false;
        return;
    }
    clipOpen = true;
    const int32_t size = gTextClipboard->GetText(nullptr, 0);
    if (size <= 0) Failure(-1, kTextPaste);
    textBlock = UMEMALLOC(gClient, 0, static_cast<uint32_t>(size));
    if (!textBlock) Failure(gClient.code ? static_cast<int16_t>(gClient.code) : -108, 0);
    int32_t length = 0;
    if (auto* chars = static_cast<char*>(UMEMLOCK(gClient, textBlock))) {
        const int32_t fetched = gTextClipboard->GetText(chars, size);
        if (fetched > 0) {
            const auto* zero = static_cast<const char*>(std::memchr(chars, 0, static_cast<size_t>(fetched)));
            length = zero ? static_cast<int32_t>(zero - chars) : fetched;
        }
        UMEMUNLOCK(gClient, textBlock);
    }
    UId runs = 0;
    if (gTextClipboard->HasStyles()) {
        const int32_t styleSize = gTextClipboard->GetStyles(nullptr, 0);
        if (styleSize > 0) runs = UMEMALLOC(gClient, 0, static_cast<uint32_t>(styleSize));
        if (runs) {
            int32_t fetched = 0;
            if (void* p = UMEMLOCK(gClient, runs)) {
                fetched = gTextClipboard->GetStyles(p, styleSize);
                UMEMUNLOCK(gClient, runs);
            }
            // The block's size is what the runs are checked against: only
            // the bytes really fetched count.
            if (fetched <= 0 || !UMEMSETSIZE(gClient, runs, 0, static_cast<uint32_t>(fetched))) FreeBlock(runs);
        }
        gClient.code = gClient.detail = gClient.component = 0;
    }
    if (length > 0) InsertTWTextAndStyles(fMapper, t, g, textBlock, length, runs, runs != 0);
    FreeBlock(runs);
    FreeBlock(textBlock);
    gTextClipboard->CloseClip();
    clipOpen = false;
}

void TextCCPDCommand::ApplyCommand(int32_t number, UId t, UId g) {
    bool clipOpen = false;
    UId textBlock = 0;
    ProtectAndPass(
        [&] {
            fSelBefore = UTWSEND(gClient, t, g, twmsg::GetSel, 0, nullptr, 0);
            if (number == kTextPaste)
                Paste(t, g, clipOpen, textBlock);
            else
                CutCopyClear(number, t, g, clipOpen);
            fSelAfter = UTWSEND(gClient, t, g, twmsg::GetSel, 0, nullptr, 0);
        },
        [&] {
            fCanUndo = false;
            if (clipOpen && gTextClipboard) gTextClipboard->CloseClip();
            FreeBlock(textBlock);
        });
}

void TextCCPDCommand::ForgetIfCopy() {
    if (fNumber != kTextCopy) return;
    fCanUndo = false;
    fCausesChange = false;
}

void TextCCPDCommand::ApplySavingRanges(UId t, UId g, PasteRepaint repaint) {
    int16_t s = 0, e = 0;
    GetSelection(&s, &e, t, g);
    if (fNumber != kTextCopy) SaveRange(kBeforeRange, s, e, t, g);
    if (fNumber == kTextPaste && repaint == kRepaintBeforePaste) UTWINVALIDATE(gClient, t, g, 0);
    PreChange(g);
    ApplyCommand(fNumber, t, g);
    PostChange(g);
    int16_t s2 = 0, e2 = 0;
    GetSelection(&s2, &e2, t, g);
    if (fNumber == kTextPaste) {
        if (repaint == kRepaintAfterPaste) UTWINVALIDATE(gClient, t, g, 0);
        SaveRange(kAfterRange, s, e2, t, g);
    } else if (fNumber != kTextCopy) {
        SaveRange(kAfterRange, s2, e2, t, g);
    }
}
