/*
 * Changes the masked default text attributes of a document and puts the old ones back, using one
 * routine for both directions. SetBuffers must run before SetDefaults, because it records the old
 * values and also the mask that SetDefaults goes by; fState then picks the new or the saved
 * values.
 */
#include "text/DefaultFontAttrsCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

bool DefaultFontAttrsCommand::IDefaultFontAttrsCommand(int32_t number, VEvtHandler* handler, bool causesChange,
                                                       bool canUndo, const tyCurrentFontInfo& info) {
    fNew = info;
    return ICommand(number, handler, canUndo, causesChange);
}

void DefaultFontAttrsCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fSavedMask = static_cast<uint8_t>(fNew.mask & 0xFF);
    fSavedFont = d->textFont;
    fSavedSize = d->fontSize;
    fSavedJust = d->textJustification;
    fSavedFace = d->textStyle;
    fSavedBackground = d->textBackground;
    fSavedColour = d->textColor;
}

void DefaultFontAttrsCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    const uint8_t mask = fSavedMask;
    const bool doing = fState != 0;
    if (mask & kFontInfoFontNumber) d->textFont = doing ? fNew.fontNumber : fSavedFont;
    if (mask & kFontInfoSize) d->fontSize = doing ? fNew.size : fSavedSize;
    if (mask & kFontInfoJust) d->textJustification = doing ? fNew.justification : fSavedJust;
    if (mask & kFontInfoBackground) d->textBackground = doing ? fNew.background : fSavedBackground;
    if (mask & kFontInfoColorNumber) d->textColor = doing ? static_cast<uint32_t>(fNew.colorNumber) : fSavedColour;
    // The bits are cleared only when the defaults have every one of them: asking for 3 turns 1
    // into 3, but 7 into 4. Undo writes the saved byte, since toggling again would turn that 3
    // into 0, not 1.
    if (mask & kFontInfoStyle) {
        if (!doing)
            d->textStyle = fSavedFace;
        else if (fNew.wholeFace || fNew.style == 0)
            d->textStyle = fNew.style;
        else if ((d->textStyle & fNew.style) == fNew.style)
            d->textStyle = static_cast<uint8_t>(d->textStyle & ~fNew.style);
        else
            d->textStyle = static_cast<uint8_t>(d->textStyle | fNew.style);
    }
}
