// The toolkit font of a style run: the run's face, size, bold, italic and
// underline, for a text world's default attributes.
#pragma once

#include "platform/toolkit/Types.h"
#include "text/VarText.h"

class FontMapper;

// A font for the context from the run, its face named through the document's
// font table. Outline and shadow are not carried. The caller owns the font
// (0 when it could not be made).
UId MakeFontFromVLTStyle(UId dc, const tyScrpSTElement& run, FontMapper* mapper);
