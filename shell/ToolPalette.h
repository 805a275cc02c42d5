// The tool palette: the floating window of sixteen tool cells beside the
// main window.
//
// The palette comes with its own part of the shell; until then no palette
// is made.
#pragma once

#include "platform/toolkit/Types.h"

// Makes the palette inside the main window; answers its instance, 0 when
// there is none.
UId NewDrawPalette();
