// The Windows menu service the program calls directly: enabling and greying
// an item of a menu by its native handle (UINSTGETNATIVE of a menu).
#pragma once

#include "platform/windows/Windows.h"

using HMENU = uint32_t;

// Item states and ways of naming the item.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

// Enables the item (MF_ENABLED) or disables it (MF_GRAYED, MF_DISABLED or
// both: a disabled item is always shown greyed). The item is the menu's item
// at that position (MF_BYPOSITION), or the first with that command in the
// menu and then its submenus (MF_BYCOMMAND). Answers the item's state before,
// MF_ENABLED or MF_GRAYED, or -1 when there is no such item (a stale menu
// included): then nothing changes.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
