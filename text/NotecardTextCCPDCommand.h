// Cut, Copy, Paste and Clear in a notecard window.
#pragma once

#include "text/NotecardTextMixin.h"
#include "text/TextCCPDCommand.h"

class OMWindow;

// Joins two bases: the text command does the editing, while the mixin, reached through the
// PreChange and PostChange overrides, keeps the window's canvas in step.
class NotecardTextCCPDCommand : public TextCCPDCommand, public NotecardTextMixin {
public:
    OMWindow* fWindow = nullptr;

    bool INotecardTextCCPDCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper);
    void PreChange(UId g) override;
    void PostChange(UId g) override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Replay(TextRangeType type);
};
