// The Recent Fonts submenu's list: the fonts chosen last, most recent first
// by position, kept in the alphabetical order of the submenu's items, and
// kept across runs in section "RecentFonts" of the program INI file (key:
// the position, value: the face name).
#pragma once

#include <cstdint>

#include "text/CurrentFontInfo.h"

struct tyRecentFontItem {
    uint16_t inUse;
    int16_t fontNumber;
    char name[kFontInfoNameSize];
    int16_t position;  // 1 the most recently chosen, rising with age
};

inline constexpr int32_t kRecentFontCommand = 407;
inline constexpr const char* kRecentFontsSection = "RecentFonts";

// The list's capacity (INI key "RecentFonts" of "VLTDefaults", default 10);
// 0 until read.
extern int16_t gRecentFontCount;

// Reads the capacity when not yet known.
void ReadRecentFontCount();
// Reads the capacity when not yet known and makes the empty list.
void InitRecentFontList();
// Makes the font the most recent one: a listed font moves to position 1
// (the submenu unchanged); a new one is listed and put in the submenu in
// its alphabetical place, the oldest leaving both when the list is full.
void AddRecentFont(int32_t fontNumber);
// Writes the list into the INI file, deletes the keys past it, and frees it.
void SaveRecentFonts();
// Lists the fonts the INI file keeps, oldest first; one no longer installed
// is dropped from the file.
void RestoreRecentFonts();
// Frees the list (null after).
void FreeRecentFontList();
