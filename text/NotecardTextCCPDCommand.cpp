#include "text/NotecardTextCCPDCommand.h"

#include "editor/OMWindow.h"
#include "framework/Document.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool NotecardTextCCPDCommand::INotecardTextCCPDCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper) {
    fWindow = window;
    SetNCWindow(window, textWorld);
    return ITextCCPDCommand(number, window->fDocument, mapper);
}

void NotecardTextCCPDCommand::PreChange(UId g) { PreNCChange(NotecardTextMixin::GetText(), g); }
void NotecardTextCCPDCommand::PostChange(UId g) { PostNCChange(NotecardTextMixin::GetText(), g); }

void NotecardTextCCPDCommand::DoIt() {
    // Copy changes nothing: the document does not keep it for undo.
    if (fNumber == kTextCopy) {
        fCanUndo = false;
        fCausesChange = false;
    }
    const UId t = NotecardTextMixin::GetText();
    if (!t || !fWindow) return;
    VDrawInfo info;
    const UId g = fWindow->StartDrawing(0, &info);
    if (!g) return;
    ProtectAndPass(
        [&] {
            int16_t s = 0, e = 0;
            GetSelection(&s, &e, t, g);
            if (fNumber != kTextCopy) SaveRange(kBeforeRange, s, e, t, g);
            PreChange(g);
            ApplyCommand(fNumber, t, g);
            PostChange(g);
            int16_t s2 = 0, e2 = 0;
            GetSelection(&s2, &e2, t, g);
            if (fNumber == kTextPaste) {
                UTWINVALIDATE(gClient, t, g, 0);
                SaveRange(kAfterRange, s, e2, t, g);
            } else if (fNumber != kTextCopy) {
                SaveRange(kAfterRange, s2, e2, t, g);
            }
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void NotecardTextCCPDCommand::Replay(TextRangeType type) {
    if (fNumber == kTextCopy) return;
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

void NotecardTextCCPDCommand::UndoIt() { Replay(kBeforeRange); }
void NotecardTextCCPDCommand::RedoIt() { Replay(kAfterRange); }
