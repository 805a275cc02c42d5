// The run-length packer of picture rows (the PackBits scheme): a flag byte
// n >= 0 before n + 1 literal bytes, a negative n before one byte repeated
// 1 - n times. Callers pack at most 127 bytes at a time.
#pragma once

#include <cstdint>

// Packs count bytes into destination (at most count + (count + 126) / 127
// bytes) and answers how many it wrote.
int32_t PackLine(const uint8_t* source, int32_t count, uint8_t* destination);
// How many bytes from the start equal the first (the whole count when all do).
int32_t CountMatchingBytes(const uint8_t* bytes, int32_t count);
// How many bytes from the start to take literally: up to and including the
// first of four equal bytes in a row, else the whole count.
int32_t CountNonMatchingBytes(const uint8_t* bytes, int32_t count);
