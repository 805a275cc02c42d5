// Cut, Copy, Paste and Clear in a symbol edited in place in a chart window.
#pragma once

#include "text/SymbolTextMixin.h"
#include "text/TextCCPDCommand.h"

class OMChartWindow;

class SymbolTextCCPDCommand : public TextCCPDCommand, public SymbolTextMixin {
public:
    OMChartWindow* fWindow = nullptr;

    bool ISymbolTextCCPDCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, FontMapper* mapper);
    void PreChange(UId g) override;
    void PostChange(UId g) override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;

private:
    void Replay(TextRangeType type);
};
