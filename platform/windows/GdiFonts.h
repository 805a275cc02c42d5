// Windows font objects: a LOGFONT kept under an HFONT of our own. The font
// dialog reads and writes fonts as LOGFONTs; the toolkit's fonts turn into
// them and back (UFONTGETNATIVE, UFONTCONVERTNATIVE).
#pragma once

#include <cstdint>

#include "platform/windows/Windows.h"

constexpr int LF_FACESIZE = 32;

// Heights are pixels at 96 dots per inch: negative the em height, positive
// the cell height (ascent + descent), 0 the default.
struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // zero-terminated
};

constexpr int16_t FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700;

// A font object holding a copy of the record; 0 for a null record or a face
// name without its terminating zero.
HFONT CreateFontIndirect(const LOGFONT* logFont);

namespace windows {
bool isFontObject(HGDIOBJ object);
// GetObject of a font: copies at most size bytes of its LOGFONT and answers
// how many; with no buffer, answers the size of the record. 0 for a stale
// handle or a negative size.
int getFontObject(HFONT font, int size, void* out);
// DeleteObject of a font; false for a stale handle.
bool deleteFontObject(HFONT font);
}  // namespace windows
