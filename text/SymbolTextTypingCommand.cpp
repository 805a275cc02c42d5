#include "text/SymbolTextTypingCommand.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "framework/Application.h"
#include "editor/OMChartWindow.h"
#include "framework/Document.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

bool SymbolTextTypingCommand::ISymbolTextTypingCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, FontMapper* mapper) {
    fWindow = window;
    SetSymAndWindow(window, drawing, object);
    return ITextTypingCommand(number, window->fDocument, mapper);
}

void SymbolTextTypingCommand::DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    PreSWChange(t, g);
    TextTypingCommand::DoKeyDown(t, g, ch, key, modifiers);
    PostSWChange(t, g);
}

void SymbolTextTypingCommand::PreChange(UId g) { PreSWChange(SymbolTextMixin::GetText(), g); }
void SymbolTextTypingCommand::PostChange(UId g) { PostSWChange(SymbolTextMixin::GetText(), g); }

void SymbolTextTypingCommand::UndoIt() {
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { UndoTyping(t, g); });
}

void SymbolTextTypingCommand::RedoIt() {
    InWindowDrawing(fWindow, SymbolTextMixin::GetText(), [&](UId t, UId g) { ReplayRange(kAfterRange, t, g); });
}

void SymbolTextTypingCommand::TypeKey(OMChartWindow* window, UId g, int16_t ch, int32_t key, int32_t modifiers) {
    const UId t = window->GetEditText();
    if (!t) return;
    OMDocument* doc = window->GetOMDocument();
    auto* typing = dynamic_cast<SymbolTextTypingCommand*>(doc->GetLastCommand());
    if (!typing || typing->GetChangeID() != kTypingCommand || !typing->fStillTyping ||
        typing->GetText() != t || !typing->CanStillType(t, g, ch, key, modifiers)) {
        doc->CommitLastCommand();
        doc->SetChangeCount(doc->GetChangeCount() + 1);
        typing = new SymbolTextTypingCommand;
        typing->ISymbolTextTypingCommand(kTypingCommand, window, window->fDrawing, window->GetEditObjectIndex(),
                                         doc->GetDocRoot()->fontMapper);
        gApplication->PostCommand(typing);
    }
    typing->DoKeyDown(t, g, ch, key, modifiers);
}
