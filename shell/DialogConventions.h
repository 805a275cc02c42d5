// What the program's windows and dialogs share in how they are placed.
#pragma once

#include "platform/toolkit/Types.h"

// Moves the window so that its outer frame is centred on the screen (half
// the differences of the widths and heights, rounded down), keeping its size.
void CenterWindowOnScreen(UId window);
