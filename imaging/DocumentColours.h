// The eight colours a document knows, numbered 1 to 8 (Black, White, Red,
// Green, Blue, Cyan, Magenta, Yellow), and the conversions between colour
// number, 16-bit-per-component colour and the toolkit's colour. Matching is
// exact: there is no nearest-colour search, and a colour that is none of the
// eight converts by its high bytes.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

using tagUGrafColor = UGrafColor;

struct tyVLTColor {
    QDRGBColor rgb;
    tagUGrafColor ucs;  // the high byte of each component, fourth byte 0
};

inline constexpr int32_t kVLTColorCount = 8;
inline constexpr int32_t kVLTBlack = 1, kVLTWhite = 2, kVLTRed = 3, kVLTGreen = 4, kVLTBlue = 5,
                         kVLTCyan = 6, kVLTMagenta = 7, kVLTYellow = 8;

// Colour n is gVLTColors[n - 1]. Filled once at start-up, read-only after.
extern tyVLTColor gVLTColors[kVLTColorCount];

void InitVLTColors();

bool CU_IsValidVLTColor(int32_t n);

// The colour of number n, chosen by n's low byte as a signed byte; a byte
// outside 1..8 chooses Black.
tagUGrafColor MapVLTToUCSColor(int32_t n);
void MapVLTToRGBColor(QDRGBColor& rgb, int32_t n);

// The first colour number equal in every byte (component); 0 when none.
int32_t MapUCSToVLTColor(tagUGrafColor c);
int32_t MapRGBToVLTColor(const QDRGBColor& rgb);

// The toolkit colour of an RGB colour (out may be null): the table's when it
// is one of the eight, answering its number; else the three high bytes,
// answering 0.
int32_t MapRGBToUCSColor(const QDRGBColor& rgb, tagUGrafColor* out);
// The reverse: the table's colour, or each byte shifted into the high byte.
int32_t MapUCSToRGBColor(tagUGrafColor c, QDRGBColor* out);
