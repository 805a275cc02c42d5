// The window list at the end of the Special menu: one item per open chart or
// notecard window, numbered 9000 to 9999.
//
// The list comes with its own part of the shell; until then no window is
// listed and these calls change nothing.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Enables every window item of the Special menu.
void MBEnableWindowsInSpecialMenu();
// Checks the item of that window.
void MBCheckWindowName(UId window);
// Brings the window listed under the number to the front.
void MBHandleWindowCommand(int32_t command);
