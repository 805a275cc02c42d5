// Cut, Copy, Paste and Clear in a notecard window.
#pragma once

#include "text/NotecardTextMixin.h"
#include "text/TextCCPDCommand.h"

class OMWindow;

class NotecardTextCCPDCommand : public TextCCPDCommand, public NotecardTextMixin {
public:
    OMWindow* fWindow = nullptr;

    bool INotecardTextCCPDCommand(int32_t number, OMWindow* window, UId textWorld, FontMapper* mapper);
    virtual void PreChange(UId g);
    virtual void PostChange(UId g);

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Replay(TextRangeType type);
};
