#include "shell/OptionsDialog.h"

bool DoOptionsDialog(VDocument*) { return true; }
