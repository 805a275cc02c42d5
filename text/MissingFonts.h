// The missing-fonts window: after a document was read and its font table
// rebuilt, the fonts it names that are not installed are listed with the
// installed fonts chosen to show them; the user may pick others from the
// installed fonts, and the choices go into the document's table and, when
// asked, into the font INI file. The step itself is
// FontManager::VZShowMissingFonts.
//
// The window is layout 8998. Its missing-fonts list (two columns: the
// missing font and its substitute) is made when the window is.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

inline constexpr int32_t kMissingFontsLayout = 8998;
// Items of the window, by id.
inline constexpr int32_t kMissingFontsOK = 11001;
inline constexpr int32_t kInstalledFontsList = 1650;
inline constexpr int32_t kRememberMappingsBox = 12001;
inline constexpr int32_t kExclamationIcon = 15001;
inline constexpr int32_t kMissingFontsList = 1651;  // the list made with the window
inline constexpr int32_t kExclamationBitmap = 8998;

// The window and its missing-fonts list while the step runs, 0 otherwise.
extern UId gMissingFontWindow;
extern UId gMissingFontList;

// Loads the window, centres it over the application window and keeps it in
// gMissingFontWindow; fails with the toolkit's error when it cannot be made.
UId CreateMissingFontWindow();
// The window with its missing-fonts list (kept in gMissingFontList).
UId CreateMissingFontDlg();
// Destroys the window, if any, and clears both globals.
void DestroyMissingFontDlg();

// The window's filter, also the installed-fonts list's: choosing an
// installed font makes it the selected missing font's substitute, OK ends
// the window with 1, its close box with 0.
int32_t MISSINGFONTDLGFILTER(UMsg* msg, intptr_t user);
// The missing-fonts list's: choosing a missing font selects its substitute
// among the installed fonts.
int32_t MISSINGFONTLISTFILTER(UMsg* msg, intptr_t user);
// The exclamation sign's drawing area: drawn on every draw message.
int32_t DRAWEXCLAMATIONICON(UMsg* msg, intptr_t user);
// Lets every message pass and does nothing else.
int32_t MISSINGFONTFILTER(UMsg* msg, intptr_t user);

// Registers the exported procedures the layout names.
void RegisterMissingFontProcs();
