// A Text menu command with no symbol selected: it changes the document's
// default text attributes, those new text takes, under the attributes'
// validity mask. A style bit toggles (a bit the defaults have goes, any
// other is added, plain clears them all); a complete face from the font
// dialog is set as it stands.
#pragma once

#include "editor/SetDefaultsCommand.h"
#include "text/CurrentFontInfo.h"

class DefaultFontAttrsCommand : public SetDefaultsCommand {
public:
    tyCurrentFontInfo fNew{};
    uint8_t fSavedMask = 0;
    int16_t fSavedFont = 0, fSavedSize = 0, fSavedJust = 0;
    uint8_t fSavedFace = 0, fSavedBackground = 0;
    uint32_t fSavedColour = 0;

    bool IDefaultFontAttrsCommand(int32_t number, VEvtHandler* handler, bool causesChange, bool canUndo,
                                  const tyCurrentFontInfo& info);
    void SetBuffers(OMDefaultRec* defaults) override;
    void SetDefaults(OMDefaultRec* defaults) override;
};
