// Byte order conversion between the big-endian files and memory.
//
// A record is converted in place by its descriptor (ConvertStr): pairs of a
// code letter and a count, ended by a pair whose code is 0. The first pair is
// always applied.
//   'D' 'd'  count 16-bit values, bytes exchanged   (count signed; <= 0 does nothing)
//   'L' 'l'  count 32-bit values, bytes reversed     (count signed)
//   'X'      count 80-bit extended reals, ten bytes reversed (count signed)
//   'P' 'p'  count pointers of 4 bytes, left alone   (count unsigned)
//   other    count bytes left alone                  (count unsigned)
// Every conversion is its own inverse. Write descriptors as byte arrays, e.g.
//   const uint8_t kEndConvert[] = {'d', 5, 'b', 2, 'd', 3, 'b', 2, 0, 0};
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/QDTypes.h"

using ConvertStr = const uint8_t*;

// Inline: the typed stream operations call these for every value.
inline int16_t ByteSwapINT16(int16_t value) {
    return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(value)));
}
inline int32_t ByteSwapINT32(int32_t value) {
    return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value)));
}
void ByteSwapINT16At(void* value);
void ByteSwapINT32At(void* value);
// Reverses the ten bytes of an extended real (byte i with byte 9 - i).
void ByteSwapSANEExtended(void* value);
void ByteSwapPoint(QDPoint* point);
void ByteSwapRect(QDRect* rect);
void _Swap2Bytes(uint8_t* a, uint8_t* b);
// Converts the record in place; answers the address just past the last byte
// the descriptor describes.
void* ByteSwapStruct(void* record, ConvertStr descriptor);
// The same, touching nothing at or beyond record + limit: a field that would
// reach past the limit is left as it is. Answers the address just past the
// last byte described, as far as the limit.
void* ByteSwapStructWithin(void* record, ConvertStr descriptor, size_t limit);
// Copies length bytes (the areas must not overlap), converting those the
// descriptor describes on the way: the same result as a copy converted in place.
void ByteSwapStructCopy(void* to, const void* from, size_t length, ConvertStr descriptor);
