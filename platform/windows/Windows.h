// Handle types and constants of the Windows services the program calls
// directly. Handles are 32-bit ids of our own, never 0 for a live object.
#pragma once

#include <cstdint>

using HGLOBAL = uint32_t;

// Global memory flags.
constexpr uint16_t GMEM_MOVEABLE = 0x0002;
constexpr uint16_t GMEM_ZEROINIT = 0x0040;
// GlobalFlags: the low byte is the lock count; this bit marks a bad handle.
constexpr uint16_t GMEM_LOCKCOUNT = 0x00FF;
constexpr uint16_t GMEM_INVALID_HANDLE = 0x8000;
