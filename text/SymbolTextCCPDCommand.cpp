#include "text/SymbolTextCCPDCommand.h"

#include "editor/OMChartWindow.h"
#include "framework/Document.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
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
    // Copy changes nothing: the document does not keep it for undo.
    if (fNumber == kTextCopy) {
        fCanUndo = false;
        fCausesChange = false;
    }
    const UId t = SymbolTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            int16_t s = 0, e = 0;
            GetSelection(&s, &e, t, g);
            if (fNumber != kTextCopy) SaveRange(kBeforeRange, s, e, t, g);
            if (fNumber == kTextPaste) UTWINVALIDATE(gClient, t, g, 0);
            PreChange(g);
            ApplyCommand(fNumber, t, g);
            PostChange(g);
            int16_t s2 = 0, e2 = 0;
            GetSelection(&s2, &e2, t, g);
            if (fNumber == kTextPaste) {
                SaveRange(kAfterRange, s, e2, t, g);
            } else if (fNumber != kTextCopy) {
                SaveRange(kAfterRange, s2, e2, t, g);
            }
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void SymbolTextCCPDCommand::Replay(TextRangeType type) {
    if (fNumber == kTextCopy) return;
    const UId t = SymbolTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            PreChange(g);
            RestoreRange(type, t, g);
            UTWINVALIDATE(gClient, t, g, 0);
            PostChange(g);
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void SymbolTextCCPDCommand::UndoIt() { Replay(kBeforeRange); }
void SymbolTextCCPDCommand::RedoIt() { Replay(kAfterRange); }
