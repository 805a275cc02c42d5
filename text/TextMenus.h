// The Text menus checked against the selection of an open text world, and
// the colour conversions between document colour numbers and the toolkit's
// colours that the text commands use.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class FontMapper;

// Reads the common style of the world's selection into the current text
// attributes and checks the font, size, style, colour and justification
// items: each checked only when the whole selection shares it.
void UpdateMenusFromText(FontMapper* mapper, UId t, UId g);

UGrafColor ConvertVLTColorToUCS(int32_t colorNumber);
// The document colour of a toolkit colour; Black when none matches.
int32_t ConvertUCSColorToVLT(UGrafColor colour);
