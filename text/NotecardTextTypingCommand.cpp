#include "text/NotecardTextTypingCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextTypingCommand::INotecardTextTypingCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    return ITextTypingCommand(number, window->fDocument, mapper);
}

void NotecardTextTypingCommand::DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    PreNCChange(t, g);
    TextTypingCommand::DoKeyDown(t, g, ch, key, modifiers);
    PostNCChange(t, g);
}

// Notecard typing is undone like symbol typing: ending the typing run alone
// would leave an Undo item that changes nothing.
void NotecardTextTypingCommand::UndoIt() {
    const UId t = NotecardTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            PreNCChange(t, g);
            if (fStillTyping) {
                fStillTyping = 0;
                const TextSavedRange& a = Range(kAfterRange);
                SaveRange(kAfterRange, a.start, a.end, t, g);
            }
            RestoreRange(kBeforeRange, t, g);
            PostNCChange(t, g);
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void NotecardTextTypingCommand::RedoIt() {
    const UId t = NotecardTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            PreNCChange(t, g);
            RestoreRange(kAfterRange, t, g);
            PostNCChange(t, g);
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}
