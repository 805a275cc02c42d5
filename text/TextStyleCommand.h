// A change of text attributes (a Text menu command or the font dialog)
// applied to the selection of an open text world.
#pragma once

#include "text/CurrentFontInfo.h"
#include "text/TextCommand.h"

class TextStyleCommand : public TextCommand {
public:
    tyCurrentFontInfo fInfo{};

    bool ITextStyleCommand(int32_t number, VEvtHandler* handler, const tyCurrentFontInfo& info, FontMapper* mapper);
    // The attributes on the world's current selection.
    virtual void ApplyToText(UId t, UId g);

protected:
    // Saves the selection as it is, applies the attributes between the
    // change hooks, and saves the selection as it has become.
    void RestyleSavingRanges(UId t, UId g);
};
