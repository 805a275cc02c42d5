#include "text/SymbolTextStyleCommand.h"

#include "editor/OMChartWindow.h"
#include "framework/Document.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool SymbolTextStyleCommand::ISymbolTextStyleCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, const tyCurrentFontInfo& info,
                                    FontMapper* mapper) {
    fWindow = window;
    SetSymAndWindow(window, drawing, object);
    return ITextStyleCommand(number, window->fDocument, info, mapper);
}

void SymbolTextStyleCommand::PreChange(UId g) { PreSWChange(SymbolTextMixin::GetText(), g); }
void SymbolTextStyleCommand::PostChange(UId g) { PostSWChange(SymbolTextMixin::GetText(), g); }

void SymbolTextStyleCommand::DoIt() {
    const UId t = SymbolTextMixin::GetText();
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
        },
        [&] { fWindow->StopDrawing(g, &info); });
    fWindow->StopDrawing(g, &info);
}

void SymbolTextStyleCommand::Replay(TextRangeType type) {
    const UId t = SymbolTextMixin::GetText();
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

void SymbolTextStyleCommand::UndoIt() { Replay(kBeforeRange); }
void SymbolTextStyleCommand::RedoIt() { Replay(kAfterRange); }
