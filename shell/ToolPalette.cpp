#include "shell/ToolPalette.h"

UId NewDrawPalette() { return 0; }
