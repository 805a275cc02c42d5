// Kernel services: global memory blocks.
#pragma once

#include <cstdint>

#include "platform/windows/Windows.h"

// Global memory: movable, zero-filled blocks with counted locks, fixed while
// locked. Sizes are rounded up to 16 bytes; a stale handle fails cleanly.
HGLOBAL GlobalAlloc(uint16_t flags, uint32_t size);           // 0 on failure
HGLOBAL GlobalReAlloc(HGLOBAL h, uint32_t size, uint16_t flags);  // 0 on failure
void* GlobalLock(HGLOBAL h);                                   // null on failure
bool GlobalUnlock(HGLOBAL h);                                  // true while still locked
HGLOBAL GlobalFree(HGLOBAL h);                                 // 0 on success, else h
uint32_t GlobalSize(HGLOBAL h);                                // 0 for a bad handle
uint16_t GlobalFlags(HGLOBAL h);                               // low byte: lock count

// The version of Windows: the low byte of the low word is the major version,
// its high byte the minor one. Ours is Windows 3.10 (0x06000A03), unless a
// test has set another.
DWORD GetVersion();

// Free system resources in per cent (any kind answers the same): the figure
// of VELTRANE_FREE_RESOURCES (0 to 100, default 100), or the test's.
UINT GetFreeSystemResources(UINT kind);
