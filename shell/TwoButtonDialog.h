// The two-button dialog: a layout with two buttons, and which of them was
// pressed.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The program's two-button layout: "Resize" (1) or "Don't Resize" (0).
inline constexpr uint32_t kResizeSymbolLayout = 1010;
inline constexpr uint8_t kYesNoFailed = 255;

// Runs the two-button dialog of that layout: 1 when it ended with its first
// button (10001), 0 with its second (10002), 255 when it could not be made
// (after a message, titled "ERROR:  DALIGN", naming the step that failed).
uint8_t DoYesNoDlg(uint32_t layout);

// The dialog's window filter.
int32_t YESNODLG(UMsg* msg, intptr_t user);
