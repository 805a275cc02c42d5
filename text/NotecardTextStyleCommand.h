// A change of text attributes in a notecard window.
#pragma once

#include "text/NotecardTextMixin.h"
#include "text/TextStyleCommand.h"

class OMWindow;

// Restyling comes from TextStyleCommand and the window's canvas upkeep from the mixin; the
// PreChange and PostChange overrides forward from the one to the other.
class NotecardTextStyleCommand : public TextStyleCommand, public NotecardTextMixin {
public:
    OMWindow* fWindow = nullptr;

    bool INotecardTextStyleCommand(int32_t number, OMWindow* window, UId textWorld, const tyCurrentFontInfo& info,
              FontMapper* mapper);
    void PreChange(UId g) override;
    void PostChange(UId g) override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
};
