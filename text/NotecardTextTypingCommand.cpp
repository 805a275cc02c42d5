/*
 * Runs a typing command on a notecard window's text world and keeps the canvas at the text's size
 * key by key. Undo goes through UndoTyping, while redo replays the kAfterRange text like the other
 * notecard text commands.
 */
#include "text/NotecardTextTypingCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextTypingCommand::INotecardTextTypingCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    return ITextTypingCommand(number, window->fDocument, mapper);
}

// Measures on both sides of the base's handling, so a key that adds or removes a line resizes the
// canvas at once; t must be the world given to SetNCWindow.
void NotecardTextTypingCommand::DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    PreNCChange(t, g);
    TextTypingCommand::DoKeyDown(t, g, ch, key, modifiers);
    PostNCChange(t, g);
}

void NotecardTextTypingCommand::PreChange(UId g) { PreNCChange(NotecardTextMixin::GetText(), g); }
void NotecardTextTypingCommand::PostChange(UId g) { PostNCChange(NotecardTextMixin::GetText(), g); }

// Notecard typing is undone like symbol typing: ending the typing run alone
// would leave an Undo item that changes nothing.
void NotecardTextTypingCommand::UndoIt() {
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { UndoTyping(t, g); });
}

void NotecardTextTypingCommand::RedoIt() {
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kAfterRange, t, g); });
}
