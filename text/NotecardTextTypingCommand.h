// Typing in a notecard window. Unlike the other text commands the window
// hands it every key itself, right after posting it; undo ends the typing
// run and puts the text back as it was, redo puts the typed text back.
#pragma once

#include "text/NotecardTextMixin.h"
#include "text/TextTypingCommand.h"

class OMWindow;

class NotecardTextTypingCommand : public TextTypingCommand, public NotecardTextMixin {
public:
    OMWindow* fWindow = nullptr;

    bool INotecardTextTypingCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper);
    void DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers) override;
    void PreChange(UId g) override;
    void PostChange(UId g) override;
    void UndoIt() override;
    void RedoIt() override;
};
