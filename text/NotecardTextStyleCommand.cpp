/*
 * Restyles the text of a notecard window and replays the saved ranges for undo and redo. The work
 * runs inside InWindowDrawing on the world that SetNCWindow stored, so INotecardTextStyleCommand
 * must be called before the command is done.
 */
#include "text/NotecardTextStyleCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextStyleCommand::INotecardTextStyleCommand(int32_t number, OMWindow* window, UId textWorld, const tyCurrentFontInfo& info,
                                    FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    // The window's document is read here, so window must not be null; the base's result is passed
    // on as the answer.
    return ITextStyleCommand(number, window->fDocument, info, mapper);
}

void NotecardTextStyleCommand::PreChange(UId g) { PreNCChange(NotecardTextMixin::GetText(), g); }
void NotecardTextStyleCommand::PostChange(UId g) { PostNCChange(NotecardTextMixin::GetText(), g); }

void NotecardTextStyleCommand::DoIt() {
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) {
        // The ranges saved here are what UndoIt and RedoIt replay.
        RestyleSavingRanges(t, g);
        // A new justification moves every line: the whole window is redrawn.
        if (fInfo.mask & 0x08) UWNDINVALIDATERECT(gClient, fWindow->fInstance, nullptr);
    });
}

void NotecardTextStyleCommand::UndoIt() {
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kBeforeRange, t, g); });
}

void NotecardTextStyleCommand::RedoIt() {
    InWindowDrawing(fWindow, NotecardTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kAfterRange, t, g); });
}
