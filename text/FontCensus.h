// The font census of a document: every font number its texts use, with the
// font's name. A document carries two: the Macintosh census (big-endian,
// Macintosh names), which the Macintosh product reads, and the Windows census
// (little-endian, Windows names) in the document's Windows block.
//
//   offset  size    contents
//   0       4       tag: "VZen" Macintosh, "VZMW" Windows (never converted;
//                   read as stored or reversed)
//   4       2       offset of the name area from the block's start: 8 + 14 n
//   6       2       number of entries n
//   8       14 n    entries: 2 zero bytes, the font number twice (4 bytes
//                   each; the second is the one read), the offset of the
//                   entry's name from the block's start (4)
//   8+14n   ...     the names, each a length byte and its characters, in
//                   entry order; a zero byte and four more after the last
//
// The operations of the font manager that build and read censuses are in
// FontManager.h; these free functions work on one block. Functions that read
// a block take the block in memory order (little-endian) unless said
// otherwise, and check nothing beyond what CE_IsSoundCensus checked.
#pragma once

#include <cstdint>

inline constexpr char kMacCensusTag[5] = "VZen";
inline constexpr char kWinCensusTag[5] = "VZMW";
inline constexpr uint32_t kCensusHeadSize = 8;
inline constexpr uint32_t kCensusEntrySize = 14;
inline constexpr uint32_t kCensusTailSize = 5;

// Modes of CE_ByteSwapCensus.
inline constexpr int kCensusToMemory = 1;     // reading: from big-endian
inline constexpr int kCensusToBigEndian = 2;  // writing

// Converts the name-area offset, the count and every entry's fields between
// big-endian and memory order. False, with nothing changed, for a null block
// or one too short for its head or for the entries its count gives.
bool CE_ByteSwapCensus(uint8_t* block, uint32_t size, int mode);
// A block in memory order whose head, entries and names all lie inside it.
bool CE_IsSoundCensus(const uint8_t* block, uint32_t size);
// The bytes the census takes, from its head to the end of its tail, in
// either byte order (its memory block may be longer); 0 for a null block or
// one whose entries or names do not lie inside the size given.
uint32_t CE_GetCensusSize(const uint8_t* block, uint32_t size, bool bigEndian);
// The number of entries; 0 for a null block.
int32_t CE_GetCount(const uint8_t* block);
// The font number of entry index (from 0); 0 for a null block.
int32_t CE_GetFontNumFromIndex(const uint8_t* block, int32_t index);
// The name of the first entry with that number (at most 32 characters,
// terminated, "(Unknown Font)" for an empty one) into a buffer of 33 bytes;
// false, with the name empty, when no entry has the number.
bool CE_GetFontNameFromFontNum(const uint8_t* block, int32_t number, char* name);
