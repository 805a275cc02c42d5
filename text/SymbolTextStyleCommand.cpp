#include "text/SymbolTextStyleCommand.h"

#include "editor/OMChartWindow.h"
#include "framework/Document.h"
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
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) {
        RestyleSavingRanges(t, g);
    });
}

void SymbolTextStyleCommand::UndoIt() {
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kBeforeRange, t, g); });
}

void SymbolTextStyleCommand::RedoIt() {
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kAfterRange, t, g); });
}
