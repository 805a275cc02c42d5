// The symbol text layout of the text widget: a symbol's text is drawn by a
// widget made for the one drawing (UTWDRAWRECT), and laid out in its text
// area by a widget that measures it (SE_RecalculateText).
#pragma once

#include "text/SymbolTextLayout.h"

class WidgetTextLayout : public SymbolTextLayout {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // The graf's text attributes are as they were after the drawing, so the
    // drawing port's idea of them stays true.
    bool DrawRect(UId graf, const SymbolTextRequest& request) override;
    bool Recalculate(FontMapper* mapper, OMObjectRec* obj, UId graf) override;
};
