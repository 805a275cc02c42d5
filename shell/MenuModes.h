// Menu modes: whole groups of commands switched on and off by mode bits, on
// top of the item-by-item set-up the target chain does when a menu opens.
// Every document command is off while no document is open; a notecard window
// has the text commands without the chart commands; a chart window has all.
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

// The mode bits of the command groups.
namespace menumode {
enum : uint16_t {
    Text = 1, Chart = 2, Saving = 4, Printing = 8, Windows = 16, Document = 32, Application = 64,
    Exit = 128, Editing = 256
};
}

// 64 after the no-document mode was set, 0 after a window's mode was: the
// no-document mode is not set twice in a row.
extern int32_t gLastMenuMode;

// Enables or disables every command whose group shares a bit with the mask.
void SetupMenuToMode(uint16_t mask, bool enable);
// The mode of the window that became active (next), or the no-document mode
// when there is none. The previous mode does not change the outcome.
void SetupMenuToModeTriple(const ModeTriple* previous, const ModeTriple* next);
