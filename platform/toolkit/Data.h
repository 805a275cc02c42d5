// Data routines: byte copies, string comparisons, bounded formatting and
// number text. They never fail and always leave the status at 0.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Copies count bytes from source to destination; the ranges may overlap.
void UDBLKCOPY(Client& c, void* destination, const void* source, uint32_t count);

// Byte comparison, case counts: <0, 0, >0. A null text counts as empty.
int UDSTRCMP(Client& c, const char* a, const char* b);
// Comparison with case ignored by the cp1252 folding (A-Z, accented capitals,
// Š Œ Ž Ÿ): <0, 0, >0.
int UDSTRICMP(Client& c, const char* a, const char* b);
// The system's collation of the two texts (for sorted lists shown to the user).
int UDSTRCOLL(Client& c, const char* a, const char* b);

// printf into buffer, never more than size bytes, always terminated when size
// is at least 1. Answers the length written. %ld takes a long.
int _UDSSPRINTF(Client& c, char* buffer, int size, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Signed text of value in base 2 to 36 (digits above 9 in lower case). Answers
// the length; a bad base or a buffer too small for the whole text leaves the
// buffer empty and answers 0, so a number is never shown cut short.
int UDLONGTOSTR(Client& c, int32_t value, char* buffer, int size, int base);

// Reads a decimal number: leading blanks, an optional sign, digits up to the
// first other character. 0 when there are no digits; saturates at the 32-bit
// limits. *end (when given) receives the index of the first byte not read, or
// 0 when there were no digits.
int32_t UDSTRTOLONG(Client& c, const char* text, int32_t* end);
