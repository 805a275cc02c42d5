// Windows picture envelopes: the picture-like blocks in which picture symbols
// keep pictures the program makes itself, a bitmap ("BMP "), a metafile
// ("META") or a device-independent bitmap ("DIB "), and their drawing.
//
// Every field is in machine (little-endian) order; the block is stored in the
// document unchanged. The common head of 22 bytes: head length 14, the frame
// (top, left, bottom, right), the bytes 0x11 0x01 0xFF 0x00, the word 1, the
// four-character tag and a reserved word. The toolkit information block
// that follows in "BMP " (22 bytes) and "META" (its first 12) is laid out as
// depth (16-bit), the kind flags' high word, the rectangle (left, top, right,
// bottom), then the resolutions (16.16) and a reserved word.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct VMemDesc;

constexpr uint32_t kEnvelopeHeadBytes = 22;

// Writes the head length and the version bytes; the frame is the caller's.
void FillInMacPictHeader(uint8_t* head);
// A new "BMP " envelope of the image (released); frame becomes its rectangle.
VMemDesc* BuildBitmapPICTHandle(UId image, QDRect* frame);
// A new "META" envelope of the script (released), its frame worked out on the
// port's graf in device-independent units.
VMemDesc* BuildScriptPICTHandle(UId port, UId script, QDRect* frame);
// Draws an envelope into the destination on the port's graf: 1 when it drew,
// 0 for no block, another tag, or stored sizes the block cannot hold. The
// picture kind is not consulted.
int16_t DrawPICTHandle(UId port, const QDRect& destination, int16_t kind, VMemDesc* block);
