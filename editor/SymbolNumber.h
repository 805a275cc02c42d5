// A symbol's number, kept as decimal text in the number block of its styled
// text. Numbers are signed 16-bit: 32,767 is the largest a symbol shows.
#pragma once

#include <cstdint>

struct OMObjectRec;

inline constexpr int32_t kLargestSymbolNumber = 32767;

// 0 unless the object is shown, can be numbered (palette lines never) and
// has a text. The text is read as a decimal number (leading blanks and a
// sign allowed, stopping at the first other character; no digits reads 0)
// and its low 16 bits answered.
int16_t GetTheSymbolNumber(const OMObjectRec* object);
// False under the same conditions, or when the text cannot be changed;
// otherwise writes the number and answers true. The object's data size
// follows its text, so the whole text is saved. Nothing is redrawn.
bool SetTheSymbolNumber(OMObjectRec* object, int16_t number);
