#include "shell/MenuModes.h"

ModeTriple gLastMode;
