// The clipboard: formats named by 32-bit type ids, opened for writing or for
// reading, data put and taken by format.
//
// A type id is (18 << 16) | the Windows format number. Registered names get
// numbers of their own, the same for the same name in every run, so that two
// copies of the program share them. Between an open for writing and its close
// the data put are gathered, in the order put, and published at the close; an
// open for reading takes a snapshot of the system clipboard.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// What the program registers: the kind of data (0x12 a toolkit memory block,
// 0x0A bytes of a given length), a four-character code that is kept but not
// used, and the format's name.
struct UClipFormatRec {
    uint32_t kind;
    char code[4];
    const char* name;
};

namespace uclip {
constexpr UId kTypeBase = UId(18) << 16;
constexpr UId kText = kTypeBase | 1, kBitmap = kTypeBase | 2, kMetafile = kTypeBase | 3, kOemText = kTypeBase | 7,
              kDib = kTypeBase | 8, kPalette = kTypeBase | 9, kDisplayText = kTypeBase | 0x81,
              kDisplayMetafile = kTypeBase | 0x83;
constexpr uint32_t kKindMemory = 0x12, kKindBytes = 0x0A;
// Outside data of a registered format larger than this is refused (13316).
constexpr uint32_t kMaxIncoming = 64u << 20;
}  // namespace uclip

// Mode 0: for writing, which empties the clipboard; 1: for reading. 13317
// when it is open already.
bool UCLIPOPEN(Client& c, int32_t mode);
// Publishes what was put (writing: nothing put empties the clipboard).
void UCLIPCLOSE(Client& c);
// The type id of the format; 0 with 13314 for a record without a name.
UId UCLIPREGISTER(Client& c, const UClipFormatRec* format);
// Whether the system clipboard offers the format now; needs no open
// clipboard.
bool UCLIPISAVAILABLE(Client& c, UId type);
// Puts data under the format (13313 unless open for writing). Metafile
// picture: data points at a script id (length 4), which is released; bitmap:
// at an image id, which is released; a memory-block format: at a memory id,
// whose bytes are copied and whose block is freed; text and byte formats: the
// bytes themselves, length of them.
bool UCLIPSETDATA(Client& c, UId type, const void* data, uint32_t length, uint32_t flags);
// With a null buffer the size of the data (0, no status, when not offered).
// Otherwise (13313 unless open for reading, 13315 when not offered): byte
// formats copy at most size bytes and answer the count; metafile picture,
// bitmap and DIB write a new script or image id into the buffer, a
// memory-block format a new memory id holding a copy; the caller owns it.
// Incoming text is converted to cp1252 with "\r\n" line ends and a
// terminating zero, counted in the size.
uint32_t UCLIPGETDATA(Client& c, UId type, void* buffer, uint32_t size);
