// The single-style symbol text layout: the whole text in the font, size,
// style and colour of its first style run, broken at its line ends and
// wrapped at blanks to the width of its rectangle, each line justified, drawn
// and measured through the current drawing port. Every line the text wraps to
// is measured and drawn, from the top of the rectangle down, past its bottom
// when the rectangle is too short for them.
#pragma once

#include <vector>

#include "text/SymbolTextLayout.h"

class PlainTextLayout : public SymbolTextLayout {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    bool DrawRect(UId graf, const SymbolTextRequest& request) override;
    // The text is centred vertically on the symbol (a custom symbol on its
    // text area), never above the area's top; a text taller than the area
    // takes the area's height. An empty text takes a rectangle 12 wide.
    bool Recalculate(FontMapper* mapper, OMObjectRec* obj, UId graf) override;

    struct Line {
        int32_t first;
        int32_t count;
    };
    // The lines of the text at a width, in the current port's text settings.
    static std::vector<Line> BreakLines(const uint8_t* text, int32_t length, int32_t width);
};
