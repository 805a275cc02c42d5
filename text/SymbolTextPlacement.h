// Where a symbol's text goes inside the symbol: the text rectangle placed in
// the text area the symbol's manager gives, whether the text fits without
// the symbol growing, how tall the text is at the area's width, and the text
// rectangle of the symbol's styled-text record kept up to date.
//
// Rectangles are the document's (top, left, bottom, right); the widget's are
// converted on the way in and out.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

class FontMapper;
struct OMObjectRec;

// Places a text rectangle in the symbol and answers whether the text fits.
// A text taller than the area takes the area's top and bottom and does not
// fit; one that fits is centred vertically on the symbol (a custom symbol on
// its text area), never above the area's top. With clip the rectangle keeps
// its own left and right, without it takes the area's.
bool SE_CalcNewDestRect(const OMObjectRec* obj, const QDRect& text, QDRect& result, bool clip);

// Lays the widget's text out at the rectangle's width and measures, without
// drawing, the lines from the first that fit its height (the first always):
// the rectangle's bottom becomes its top plus their height, which is
// answered. The widget keeps the new width.
int16_t SE_CalcDestHeight(UId tw, UId dc, const OMObjectRec* obj, QDRect& rect);

// Whether the widget's whole text fits the symbol as it stands.
bool SE_TextFitsWithoutResize(UId tw, UId dc, const OMObjectRec* obj);

// Moves the widget's rectangles to where the text belongs: a free text's on
// the symbol's bounds, any other across its text area, centred as
// SE_CalcNewDestRect places it.
void SE_PlaceText(UId tw, UId dc, const OMObjectRec* obj);

// Lays the symbol's text out again in its text area and stores the rectangle
// it takes in the record. Without a context the rectangle is the whole area;
// a symbol that cannot have text is left alone. An empty text's rectangle is
// never narrower than 12.
void SE_RecalculateText(FontMapper* mapper, OMObjectRec* obj, UId dc);

// Asks whether a symbol whose text no longer fits should grow: true for
// "Resize".
bool SE_GetResizeDialog();
