// Text colours, styles, sizes, justification and background as the text
// style runs, the text defaults and the Text menu give them: conversions
// between 16-bit RGB colours, toolkit colours and document colour numbers,
// and the attribute value each Text menu command stands for.
#pragma once

#include <cstdint>

#include "imaging/DocumentColours.h"
#include "imaging/QDTypes.h"

struct OMDwgRec;

// Text menu commands.
inline constexpr int32_t kCmdFontSize9 = 408;        // .. 415: 9, 10, 12, 14, 18, 20, 24, 28 points
inline constexpr int32_t kCmdPlainText = 423;
inline constexpr int32_t kCmdBold = 424;             // .. 430: italic, underline, outline, shadow, condense, extend
inline constexpr int32_t kCmdExtend = 430;
inline constexpr int32_t kCmdJustLeft = 436;
inline constexpr int32_t kCmdJustCenter = 437;
inline constexpr int32_t kCmdJustRight = 438;
inline constexpr int32_t kCmdTextBlack = 442;        // .. 449: the colours 1 to 8
inline constexpr int32_t kCmdTextTransparent = 454;
inline constexpr int32_t kCmdTextWhite = 455;

// The colour number of an RGB colour, 0 when it is none of the eight.
int32_t CvtRGBColorToClassic(const QDRGBColor& rgb);
// rgb := colour n (Black for a number whose low byte is not 1 to 8);
// answers whether n is a colour number.
bool SetRGBColorByClassic(int32_t n, QDRGBColor& rgb);
tagUGrafColor ConvertQDRGBColorToUCS(const QDRGBColor& rgb);
QDRGBColor ConvertUCSColorToQDRGB(tagUGrafColor c);

// Each stores the value of the commands it knows and leaves the place as it
// was for any other. The colour routine stores colour cmd - 441 (Black for a
// command outside the colours) and answers its number, 0 when it is none;
// the others answer true.
int32_t SetColorByCmdNumber(QDRGBColor& rgb, int32_t cmd);
bool SetFontStyleByCmdNumber(uint8_t& style, int32_t cmd);
bool SetFontSizeByCmdNumber(int16_t& size, int32_t cmd);
bool SetJustByCmdNumber(int16_t& justification, int32_t cmd);
bool SetBackgroundByCmdNumber(uint8_t& transparent, int32_t cmd);

// For the style commands bold to extend: whether every selected item of the
// drawing agrees on that style and has it set. False for every other
// command, and for no drawing.
bool AttribOnAllObjs(const OMDwgRec* drawing, int32_t cmd);
