// A device-independent bitmap held in two memory blocks (the header with its
// colour table, and the rows), made from a pasted DIB or bitmap, and turned
// into a Macintosh picture (version 2, one packed indexed pixel map) that the
// picture reader draws.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "imaging/QDTypes.h"
#include "platform/windows/Windows.h"

struct VMemDesc;

class CDIB : public VObject {
public:
    VMemDesc* fHeader = nullptr;   // BITMAPINFOHEADER and RGBQUAD colour table, locked
    uint8_t* fHeaderPtr = nullptr;
    VMemDesc* fBits = nullptr;     // the rows as stored, locked
    uint8_t* fBitsPtr = nullptr;
    int16_t fSourceX = 0, fSourceY = 0;

    CDIB() = default;
    void Free() override;

    const BITMAPINFO* GetBitmapInfoPtr() const { return reinterpret_cast<const BITMAPINFO*>(fHeaderPtr); }
    const uint8_t* GetBitPtr() const { return fBitsPtr; }
    const RGBQUAD* GetColorTablePtr() const { return reinterpret_cast<const RGBQUAD*>(fHeaderPtr + 40); }
    int16_t GetWidth() const;
    int16_t GetHeight() const;

    // Copies a packed DIB (header, colour table, rows) into the object: 0 for
    // a null handle, or for a block that is not a DIB this program can read
    // (header of 12 or 40 bytes, no compression, 1, 4, 8, 16, 24 or 32 bits)
    // or holds fewer rows than its header says; else 1. A 12-byte header is
    // kept as the 40-byte form with a 4-byte colour table.
    int16_t CreateFromDIBHandle(HGLOBAL dib);
    // The same for a bitmap and its palette (0 for none: the default one).
    int16_t CreateFromDDBHandle(HBITMAP bitmap, HPALETTE palette);
    // The colour entries of a header (fails for a null one).
    int32_t GetNumClrEntries(const void* header) const;
    // A new block holding the picture of the bitmap; frame becomes (0, 0,
    // height, width). Rows of 16, 24 and 32 bits are given as 8-bit indices
    // into a 6 x 6 x 6 colour cube, so that every DIB gives a picture the
    // reader draws.
    VMemDesc* GetPixMap(QDRect* frame);
};

// The colour entries of a header: its colours-used field when not 0 (not in
// a 12-byte header), else 2, 16 or 256 for 1, 4 or 8 bits, 0 for deeper ones.
int32_t DibNumColors(const void* header);
// The colour table's bytes: entries x 3 for a 12-byte header, x 4 otherwise.
int32_t PaletteSize(const void* header);
// A new packed DIB (global block) of the bitmap, 0 on failure. A bit count of
// 0 takes the bitmap's own.
HGLOBAL DibFromBitmap(HBITMAP bitmap, DWORD compression, WORD bitCount, HPALETTE palette);
