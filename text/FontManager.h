// The font manager: the one object (gFontManager) that knows the fonts
// installed on this system, in its master font table, and translates between
// font numbers and Windows face names for every document and picture. It
// resolves a document's fonts, known by Macintosh and Windows names, to
// installed ones through the font INI file ("OMFonts.INI") and by name
// matching, takes the census of the fonts a document uses and reads it back
// (FontCensus.cpp), and reports the fonts a document names that are not
// installed (MissingFonts.cpp). It also owns the Recent Fonts submenu.
//
// Font number 0 is the system font, 1 and 2 the application font; the names
// of both come from the program INI file. Without a font manager (before
// the menus are set up, or after it could not be built) the name lookups
// still answer, from the given table alone and with "Arial" for both.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Strings.h"
#include "platform/toolkit/Types.h"
#include "text/FontMapper.h"

struct UFontEnumRec;
struct VMemDesc;

// Failures of the font manager.
inline constexpr int16_t kFontListError = static_cast<int16_t>(53540);     // the master table cannot be made
inline constexpr int16_t kNoFontTableError = static_cast<int16_t>(53541);  // a table was needed and not given
inline constexpr int16_t kNoFontNameError = static_cast<int16_t>(53542);   // a font with neither name
inline constexpr int16_t kNoCensusError = static_cast<int16_t>(53543);     // neither census could be read
inline constexpr int16_t kRenumberedTargetError = 11111;                   // a substitute already renumbered
inline constexpr int16_t kFontMemoryError = -108;                          // a block could not be had

inline constexpr int32_t kFirstFontCommand = 10000;
inline constexpr int32_t kFontMenuCommand = 398;

class FontManager : public VObject {
public:
    char fSystemFontName[kFontNameSize];       // font number 0
    char fApplicationFontName[kFontNameSize];  // numbers 1 and 2, and the last resort
    FontMapper* fMasterList = nullptr;         // the installed fonts, sort flags 9
    UId fRecentFontsMenu = 0;
    int32_t fFirstFontCommand = 0;
    int32_t fMissingStep = 0;                  // cleared when the missing-fonts step starts
    uint32_t fReserved = 0;

    FontManager();
    // The master table, the Recent Fonts submenu at the position of the
    // parent menu, and the two font names from the program INI file.
    void IFontManager(UId parentMenu, int32_t position);
    void Free() override;

    // Makes the empty master table; false, with nothing left, when it cannot.
    bool InitFontList();
    void DestroyFontList();
    // Makes the Recent Fonts submenu, fills the master table with the
    // installed fonts and puts the submenu in the parent menu. A failure is
    // not passed on: it leaves the program without a font manager.
    void BuildFontMenu(UId parentMenu, int32_t position);

    // The names of font numbers 0 and 1 (the manager's, else "Arial").
    static const char* SystemFontName();
    static const char* ApplicationFontName();

    // Writes the Windows face name of a font number into name (nothing when
    // name is null) and answers whether the number was found. 0 is the
    // system font, 1, 2 and any negative number the application font. A
    // higher number is looked up in the table (a font shown through a
    // substitute gives the substitute's name; a chain of substitutes that
    // comes back on itself ends at the entry where it would), then in the
    // master table, whose entry is then copied into the table; a number
    // neither holds gives the application font's name and false.
    static bool FMGetFontName(FontMapper* table, int32_t fontNumber, VStr255* name);
    // The number of a Windows face name: the table's name owner, else the
    // master table's font (copied into the table when one is given), else 1
    // for the application font's name, 0 for the system font's, -1.
    static int32_t FMGetFontNumber(FontMapper* table, const char* winName);

    // Adds a font read from a document or picture to its table and answers
    // its number there: a font installed under its Windows name, or under
    // its Macintosh name as a Windows name, is shown by that font; any other
    // is missing and shown by a substitute found in the font INI file, by
    // partial name matching, or the application font. The same font read
    // again gives the same entry. Empty names count as absent; 53541 without
    // a table, 53542 without a name.
    int32_t AddBOTHFontToList(FontMapper* table, int32_t number, const char* macName, const char* winName);
    int32_t AddFontToList(FontMapper* table, int32_t number, const char* winName);
    // Enters an installed font in the master table under the Macintosh name
    // and number the font INI file gives it; answers its number.
    static int32_t AddFontToMasterList(FontManager* manager, const char* winName);

    // A toolkit font of that kind for the graf: the font number's face at the
    // size in points, bold 700, italic, underline and outline from the face
    // bits. The caller releases it.
    static UId FMFontConvert(FontMapper* table, int32_t fontNumber, int16_t size, int16_t face, int32_t kind,
                             UId graf);

    // Translates in place every byte of 0x80 and above: direction 1 from the
    // Macintosh character set to the Windows one, 0 back. Nothing for a null
    // text or a length of 0 or less.
    static void TranslateText(uint8_t* text, int32_t length, int direction);

    // ---- the census of a document (FontCensus.cpp) ----
    // Clears the used mark in the table and in the master table.
    void VZInitialize(FontMapper* table);
    // Marks a font used: the table's entry of that number, else the master
    // table's; numbers below 3 and numbers neither holds are ignored.
    void VZAddToCensus(FontMapper* table, int32_t fontNumber);
    // New blocks listing the used fonts: the Macintosh census (tag "VZen",
    // big-endian, Macintosh names) and the Windows census (tag "VZen" until
    // the writer marks it, little-endian, the Windows name or a missing
    // font's substitute's). The caller frees them.
    VMemDesc* VZGetMACCensusHandle(FontMapper* table);
    VMemDesc* VZGetMSWCensusHandle(FontMapper* table);
    // Rebuilds a document's table from its censuses (either may be null; the
    // Windows one tagged "VZMW") and answers it: every font matched with an
    // installed one, and a substitution table for the stored numbers that
    // changed. Never fails: damaged or missing censuses leave the table as it
    // was, a failure while the fonts are taken leaves none of them.
    FontMapper* VZInspectSystem(VMemDesc* macCensus, VMemDesc* winCensus, FontMapper* table);
    // The number a stored run must take now: with a substitution table a
    // number above 2 its substitute, 0 stays 0, others become 1; without one
    // the number itself. 53541 without a table.
    int32_t VZFindSubstitute(FontMapper* table, int32_t fontNumber);
    // Deletes the substitution table; 53541 without a table.
    void VZTerminateSubstitution(FontMapper* table);

    // ---- fonts missing on this system (MissingFonts.cpp) ----
    // Shows the fonts of the table that are not installed with their
    // substitutes, lets the user pick others and applies them; remembers the
    // mappings in the font INI file when asked. True when the document's
    // stored numbers must be renumbered. Leaving the window without OK fails
    // quietly (error 1, message 1).
    bool VZShowMissingFonts(FontMapper* table);

private:
    // FMGetFontName into a table-sized buffer.
    static bool FaceName(FontMapper* table, int32_t fontNumber, char* name, int depth);
};

extern FontManager* gFontManager;

// Creates and initialises the font manager once; a second call does nothing.
void FMInitFontManager(UId parentMenu, int32_t position);
// Frees the master table and the manager and clears gFontManager.
void FMDestroyFontManager();
// The font enumeration's callback: keeps the kinds of font the program shows
// (no type bit outside 0xE06) in the master table of the manager in data.
int32_t FM_FONTCALLBACK(const UFontEnumRec* font, intptr_t data);
