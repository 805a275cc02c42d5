// The font INI file, "OMFonts.INI" in the Windows directory: how fonts of
// documents, mostly Macintosh ones, map to installed Windows fonts, and which
// Macintosh font number a font has. Keys and values are font names of up to
// 32 characters, the numbers integers. No defaults are shipped: the file
// grows from the mappings users confirm.
//
//   MacFontNumbers         Macintosh (or Windows) name = Macintosh font number
//   MacToWindowsNames      Macintosh name = the Windows font that shows it
//   WindowsToMacNames      Windows name = the Macintosh name it stands for
//   WindowsToWindowsNames  a document's Windows name = the installed font that shows it
//
// Nothing here raises a failure: a file or key that cannot be read reads as
// missing, and a failed write is left at that.
#pragma once

#include <cstdint>

#include "framework/SortedListArray.h"

inline constexpr const char* kFontINIFile = "OMFonts.INI";
inline constexpr const char* kMacFontNumbers = "MacFontNumbers";
inline constexpr const char* kMacToWindowsNames = "MacToWindowsNames";
inline constexpr const char* kWindowsToMacNames = "WindowsToMacNames";
inline constexpr const char* kWindowsToWindowsNames = "WindowsToWindowsNames";

// The sections as bits of a key table entry.
namespace fontini {
enum : uint32_t { MacFontNumbers = 1, MacToWindowsNames = 2, WindowsToMacNames = 4, WindowsToWindowsNames = 8 };
}

// The value of the key as a font name (kFontNameSize bytes); false, with the
// name empty, when the key is missing or its value is empty or longer than a
// font name can be.
bool FontINIGetName(const char* section, const char* key, char* name);
// The integer of the key in "MacFontNumbers"; false when it has none.
bool FontINIGetNumber(const char* key, int32_t* number);
void FontINISetString(const char* section, const char* key, const char* value);
void FontINIDeleteKey(const char* section, const char* key);

// One key of the file, with the sections it occurs in.
struct INIKeyDesc {
    int16_t inUse;
    uint32_t sections;  // fontini bits
    char name[33];
};

// Every key of the four sections, ordered by name without regard to case.
class INIKeyTable : public VSortedListArray {
public:
    void IINIKeyTable();
    // The sections the key occurs in, 0 when it occurs in none.
    uint32_t SectionsOf(const char* key);
    // Records that the key occurs in the section.
    void AddKey(const char* key, uint32_t section);
};

int8_t SortINIKeyNamesFunc(void* item, intptr_t key);

// A new key table of all keys of the four sections; the caller frees it. A
// failure frees what was built and passes on.
INIKeyTable* FM_BuildINIMapsTable();

// Records the mappings of a font: first -> second in "WindowsToWindowsNames"
// when windowsToWindows, else first -> second in "MacToWindowsNames" and
// second -> first in "WindowsToMacNames"; then first = number in
// "MacFontNumbers" when the number is above 3. With remember set every
// mapping is written; otherwise only those the file does not have yet.
// Nothing without a key table.
void AddMappingsToIni(INIKeyTable* keys, int32_t number, const char* first, const char* second, bool remember,
                      bool windowsToWindows);
// key = value in the section of the bit (2, 4 or 8), under the same rule.
void AddMapTypeToIni(INIKeyTable* keys, const char* key, const char* value, uint32_t section, bool remember);
