// Applying the current text attributes (what the Text menus hold) to a range
// of a text widget, or to the whole text of a symbol that is not being
// edited, keeping the first line's break where it was when asked.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"
#include "text/CurrentFontInfo.h"

class TDocRoot;

// Applies the valid parts of the attributes (face name, size, style, document
// colour, justification) to the widget's range, a 32-bit range parameter. An
// active widget is redrawn after.
void ApplyStyleToText(UId tw, UId dc, const tyCurrentFontInfo& info, intptr_t range);

// Widens or narrows the widget's destination until its first line again
// breaks before oldSecondLine (the start of the second line before a
// restyle), starting from the width in proportion; rect gives the
// destination and receives the widget's perceived rectangle. A break that no
// width brings back exactly ends the search at the width whose break came
// closest. Nothing for a text without a second line.
void MatchFirstLineWidth(UId tw, UId dc, int32_t oldSecondLine, QDRect& rect);

// Applies the attributes to all the text of one symbol through a widget made
// for the purpose, and stores the record that results in the object; true
// when the object got a new record. With rect, the first line keeps its break
// and rect receives the text's new rectangle. Fails through FailNIL for a
// missing object or a drawing without a chart window.
bool ApplyStyleToWholeVarTextHandle(int16_t object, TDocRoot* root, int16_t drawing, const tyCurrentFontInfo& info,
                                    QDRect* rect);
