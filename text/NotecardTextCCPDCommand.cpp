/*
 * Applies Cut, Copy, Paste and Clear to the text world of a notecard window and replays the saved
 * ranges for undo and redo. The edits and replays run inside InWindowDrawing, on the world
 * SetNCWindow stored.
 */
#include "text/NotecardTextCCPDCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextCCPDCommand::INotecardTextCCPDCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    // The window's document is read here, so window must not be null.
    return ITextCCPDCommand(number, window->fDocument, mapper);
}

void NotecardTextCCPDCommand::PreChange(UId g) { PreNCChange(NotecardTextMixin::GetText(), g); }
void NotecardTextCCPDCommand::PostChange(UId g) { PostNCChange(NotecardTextMixin::GetText(), g); }

void NotecardTextCCPDCommand::DoIt() {
    ForgetIfCopy();
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { ApplySavingRanges(t, g, kRepaintAfterPaste); });
}

void NotecardTextCCPDCommand::Replay(TextRangeType type) {
    // Copy alters no text, so there is no range to replay.
    if (fNumber == kTextCopy) return;
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(type, t, g, false); });
}

void NotecardTextCCPDCommand::UndoIt() { Replay(kBeforeRange); }
void NotecardTextCCPDCommand::RedoIt() { Replay(kAfterRange); }
