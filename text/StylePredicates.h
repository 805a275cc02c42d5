// Face style bits of a style run or a text default, as the Text menu names
// them: bold 1, italic 2, underline 4, outline 8, shadow 0x10, condense 0x20,
// extend 0x40. Each predicate answers the masked bit, nonzero meaning set.
#pragma once

#include <cstdint>

inline constexpr uint16_t kFaceBold = 0x01, kFaceItalic = 0x02, kFaceUnderline = 0x04, kFaceOutline = 0x08,
                          kFaceShadow = 0x10, kFaceCondense = 0x20, kFaceExtend = 0x40;
inline constexpr uint16_t kFaceAllStyles = 0x7F;

uint16_t IsBoldText(uint16_t style);
uint16_t IsItalicText(uint16_t style);
uint16_t IsUnderlineText(uint16_t style);
uint16_t IsOutlineText(uint16_t style);
uint16_t IsShadowText(uint16_t style);
uint16_t IsCondenseText(uint16_t style);
uint16_t IsExtendText(uint16_t style);
// 1 when none of the seven bits is set, else 0.
uint16_t IsPlainText(uint16_t style);
