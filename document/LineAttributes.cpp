#include "document/LineAttributes.h"

int16_t GetThickness(uint8_t attr) { return attr & kLineThicknessMask; }

uint8_t SetHairline(uint8_t attr) { return attr | kLineHairline; }
uint8_t ClearHair(uint8_t attr) { return attr & static_cast<uint8_t>(~kLineHairline); }

uint8_t SetThickness(uint8_t attr, int16_t thickness) {
    return static_cast<uint8_t>((attr & ~kLineThicknessMask) | (thickness & kLineThicknessMask));
}

bool IsDashed(uint8_t attr) { return (attr & kLineDashed) != 0; }
uint8_t SetDashed(uint8_t attr) { return attr | kLineDashed; }
uint8_t ClearDashed(uint8_t attr) { return attr & static_cast<uint8_t>(~kLineDashed); }

bool IsCurved(uint8_t attr) { return (attr & kLineCurved) != 0; }
uint8_t SetCurved(uint8_t attr) { return attr | kLineCurved; }
uint8_t ClearCurved(uint8_t attr) { return attr & static_cast<uint8_t>(~kLineCurved); }

int16_t GetLineThickness(uint8_t attr) { return (attr & kLineHairline) ? 64 : (attr & kLineThicknessMask); }
