#include "editor/EditingObject.h"

int16_t gEditingObject = 0;
