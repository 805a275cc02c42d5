// Typing in a symbol edited in place in a chart window. Unlike the other text commands the window
// hands it every key itself, right after posting it; undo ends the typing
// run and puts the text back as it was, redo puts the typed text back.
#pragma once

#include "text/SymbolTextMixin.h"
#include "text/TextTypingCommand.h"

class OMChartWindow;

class SymbolTextTypingCommand : public TextTypingCommand, public SymbolTextMixin {
public:
    OMChartWindow* fWindow = nullptr;

    bool ISymbolTextTypingCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, FontMapper* mapper);
    void DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) override;
    void PreChange(UId g) override;
    void PostChange(UId g) override;
    void UndoIt() override;
    void RedoIt() override;

    // The key path of the window editing a symbol: the open typing command
    // takes the key when it still can; otherwise the last command is
    // committed, the change count raised and a new typing command posted,
    // which takes the key at once. g is the window's graf.
    static void TypeKey(OMChartWindow* window, UId g, int16_t ch, int32_t key, int32_t modifiers);
};
