// A change of text attributes in a symbol edited in place in a chart window.
#pragma once

#include "text/SymbolTextMixin.h"
#include "text/TextStyleCommand.h"

class OMChartWindow;

class SymbolTextStyleCommand : public TextStyleCommand, public SymbolTextMixin {
public:
    OMChartWindow* fWindow = nullptr;

    bool ISymbolTextStyleCommand(int32_t number, OMChartWindow* window, int16_t drawing, int16_t object, const tyCurrentFontInfo& info,
              FontMapper* mapper);
    void PreChange(UId g) override;
    void PostChange(UId g) override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
};
