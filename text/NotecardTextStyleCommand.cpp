#include "text/NotecardTextStyleCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextStyleCommand::INotecardTextStyleCommand(int32_t number, OMWindow* window, UId textWorld, const tyCurrentFontInfo& info,
                                    FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    return ITextStyleCommand(number, window->fDocument, info, mapper);
}

void NotecardTextStyleCommand::PreChange(UId g) { PreNCChange(NotecardTextMixin::GetText(), g); }
void NotecardTextStyleCommand::PostChange(UId g) { PostNCChange(NotecardTextMixin::GetText(), g); }

void NotecardTextStyleCommand::DoIt() {
    const UId t = NotecardTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            int16_t s = 0, e = 0;
            GetSelection(&s, &e, t, g);
            SaveRange(kBeforeRange, s, e, t, g);
            PreChange(g);
            ApplyToText(t, g);
            PostChange(g);
            GetSelection(&s, &e, t, g);
            SaveRange(kAfterRange, s, e, t, g);
            // A new justification moves every line: the whole window is redrawn.
            if (fInfo.mask & 0x08) UWNDINVALIDATERECT(gClient, fWindow->fInstance, nullptr);
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void NotecardTextStyleCommand::Replay(TextRangeType type) {
    const UId t = NotecardTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            PreChange(g);
            RestoreRange(type, t, g);
            PostChange(g);
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void NotecardTextStyleCommand::UndoIt() { Replay(kBeforeRange); }
void NotecardTextStyleCommand::RedoIt() { Replay(kAfterRange); }
