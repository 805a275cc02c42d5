// The object whose text is being edited in the chart window being drawn: the
// text editor draws that text itself, so the symbol managers leave it out.
// The chart window sets it for the duration of its drawing; 0 otherwise.
#pragma once

#include <cstdint>

extern int16_t gEditingObject;
