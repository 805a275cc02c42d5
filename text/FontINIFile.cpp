/*
 * Reads and writes the font mappings of the INI file and keeps an index in memory of which
 * sections hold which keys. FM_BuildINIMapsTable lists the keys section by section into an
 * INIKeyTable, where a name found in several sections is one entry with several bits.
 * AddMappingsToIni and AddMapTypeToIni ask that table before writing, unless told to write
 * regardless. The single reads and writes use a local Client, so their toolkit errors do not reach
 * the caller.
 */
#include "text/FontINIFile.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Profiles.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"

namespace {

// Room for the key names of one section with their zeros, about 300 names of 32 characters; the
// buffer is reused from section to section.
constexpr uint32_t kKeyListBytes = 10000;
// Values are read whole, so that one too long for a font name is told
// apart from a name that merely starts the same.
constexpr int32_t kValueBytes = 256;

// Both SectionName and the loop of FM_BuildINIMapsTable run over this table, so a new section
// needs a row here to be indexed and written.
constexpr struct {
    const char* name;
    uint32_t bit;
} kSections[] = {
    {kMacFontNumbers, fontini::MacFontNumbers},
    {kMacToWindowsNames, fontini::MacToWindowsNames},
    {kWindowsToMacNames, fontini::WindowsToMacNames},
    {kWindowsToWindowsNames, fontini::WindowsToWindowsNames},
};

// The match is on the whole value: two bits combined, such as 3, give null.
const char* SectionName(uint32_t bit) {
    for (const auto& s : kSections)
        if (s.bit == bit) return s.name;
    return nullptr;
}

bool Usable(const char* name) { return name && *name && std::strlen(name) < kFontNameSize; }

}  // namespace

bool FontINIGetName(const char* section, const char* key, char* name) {
    if (name) name[0] = '\0';
    if (!name || !Usable(key)) return false;
    char value[kValueBytes] = "";
    Client c;
    const int32_t length = UPREFGETSTRING(c, kFontINIFile, section, key, value, kValueBytes);
    if (c.code != 0 || length <= 0 || length >= kFontNameSize) return false;
    CopyFontName(name, value);
    return true;
}

bool FontINIGetNumber(const char* key, int32_t* number) {
    if (!Usable(key) || !number) return false;
    Client c;
    int32_t value = 0;
    // The caller's number is written only after a successful read, so a default put there
    // beforehand survives a miss.
    if (!UPREFGETINT(c, kFontINIFile, kMacFontNumbers, key, &value)) return false;
    *number = value;
    return true;
}

void FontINISetString(const char* section, const char* key, const char* value) {
    if (!Usable(key) || !value) return;
    Client c;
    UPREFSETSTRING(c, kFontINIFile, section, key, value);
}

void FontINIDeleteKey(const char* section, const char* key) {
    if (!Usable(key)) return;
    Client c;
    // A null value in place of a string is what removes the key.
    UPREFSETSTRING(c, kFontINIFile, section, key, nullptr);
}

// ---- the key table ----

int8_t SortINIKeyNamesFunc(void* item, intptr_t key) {
    const int r = UDSTRICMP(gClient, static_cast<INIKeyDesc*>(item)->name, reinterpret_cast<const char*>(key));
    // Reduced to -1, 0 or 1 before the cast, since a plain cast to 8 bits could change the
    // meaning: 256 would become 0, equal.
    return static_cast<int8_t>(r < 0 ? -1 : r > 0 ? 1 : 0);
}

void INIKeyTable::IINIKeyTable() { ISortedListArray(&SortINIKeyNamesFunc, sizeof(INIKeyDesc), 3); }

uint32_t INIKeyTable::SectionsOf(const char* key) {
    if (!Usable(key)) return 0;
    const int16_t index = FindSortedItem(reinterpret_cast<intptr_t>(key));
    if (index < GetLowBound()) return 0;
    return static_cast<INIKeyDesc*>(GetItemPtr(index))->sections;
}

