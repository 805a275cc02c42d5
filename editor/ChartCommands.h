// The chart window's commands that change its drawing, its selection or its
// document's settings: each menu command number made into its command,
// initialised for the window's document and drawing.
#pragma once

#include <cstdint>

class OMChartWindow;
class VCommand;

// The command for the number, set up and ready to post; null when the number
// is not one of these, or when it makes nothing now (the text background
// with no symbol selected, ordering with none).
VCommand* MakeChartCommand(OMChartWindow* window, int32_t command);
// Makes it and posts it to the application; false when there was none.
bool PostChartCommand(OMChartWindow* window, int32_t command);
// A Text menu or Recent Fonts command with no text edited: the current
// text attributes changed by it, then applied to the selected symbols (their
// text background, or their whole text), or, with no symbol selected, to the
// document's default text attributes. A choice that set nothing (a cancelled
// dialog) changes nothing. False when the number is not a text command.
bool PostTextAttributesCommand(OMChartWindow* window, int32_t command);
// The chart window's own commands, after in-place editing and the text
// attributes have had theirs: Close Document (posted, so that the window
// closes once the command has been handed through), Print Drawing, the
// attribute ranges, the single commands and the drawing numbers 7000 to
// 8999. False for a command that is not one of them.
bool DoChartMenuCommand(OMChartWindow* window, int32_t command);
