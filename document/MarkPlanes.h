// Mark planes and read/write marks: sixteen independent bits in each record,
// set, tested and cleared by mask.
#pragma once

#include <cstdint>

// Planes of the marks word.
inline constexpr uint16_t kMarkTemporary = 1;     // bounds work
inline constexpr uint16_t kMarkCarried = 2;       // what a move or resize carries along
inline constexpr uint16_t kMarkSelected = 8;      // set with the selected flag
inline constexpr uint16_t kMarkNewObject = 128;   // the object the last creation made
inline constexpr uint16_t kMarkCommand = 256;     // what an editing command affects

// Read/write marks.
inline constexpr uint16_t kRWDrawingSlots = 1 | 2 | 4;  // drawing records' own bits
inline constexpr uint16_t kRWRead = 8;            // read in the current pass
inline constexpr uint16_t kRWToWrite = 16;        // chosen for writing
inline constexpr uint16_t kRWWritten = 32;
inline constexpr uint16_t kRWTemporary = 128;
inline constexpr uint16_t kRWContentsRead = 256;