void INIKeyTable::AddKey(const char* key, uint32_t section) {
    if (!Usable(key)) return;
    int16_t index = FindSortedItem(reinterpret_cast<intptr_t>(key));
    if (index < GetLowBound()) {
        // The name stored below must be the one used as the key here, or later searches by halving
        // would miss the entry.
        index = SortedInsertItem(reinterpret_cast<intptr_t>(key));
        auto* entry = static_cast<INIKeyDesc*>(GetItemPtr(index));
        entry->inUse = 1;
        CopyFontName(entry->name, key);
    }
    // The bits add up: a key in MacFontNumbers (1) and MacToWindowsNames (2) ends with 3.
    static_cast<INIKeyDesc*>(GetItemPtr(index))->sections |= section;
}

INIKeyTable* FM_BuildINIMapsTable() {
    auto* table = new INIKeyTable;
    VMemDesc* block = nullptr;
    ProtectAndPass(
        [&] {
            table->IINIKeyTable();
            block = VMemAllocHandle(kKeyListBytes);
            if (!block) Failure(kFontMemoryError, 0);
            auto* keys = static_cast<char*>(VMemLock(block));
            if (!keys) Failure(kFontMemoryError, 0);
            for (const auto& section : kSections) {
                // Emptied before the read, so that names left from the previous section are not
                // taken for this one.
                keys[0] = '\0';
                Client c;
                const int32_t used = UPREFGETKEYS(c, kFontINIFile, section.name, keys, kKeyListBytes);
                // A list cut short keeps its whole names; a missing section
                // or file reads as no keys.
                for (int32_t at = 0; at < used && at < static_cast<int32_t>(kKeyListBytes) && keys[at];) {
                    // The names lie one after another, ended by an empty one: in "Arial", "Times"
                    // the offset goes 0, 6, 12 and stops at the zero there.
                    const size_t length = strnlen(keys + at, kKeyListBytes - at);
                    // No zero before the end of the buffer means the name was cut, so it is
                    // dropped.
                    if (at + static_cast<int32_t>(length) >= static_cast<int32_t>(kKeyListBytes)) break;
                    table->AddKey(keys + at, section.bit);
                    at += static_cast<int32_t>(length) + 1;
                }
            }
            VMemUnlock(block);
            VMemFreeHandle(block);
            block = nullptr;
        },
        [&] {
            if (block) VMemFreeHandle(block);
            table->Free();
        });
    return table;
}

void AddMapTypeToIni(INIKeyTable* keys, const char* key, const char* value, uint32_t section, bool remember) {
    const char* name = SectionName(section);
    if (!keys || !name || !Usable(key) || !value) return;
    // The key enters the table before the write, so a second mapping for the same key and section
    // is then skipped.
    if (!remember) {
        if (keys->SectionsOf(key) & section) return;
        keys->AddKey(key, section);
    }
    FontINISetString(name, key, value);
}

void AddMappingsToIni(INIKeyTable* keys, int32_t number, const char* first, const char* second, bool remember,
                      bool windowsToWindows) {
    if (!keys) return;
    const bool hasFirst = first && *first, hasSecond = second && *second;
    if (hasFirst && hasSecond) {
        if (windowsToWindows) {
            AddMapTypeToIni(keys, first, second, fontini::WindowsToWindowsNames, remember);
        } else {
            AddMapTypeToIni(keys, first, second, fontini::MacToWindowsNames, remember);
            AddMapTypeToIni(keys, second, first, fontini::WindowsToMacNames, remember);
        }
    }
    // The number needs only the first name, so it is recorded even when there is no second one.
    if (!hasFirst || number <= 3) return;
    if (!remember) {
        if (keys->SectionsOf(first) & fontini::MacFontNumbers) return;
        keys->AddKey(first, fontini::MacFontNumbers);
    }
    // Enough for a 32-bit number: at most ten digits, a sign and the zero.
    char text[16];
    _UDSSPRINTF(gClient, text, sizeof text, "%ld", static_cast<long>(number));
    FontINISetString(kMacFontNumbers, first, text);
}
