// The menu bar and its command numbers. Every menu item carries a command
// number; within a menu the number is the menu's base number plus the item's
// position (separators count), so an item is found from its number alone:
// the range gives the menu, registered at start-up under its menu command by
// its title, and the position. The functions here check, enable and relabel
// items by number; the families built on them are in MenuHelpers.h.
//
// A number that no item carries, a menu that was never registered, a missing
// table, an application without a menu bar: each changes nothing, and no
// operation here fails. While an item changes, gAffectingMenus is set, so that
// the instance filter ignores any action the change may cause.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

struct VMemDesc;

// One entry of the association table: a menu command number and the menu
// instance registered under it.
struct MenuCommandAssoc {
    int32_t command;
    UId menu;
};

// The association table: a movable block of entries, gMenuAssocCount in use.
// Null before MBStartup and after MBEnd.
extern VMemDesc* gMenuCommandAssoc;
extern int16_t gMenuAssocCount;

// The table's first size (30 entries) and its growth (5 entries).
constexpr uint32_t kMenuAssocFirstBytes = 240;
constexpr uint32_t kMenuAssocGrowBytes = 40;

// The position MBCommandToMenuItem gives for a number that no menu carries.
constexpr int32_t kNoMenuPosition = 0xFFFF;

// Held while the program changes menu items: gAffectingMenus is set, and
// put back as it was on every way out.
class AffectingMenus {
public:
    AffectingMenus();
    ~AffectingMenus();
    AffectingMenus(const AffectingMenus&) = delete;
    AffectingMenus& operator=(const AffectingMenus&) = delete;

private:
    bool was_;
};

// Sets the menus up for the run: the association table, with every menu of
// the menu bar entered by its title, the empty window list of the Special
// menu, and the font manager with its Recent Fonts submenu at position 2 of
// the Text menu. A table left from an earlier start is freed first.
void MBStartup();
// Destroys the font manager and frees the association table and the window
// list.
void MBEnd();

// Enters the program's menus by their titles, in the order the program
// registers them; a title not found leaves its menu out.
void MBRegisterMenuTitles();
// Finds the menu of that title under the application's menu bar and enters
// it under the number. False when no menu has the title, there is no table,
// or the table cannot grow.
bool MBAddMenuCmdAssociation(const char* title, int32_t menuCommand);
// The menu registered under the number (the first entry), 0 when none.
UId MBFindMenuIDByCommandNo(int32_t menuCommand);
// Depth first from instance (depth its level, the search ends 16 levels
// down): the first menu whose title, read without its mnemonic marks, equals
// title exactly.
bool MBFindMenu(UId instance, int16_t depth, const char* title, UId* menu);

// The position of the item carrying the number and its menu (0 when that
// menu is not registered); kNoMenuPosition and no menu for a number outside
// every range.
int32_t MBCommandToMenuItem(int32_t command, UId* menu);

// Checks or unchecks the item.
void MBCheckByCommandNumber(int32_t command, bool check);
// Enables the item, or disables and greys it.
void MBEnableByCommandNumber(int32_t command, bool enable);
// Replaces the item's caption (its shown shortcut stays).
void MBSetItemByCommandNumber(int32_t command, const char* text);
// The item gets text b when it reads text a exactly, otherwise text a.
void MBToggleByCommandNumber(int32_t command, const char* a, const char* b);
// The item's check and enabled states and, when text is given, its caption
// in at most size - 1 bytes. A number without an item gives false, false and
// an empty text.
void MBGetMenuItemState(int32_t command, bool* checked, bool* enabled, char* text, int size);
// Checks, enables and relabels the item in turn (a null text leaves it).
void MBSetMenuItemState(int32_t command, bool checked, bool enabled, const char* text);

// Inserts an element of that kind (umenukind) into the menu at the position
// (-5 appends). False when the menu refuses it.
bool MBInsertItem(UId menu, int32_t position, const char* text, int32_t kind, int32_t command);
// Inserts the submenu as an element of the menu, titled with its own title.
bool MBInsertMenu(int32_t position, UId menu, UId submenu);

// The menu bar's filter: before a menu opens (1224) the menus are set up
// through the program (AppActivateMenus). Lets every message pass.
int32_t MENUFILTER(UMsg* msg, intptr_t user);

// Registers the menu bar's exported procedures; before the menu bar's layout
// is loaded.
void RegisterMenuBarProcs();
