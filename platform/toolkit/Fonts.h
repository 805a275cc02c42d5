// Fonts: font ids made from a face, size and style for a graf, their metrics,
// and the list of installed families. "Arial", "Times New Roman" and
// "Courier New" are answered by their metric-compatible Liberation faces.
// Text is measured with integer advances, one per cp1252 byte, kerning off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

struct UFontDesc {
    char face[33];    // at most 32 bytes
    int32_t size;     // bit 0x10000000: points in the low bits; else hundredths of a point
    int32_t weight;   // 400 normal, 700 bold, 0 = 400
    uint32_t style;   // 2 italic, 4 underline, 8 outline (drawn plain), 0x200 strikeout
};

// Field-mask bits of UFONTCREATE.
namespace ufontfield {
enum : uint32_t { Face = 0x2, Size = 0x100, Weight = 0x10000, Style = 0x80000 };
}
constexpr int32_t kUFontSizeInPoints = 0x10000000;

namespace ufontstyle {
enum : uint32_t { Italic = 0x2, Underline = 0x4, Outline = 0x8, Strikeout = 0x200 };
}

struct UFontPhys {
    int16_t height, ascent, descent, internalLeading, externalLeading;
};

// Mask bits of UFONTGETPHYSATTRS.
namespace ufontphys {
enum : uint32_t { Height = 0x400, Ascent = 0x800, Descent = 0x1000, InternalLeading = 0x2000, ExternalLeading = 0x4000 };
}

struct UFontEnumRec {
    char face[33];
    uint16_t type;    // 4 scalable, 1 bitmap only
};
// Answers 0 to stop the enumeration.
using UFontEnumProc = int32_t (*)(const UFontEnumRec* rec, intptr_t data);

// A font for the graf (kind 4); fields outside the mask take the defaults
// (face "Arial", 12 points, 400, no style). Ids are reference-counted. 9217
// when it cannot be made, 8193 for a bad graf.
UId UFONTCREATE(Client& c, int32_t kind, UId graf, const UFontDesc* desc, uint32_t fieldMask);
// Count - 1; freed at 0. Releasing font 0 is harmless. 9218 for a bad id.
void UFONTRELEASE(Client& c, UId font);
// An independent copy, so two owners never share one id.
UId UFONTDUPLICATE(Client& c, UId font);
// Face, size (points, with kUFontSizeInPoints), weight and style as created.
bool UFONTGETLOGATTRS(Client& c, UId font, UFontDesc* desc);
// Metrics in the graf's logical units.
bool UFONTGETPHYSATTRS(Client& c, UId font, UId graf, UFontPhys* phys, uint32_t mask);
// Calls proc once per installed family, sorted without regard to case, until
// it answers 0.
bool UFONTENUM(Client& c, UId graf, UFontEnumProc proc, intptr_t data);
// The Windows stand-in's font object of a font, and the reverse (the HFONT
// stays the caller's).
HFONT UFONTGETNATIVE(Client& c, UId font);
UId UFONTCONVERTNATIVE(Client& c, HFONT font);

namespace toolkit {
// The font ids alive now, and how many releases named an id that was no
// longer alive (a font released once too often): what a caller that keeps
// fonts across calls is checked by.
size_t liveFontCount();
size_t staleFontReleases();
}  // namespace toolkit
