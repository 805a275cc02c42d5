// Menu modes: the record of the window whose mode the menus were last set to.
#pragma once

#include <cstdint>

class VDocument;

// The mode of a window: its document, its drawing, and the symbol whose
// notecard it shows (0 for a chart window).
struct ModeTriple {
    VDocument* document = nullptr;
    int16_t drawing = 0;
    int16_t object = 0;
};

// The mode the menus were last set to; no document when none is.
extern ModeTriple gLastMode;
