// The byte layout of a document file, of the private clipboard data and of
// the duplicate data: fixed blocks at fixed places, then the chart's records,
// its texts and pictures, and the font tables and the Windows block wherever
// the defaults record says they are. Records are big-endian in files and in
// memory order in clipboard data kept in memory; the Windows block is always
// little-endian, and the texts are always in their stored form.
#pragma once

#include <cstdint>

struct OMDefaultRec;

namespace docformat {

inline constexpr int32_t kHeaderSize = 140;
inline constexpr int32_t kDefaultsSize = 286;
inline constexpr int32_t kIconBlockSize = 3072;           // zeros, skipped on reading
inline constexpr int32_t kDrawingRecordSize = 118;
inline constexpr int32_t kCustomSymbolBlockSize = 2112;   // 48 records of 44 bytes, skipped
inline constexpr int32_t kObjectRecordSize = 74;          // 70 and the 4-byte supplement
inline constexpr int32_t kEndRecordSize = 20;
inline constexpr int32_t kConnectionRecordSize = 28;
inline constexpr int32_t kVertexRecordSize = 12;

inline constexpr int32_t kDefaultsOffset = kHeaderSize;
inline constexpr int32_t kIconBlockOffset = kDefaultsOffset + kDefaultsSize;
inline constexpr int32_t kDrawingsOffset = kIconBlockOffset + kIconBlockSize;

// A document holds exactly three drawing records, the chart being the third.
inline constexpr int16_t kStoredDrawings = 3;
inline constexpr int16_t kStoredChart = 2;

// Type codes of the header.
inline constexpr char kTypeVeltrane[4] = {'V', 'L', 'T', 'D'};
inline constexpr char kTypeOmbrel[4] = {'O', 'M', 'B', 'R'};
inline constexpr char kTypePreferences[4] = {'O', 'P', 'R', 'F'};  // never a document

// The Windows block and its entries.
inline constexpr char kWindowsBlockTag[4] = {'M', 'S', 'W', 'T'};
inline constexpr char kFontTag[4] = {'F', 'O', 'N', 'T'};
inline constexpr char kPrinterTag[4] = {'P', 'R', 'N', 'T'};
inline constexpr int32_t kDirectoryEntrySize = 12;

// The palette selection: ten bytes of the defaults record from offset 232.
inline constexpr int kPaletteColours = 8;

}  // namespace docformat

// Turns the palette selection as stored (a zero, the selected colour numbers
// in ascending order, zeros, and the count in the last byte) into one flag
// per colour and the ninth byte that is always 1.
void ConvertToOurPalSel(OMDefaultRec* defaults);
// The reverse, for writing: the flags of colours 1 to 8 become the list of
// the selected colours' numbers.
void ConvertFromOurPalSel(OMDefaultRec* defaults);
