/*
 * Runs the clipboard commands on the text world of a symbol being edited, and undoes or redoes
 * them by putting back the range saved before or after the change. The change hooks pass to the
 * mixin, which notes the text's rectangles before the change and repaints after it.
 */
#include "text/SymbolTextCCPDCommand.h"

#include "editor/OMChartWindow.h"
#include "framework/Document.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool SymbolTextCCPDCommand::ISymbolTextCCPDCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, FontMapper* mapper) {
    fWindow = window;
    SetSymAndWindow(window, drawing, object);
    return ITextCCPDCommand(number, window->fDocument, mapper);
}

void SymbolTextCCPDCommand::PreChange(UId g) { PreSWChange(SymbolTextMixin::GetText(), g); }
void SymbolTextCCPDCommand::PostChange(UId g) { PostSWChange(SymbolTextMixin::GetText(), g); }

void SymbolTextCCPDCommand::DoIt() {
    ForgetIfCopy();
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { ApplySavingRanges(t, g, kRepaintBeforePaste); });
}

void SymbolTextCCPDCommand::Replay(TextRangeType type) {
    // Copy leaves the text as it was, so there is no range to put back.
    if (fNumber == kTextCopy) return;
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(type, t, g, true); });
}

void SymbolTextCCPDCommand::UndoIt() { Replay(kBeforeRange); }
void SymbolTextCCPDCommand::RedoIt() { Replay(kAfterRange); }
