// Captions bound to the ends of connecting lines: a free text symbol that
// travels with a line end, named by the end's boundText.
#pragma once

#include <cstdint>

class TDocRoot;

// Whether some connection end of the drawing has the object as its caption.
bool IsBoundToAnything(TDocRoot* root, int16_t drawing, int16_t object);
