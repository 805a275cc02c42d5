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
