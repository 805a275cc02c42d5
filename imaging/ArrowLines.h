// Connecting lines are drawn one straight segment at a time on the current
// port. A segment may carry an arrowhead at either end, a small filled
// triangle whose point is the end point; the segment is shortened so that a
// thick line does not show past the head's point. The rest is drawn solid or
// dashed, the dash lengths following the line width. On a printer the dashes
// can be laid out in device units, so that they stay as fine as the printer
// allows instead of growing with the page's scale.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

// "Use maximum printer resolution": dashed lines on a printer are laid out in
// device units. The shell sets it from the program's INI file at start-up.
extern bool gUseMaxPrinterRes;

// A dash pattern: count lengths used cyclically, the first drawn, the second
// skipped, and so on.
inline constexpr int16_t kMaxDashLengths = 8;
struct tDashDesc {
    int16_t count;
    int16_t lengths[kMaxDashLengths];
};

// The dash pattern of a line of width w (0 counts as 1): on 4w + 1, off 2w.
tDashDesc DashDescForWidth(int16_t width);

// One segment from (sh, sv) to (eh, ev) with optional arrowheads at its start
// and its end; the pen is left at (eh, ev) as given.
void QDDrawArrowLine(int16_t sh, int16_t sv, int16_t eh, int16_t ev, bool startArrow, bool endArrow,
                     int16_t width, bool dashed);

// The arrowhead whose point is the tip and which opens towards the other
// point; base receives the point at which the line should meet the head. The
// port's line width is 1 afterwards.
void DrawArrow(int16_t tipH, int16_t tipV, int16_t otherH, int16_t otherV, int16_t width, QDPoint& base);

// The corners of that arrowhead: wing 2, wing 1, the tip, wing 2 again. The
// answer is the point the line should meet the head at.
QDPoint ArrowHeadPoints(int16_t tipH, int16_t tipV, int16_t otherH, int16_t otherV, int16_t width,
                        QDPoint corners[4]);

// The dashes of a segment with the current pen at the given width. A pattern
// without a count of 1 to kMaxDashLengths, or one that never moves on, draws
// nothing.
void DashLine(int16_t sh, int16_t sv, int16_t eh, int16_t ev, const tDashDesc& desc, int16_t width);

// Sets the line width, then draws the segment solid or dashed.
void DrawLineSegment(int16_t sh, int16_t sv, int16_t eh, int16_t ev, int16_t width, bool dashed);

// For a width above 0, a solid segment from the current pen position.
void DrawLineFromPen(int16_t h, int16_t v, int16_t width);

// Hairlines need no setting of their own on the toolkit's devices.
void TurnOnHairline(bool on);
