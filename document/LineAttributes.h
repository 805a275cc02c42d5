// The line-attribute byte of objects, connections and the defaults: thickness
// in points in bits 0-3, then the curved, dashed and hairline bits. Each
// operation answers the new byte or the test result.
#pragma once

#include <cstdint>

inline constexpr uint8_t kLineThicknessMask = 0x0F;
inline constexpr uint8_t kLineCurved = 0x10;
inline constexpr uint8_t kLineDashed = 0x20;
inline constexpr uint8_t kLineHairline = 0x40;

// The thickness in pixels: the low four bits.
int16_t GetThickness(uint8_t attr);
uint8_t SetHairline(uint8_t attr);
uint8_t ClearHair(uint8_t attr);
// Keeps bits 4-7; thicknesses above 15 keep only their low four bits, so they
// never reach the flag bits.
uint8_t SetThickness(uint8_t attr, int16_t thickness);
bool IsDashed(uint8_t attr);
uint8_t SetDashed(uint8_t attr);
uint8_t ClearDashed(uint8_t attr);
bool IsCurved(uint8_t attr);
uint8_t SetCurved(uint8_t attr);
uint8_t ClearCurved(uint8_t attr);
// The thickness the menus show: 64 for a hairline, else the low four bits.
int16_t GetLineThickness(uint8_t attr);
