// Checking, enabling and relabelling families of menu items, built on the
// by-number operations of MenuBar.h. The windows' menu set-ups call them each
// time a menu is about to open; nothing clears the menus in between, so the
// families whose checks could go stale uncheck their whole menu first.
//
// Document colours are 1 Black, 2 White, 3 Red, 4 Green, 5 Blue, 6 Cyan,
// 7 Magenta, 8 Yellow.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// ---- unchecking whole menus ----

// Unchecks every item of the menu registered under the menu command.
void MBUncheckAllFor(int32_t menuCommand);
void MBUncheckAllFonts();             // 398
void MBUncheckAllSizes();             // 399
void MBUncheckAllStyles();            // 400
void MBUncheckAllJustifications();    // 401
void MBUncheckAllTextColors();        // 402
void MBUncheckAllTextBackgrounds();   // 403
void MBUncheckAllPenPatterns();       // 491
void MBUncheckAllPenColors();         // 492
void MBUncheckAllFillPatterns();      // 494
void MBUncheckAllFillColors();        // 495
void MBUncheckAllLinePaths();         // 616
void MBUncheckAllArrows();            // 617
void MBUncheckAllPenSizes();          // 618

// ---- checking the item of a value ----

// Unchecks the fill colours, then checks the colour's item; White for a
// value that is no colour.
void MBCheckFillColor(int16_t colour);
// Unchecks the pen colours, then checks the colour's item; Black for a value
// that is no colour.
void MBCheckPenColor(int16_t colour);
// Checks the colour's Text Color item; Black for a value that is no colour.
void MBCheckTextColor(int16_t colour);
// Checks Transparent or White.
void MBCheckBackground(bool transparent);
// 0 Left, 1 Center, -1 Right; any other value changes nothing.
void MBCheckJust(int16_t justification);
// 9, 10, 12, 14, 18, 20, 24 and 28 check their item; any other size unchecks
// the Size menu and checks "Other...".
void MBCheckSize(int16_t size);
// One style 1-7 (bold, italic, underline, outline, shadow, condense, extend)
// checks its item; any other value leaves the Style menu with Plain Text
// alone checked.
void MBCheckStyle(int16_t style);
// 100, 75, 50, -1 (reduce to fit) and 200 check their item; any other zoom
// unchecks the View menu.
void MBCheckView(int16_t zoom);
// 0 none, 1 left, 2 right, 3 both; any other value changes nothing.
void MBCheckArrows(int16_t direction);
// The line-attribute byte: the hairline bit 0x40, else the thickness 1-4 in
// the low four bits; anything else changes nothing.
void MBCheckPenSize(int16_t penSize);
// Path types 1-12 check their picture; any other type unchecks the Line Path
// menu. The pictures stand in two columns, odd types in the first, so a
// type's item is not at type - 1.
void MBCheckLinePath(int16_t pathType);
void MBCheckDashed();
void MBCheckMakeBackup();
// Checks the font submenu's item whose text equals the name, case ignored;
// nothing when none does.
void MBCheckFont(const char* name);

// The same for a selection: each unchecks its whole menu and checks the
// value's item only when the selection has that one value (common set).
void MBQDCheckFont(const char* name, bool common);
void MBQDCheckSize(int16_t size, bool common);
void MBQDCheckJust(int16_t justification, bool common);
void MBQDCheckColor(int16_t colour, bool common);
void MBQDCheckBackground(bool transparent, bool common);
// Style bits: bold 1, italic 2, underline 4, outline 8, shadow 16, condense
// 32, extend 64, each checking its item; 0 checks Plain Text.
void MBQDCheckStyle(uint8_t style, bool common);

// ---- items with two texts ----

// The first text when the flag is set: "Hide Rulers" / "Show Rulers".
void MBSetRuler(bool shown);
void MBToggleRuler();
// "Hide Page Breaks" / "Show Page Breaks".
void MBSetPageBreaks(bool shown);
void MBTogglePageBreaks();
// "Hide Grid Lines" / "Show Grid Lines".
void MBSetGridLines(bool shown);
void MBToggleGridLines();
// "Turn Grid Snap Off" / "Turn Grid Snap On".
void MBSetGrid(bool snapping);
void MBToggleGrid();
// "Shadow All" / "Shadow Levels".
void MBSetShadow(bool all);
void MBToggleShadow();
// "Create Notecard" / "Open Notecard", which also enables the item.
void MBSetNotecard(bool create);
void MBToggleNotecard();

// ---- enabling ----

// Undo, Cut, Copy, Paste and Clear.
void MBEditEnable(bool undo, bool cut, bool copy, bool paste, bool clear);
void MBEnableQuit();
void MBEnableNew();
// Submenus, each through its title's number.
void MBEnableFontMenu(bool enable);
void MBEnableSizeMenu(bool enable);
void MBEnableStyleMenu(bool enable);
void MBEnableJustificationMenu(bool enable);
void MBEnableTextColorMenu(bool enable);
void MBEnableBackgroundMenu(bool enable);
void MBEnableViewMenu(bool enable);
void MBEnablePenPatternMenu(bool enable);
void MBEnablePenColorMenu(bool enable);
void MBEnableFillPatternMenu(bool enable);
void MBEnableFillColorMenu(bool enable);
void MBEnableLinePathMenu(bool enable);
void MBEnableArrowDirectionMenu(bool enable);
void MBEnablePenThicknessMenu(bool enable);
void MBEnableBoundTextMenu(bool enable);
void MBEnableLineDistanceMenu(bool enable);
void MBEnableOrderSymbolsMenu(bool enable);
void MBEnableNumberSymbolsMenu(bool enable);

// For the first count items of the menu (0: all): a submenu is unchecked and
// disabled as a whole, any other item unchecked; then every one disabled.
void MBUncheckDisableFor(UId menu, int16_t count);
// Disables, then unchecks, every item of the menu.
void MBDisableUncheckItems(UId menu);
// Appends a command item to the menu.
bool MBAppendCommandItem(UId menu, const char* text, int32_t command);

// These have nothing to do: the menus need no clearing before they are set
// up, and the Style and Size menus are right as their layouts make them.
void MBDisableUncheckAll();
void MBFixStyleMenu();
void MBFixSizeMenu();

// ---- families of numbers ----

bool MBIsFontCommand(int32_t command);          // above 10000
bool MBIsPenPatCommand(int32_t command);        // 499-534
bool MBIsFillPatCommand(int32_t command);       // 556-591
bool MBIsPenColorCommand(int32_t command);      // 540-547
bool MBIsFillColorCommand(int32_t command);     // 601-608
bool MBIsViewCommand(int32_t command);          // 483-487
bool MBIsLinePathCommand(int32_t command);      // 631-642
bool MBIsArrowCommand(int32_t command);         // 651-654
bool MBIsPenThicknessCommand(int32_t command);  // 659-663
bool MBIsPenSizeCommand(int32_t command);       // 659-663
bool MBIsBoundTextCommand(int32_t command);     // 666, 667
bool MBIsWindowCommand(int32_t command);        // 9000-9999
