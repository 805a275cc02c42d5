/*
 * Carries a change of text attributes as a command: set-up copies the attributes, and applying
 * them reads the widget's selection at that moment.
 */
#include "text/TextStyleCommand.h"

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "text/TextStyleApply.h"
#include "text/TextWidget.h"

bool TextStyleCommand::ITextStyleCommand(int32_t number, VEvtHandler* handler, const tyCurrentFontInfo& info,
                                         FontMapper* mapper) {
    fInfo = info;
    return ITextCommand(number, handler, true, true, mapper);
}

void TextStyleCommand::ApplyToText(UId t, UId g) {
    const intptr_t selection = UTWSEND(gClient, t, g, twmsg::GetSel, 0, nullptr, 0);
    ApplyStyleToText(t, g, fInfo, selection);
}

void TextStyleCommand::RestyleSavingRanges(UId t, UId g) {
    int16_t s = 0, e = 0;
    GetSelection(&s, &e, t, g);
    // This must come before ApplyToText, while the range still has its old styles; afterwards they
    // could no longer be read from the widget.
    SaveRange(kBeforeRange, s, e, t, g);
    PreChange(g);
    ApplyToText(t, g);
    PostChange(g);
    GetSelection(&s, &e, t, g);
    SaveRange(kAfterRange, s, e, t, g);
}
