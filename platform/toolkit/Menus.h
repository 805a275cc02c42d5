// Menus: the application's menu bar and its menus, each an instance whose
// items are addressed by position (separators count, from 0).
//
// Requests a menu performs (UMSGSEND): 1226 p1 0 unchecks and disables every
// item, p1 1 enables every item; 1246 sets the text of item p1 to p2 (a text
// without "\t" keeps the item's shown shortcut; a submenu's title follows
// the text of its element); 1257
// inserts the element p2 (UMenuItem) at p1 (-5 appends); 1264 enables (p2 not
// 0) or disables item p1; 1267 deletes item p1 (0xFFFB every item); 1275 p1
// 0xFFFF unchecks every item; 1276 checks (p2 not 0) or unchecks item p1;
// 1321 copies the menu's title (p1 max, p2 buffer) and answers its length;
// 1324 answers the position of the item last chosen, -1 for none. A position
// that names no item changes nothing and leaves 12289. Inserting or deleting
// items before the last chosen keeps it on the same item.
//
// Before a menu opens, the menu bar's chain is told (1224, p2 the menu) and
// only after that message is handled does the menu show; an item chosen
// becomes its menu's last chosen and reaches the application as an action
// (1231, p1 its command, p2 its position).
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The requests of menus beyond the common ones (1226 enable, 1246 set text,
// 1321 get text, 1324 get state).
namespace umenumsg {
enum : int32_t { Insert = 1257, ItemState = 1264, Delete = 1267, UncheckAll = 1275, Check = 1276 };
}

// Element kinds.
namespace umenukind {
enum : int32_t { Separator = 1, Check = 2, Command = 4, Radio = 8, Submenu = 16, Picture = 32, Swatch = 64 };
}

// Item flags (UMENUGETITEMFLAGS).
namespace umenuflag {
enum : uint32_t { Checked = 0x1, Enabled = 0x2, Separator = 0x4, Radio = 0x8, Submenu = 0x10 };
}

// Creation record of a menu (UInstRec::create); kind 16 for a submenu.
struct UMenuCreate {
    const char* caption;
    int32_t kind;
};

// What 1257 inserts.
struct UMenuItem {
    const char* text;
    int32_t kind;
    int32_t command;
    UId submenu;  // kind 16
};

// A counted reference to the application's menu bar; 0 with 12290 when it
// has none.
UId UMENUGETMENUBAR(Client& c, UId app);
void UMENURELEASEMENUBAR(Client& c, UId menuBar);

// 12289 for an instance that is not a menu or menu bar, or a bad position.
int32_t UMENUGETITEMCOUNT(Client& c, UId menu);
// The item's text with its '&' marks, without the shortcut text after "\t";
// at most size - 1 bytes, terminated. Answers the length copied.
int32_t UMENUGETITEMTEXT(Client& c, UId menu, int32_t position, char* buffer, int32_t size);
uint32_t UMENUGETITEMFLAGS(Client& c, UId menu, int32_t position);
// The position of the item of that command among the menu's own items, -1.
int32_t UMENUFINDITEM(Client& c, UId menu, int32_t command);
// The menu a submenu element at that position opens; 0 for any other item,
// 0 with 12289 for a bad position.
UId UMENUGETSUBMENU(Client& c, UId menu, int32_t position);

namespace toolkit {
struct LayoutItem;
// For the layout loader: builds a menu bar or menu item of a layout under
// parent, and adds an element (an item, or a submenu just built) to a menu.
UId buildLayoutMenu(Client& c, UId parent, const LayoutItem& item);
bool addLayoutMenuElement(Client& c, UId parent, const LayoutItem& element, UId child);
// For the application component: the menu bar of the application's creation
// record (pack 0: none), built when the application instance is made. Its
// created messages are queued, since making the application sends nothing.
void loadApplicationMenuBar(UId app, UId pack);
// For the message map: a key-down that is a menu item's shortcut sets the
// menus up (the menu bar's 1224 with the item's menu) and, when the item and
// every menu leading to it are then enabled, queues its action for the
// application; Alt and a menu
// title's mnemonic open that menu. True when the key was taken. Nothing
// during a modal run.
bool mapMenuKey(const UMsg& msg);
// For the Windows stand-in: enables or greys the item of a menu found by
// position, or by command in the menu and its submenus. Answers the item's
// state before (0 enabled, 1 greyed), or -1 when there is no such item.
int32_t enableMenuItem(UId menu, uint32_t item, bool byPosition, bool enable);
}  // namespace toolkit
