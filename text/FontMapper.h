// Font tables. Text runs name their font by a 16-bit number; Windows knows
// fonts by name. A font table holds, for one scope (the installed system, one
// document, one picture being read), the fonts it knows: each with its
// number, its Macintosh name and its Windows name, and the marks that reading
// and writing documents use.
//
// Numbers 0, 1 and 2 are reserved (0 the system font, 1 and 2 the
// application font); a table's own fonts have numbers from 3 up, and never
// above 32767, since a style run keeps its font number in 16 bits.
//
// Entry addresses (GetFontDef) are valid until the next insertion into the
// table: code that may add fonts fetches entries again by number afterwards.
#pragma once

#include <cstdint>

#include "framework/SortedListArray.h"

class FontNumMapper;

inline constexpr int32_t kFontNameSize = 33;  // 32 characters and the zero
inline constexpr int32_t kFirstRealFont = 3;
inline constexpr int32_t kLastFontNumber = 32767;

// Flags of FontDef.
namespace fontflag {
enum : uint32_t {
    HasMacName = 0x1,
    HasWinName = 0x2,
    Missing = 0x4,      // not installed on this system
    Used = 0x8,         // in the census being taken
    FromCensus = 0x20,  // added from a document's census
    Renumbered = 0x40,  // the document's stored number differs from the table's
    NameOwner = 0x80,   // the entry that answers its Windows name with its number
};
}

// Sort flags of a table (every table is made with 9: by number).
namespace fontsort {
enum : int16_t { ByNumber = 0x1, ByMacName = 0x2, ByWinName = 0x4, Descending = 0x10 };
}

// Search flags of FindFontStruct.
namespace fontfind {
enum : uint32_t { Number = 0x1, MacExact = 0x2, WinExact = 0x4, MacBest = 0x8, WinBest = 0x10 };
}

// One entry of a table; kept in memory only.
struct FontDef {
    uint8_t inUse;         // 1 once stored in a table
    uint8_t namesDiffer;   // both names present and different, case ignored
    int32_t fontNumber;    // the number this table knows the font by
    int32_t substitute;    // the number of the installed font that shows a missing one; 0 none
    char macName[kFontNameSize];
    char winName[kFontNameSize];
    uint32_t flags;        // fontflag
    int32_t storedNumber;  // the number the document's census gave the font
    int32_t listLine;      // 1 + the font's line in the missing-fonts list; 0 none
};

// A search request: the wanted number and names, what to match, where to
// start, and the results.
struct FindFontStruct {
    FontDef font{};
    uint32_t searchFlags = 0;
    int32_t macLength = 0, winLength = 0;
    int16_t startIndex = -1;  // the first index to consider; not an index: from the first
    int16_t exactIndex = -1;
    int16_t bestIndex = -1;
    int32_t bestScore = 0;
};

class FontMapper : public VSortedListArray {
public:
    int16_t fSortFlags = 0;
    FontNumMapper* fNumMapper = nullptr;  // the substitution table, owned; null until needed
    int32_t fReserved1 = 0, fReserved2 = 0;

    // An empty table kept in the order of the flags, with three first slots.
    void IFontMapper(int16_t sortFlags);
    void Free() override;

    int16_t GetSortFlags() const { return fSortFlags; }

    FontDef* GetFontDef(int16_t index);
    int32_t GetFontNumByIndex(int16_t index);
    int16_t GetIndexByFontNum(int32_t number);

    // Stores a copy of the entry under a free number (its own when free) and
    // answers its index. An entry with neither name fails with 53537; any
    // failure takes the half-inserted item out again.
    int16_t AddFontByDef(const FontDef* entry);
    int16_t AddBOTHFont(int32_t number, const char* macName, const char* winName);
    int16_t AddMACFont(int32_t number, const char* name);
    int16_t AddMSWFont(int32_t number, const char* name);
    int16_t AddFont(int32_t number, const char* name);
    void DeleteFont(int16_t index);

    // Copies the names the entry of that number has into the outputs given
    // (each of kFontNameSize bytes; emptied first); false for a number the
    // table does not hold.
    bool GetBOTHFontName(int32_t number, char* macName, char* winName);
    bool GetMACFontName(int32_t number, char* name);
    bool GetMSWFontName(int32_t number, char* name);
    bool GetFontName(int32_t number, char* name);

    // The entry whose given names are equal, case ignored, from index start
    // on; or the best partial match. -1 when none.
    int16_t FindBOTHFontMatch(const char* macName, const char* winName, int16_t start);
    int16_t FindBestBOTHFontMatch(const char* macName, const char* winName, int16_t start);
    int16_t FindMACFontMatch(const char* name, int16_t start);
    int16_t FindMSWFontMatch(const char* name, int16_t start);
    int16_t FindBestMACFontMatch(const char* name, int16_t start);
    int16_t FindBestMSWFontMatch(const char* name, int16_t start);
    int16_t FindFontMatch(const char* name, int16_t start);
    int16_t FindBestFontMatch(const char* name, int16_t start);

    using FontProc = bool (*)(FontDef* entry, intptr_t data);
    // Calls proc for every entry whose flags hold all of mask, until it
    // answers false.
    bool ForEachMarkedFont(FontProc proc, uint32_t mask, intptr_t data);
    bool ForEachValidMACFont(FontProc proc, intptr_t data);
    bool ForEachValidMSWFont(FontProc proc, intptr_t data);
    bool ForEachValidBOTHFont(FontProc proc, intptr_t data);

    using FontInfoProc = bool (*)(FontMapper* table, int16_t index, FontDef* entry, intptr_t data);
    // Calls proc for every entry from the first until it answers true, and
    // answers that index (0 when none did); the lock state is put back.
    int16_t ForEachElementInfoFind(FontInfoProc proc, intptr_t data);

    // Fills in the request's results; answers the exact match, else the best
    // one, else -1.
    int16_t FindFontByStruct(FindFontStruct* request, int16_t start);
    // A number no entry has: the wanted one when free, else the first free
    // one after the run of numbers it starts. Numbers below 3 ask for 3.
    int32_t FindFreeFontNumber(int32_t wanted);

private:
    int16_t FindByNames(const char* macName, const char* winName, int16_t start, uint32_t flags);
    bool IsNumberTaken(int32_t number);
};

// Looks for the zero-terminated needle in the first length bytes of text:
// one walk, a character that breaks a match restarts it without being looked
// at again. Answers the match's start in the low and its end (one past its
// last character) in the high 16 bits; 0 when there is none.
uint32_t FindTextInPString(const char* needle, const char* text, int32_t length, bool exactCase);
// A to Z and a to z swapped; every other byte as it is.
char OppositeCase(char c);
// True when the four bytes equal the tag as stored or reversed.
bool FM_CheckOSType(const void* bytes, const char* tag);
// Copies at most 32 characters of a name into a table name buffer.
void CopyFontName(char* to, const char* from);
// Names compared without regard to case; null counts as empty.
bool SameFontName(const char* a, const char* b);
