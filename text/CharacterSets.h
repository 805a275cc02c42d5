// Text is kept in the Windows character set in memory and stored in the
// Macintosh set: documents and the pictures inside them come from or go to
// the Macintosh product. Bytes below 128 are the same in both sets.
#pragma once

#include <cstdint>

extern const uint8_t gTextTranslation[256];

inline constexpr int kToMacintoshSet = 0;
inline constexpr int kToWindowsSet = 1;

// Translates the bytes in place, each from 128 up through its half of the
// table; nothing for a null pointer or a length of 0 or less.
void TranslateCharacters(uint8_t* text, int32_t length, int direction);
