// How a symbol's styled text is laid out and drawn outside in-place editing:
// the narrow interface through which the symbol managers reach the text
// engine. The text widget's layout (WidgetTextLayout.h) is the one in use;
// SetSymbolTextLayout can put another in its place, as tests do to see what
// the symbols ask of it.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"
#include "text/TextWidget.h"
#include "text/VarText.h"

class FontMapper;
struct OMObjectRec;

// Layout flags of a drawing request.
inline constexpr int32_t kTextLayoutCentred = 0x10000;
inline constexpr int32_t kTextLayoutRight = 0x20000;

// One drawing of a symbol's text, without a widget kept.
struct SymbolTextRequest {
    int32_t layoutFlags = 0;                          // 0 left, or one of the flags above
    const uint8_t* text = nullptr;                    // Windows characters
    int32_t length = 0;
    const tagUEtxtMultifontAttrs* styles = nullptr;   // the text's runs as the widget's records
    int32_t styleBytes = 0;                           // their count × kTWAttrsBytes
    uint32_t measureDC = 0;                           // the port's measuring context
    QDRect rect{};                                    // where the text goes
};

class SymbolTextLayout : public VObject {
public:
    // Draws the text once on the graf; true when it drew.
    virtual bool DrawRect(UId graf, const SymbolTextRequest& request) = 0;
    // Lays the object's text out again in its text area and stores the
    // rectangle it takes into the text record; false when the object's shape
    // can have no text. graf 0 measures nothing and takes the whole area.
    virtual bool Recalculate(FontMapper* mapper, OMObjectRec* obj, UId graf) = 0;
};

// The layout in use; never null.
SymbolTextLayout* GetSymbolTextLayout();
// Puts a layout in place (null brings back the widget's) and answers the one
// it replaces, which stays the caller's; the widget's is never freed.
SymbolTextLayout* SetSymbolTextLayout(SymbolTextLayout* layout);
