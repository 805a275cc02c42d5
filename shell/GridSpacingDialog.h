// The Grid Spacing dialog: the horizontal and vertical grid steps of the
// document in inches, centimetres or pixels. While it runs both values are
// kept in pixels and shown in the chosen unit; each field is checked as it
// is typed and OK is refused, with the limits said, while either holds a
// value that is not a number or lies outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/GridSpacingCommand.h"
#include "platform/toolkit/Types.h"

inline constexpr int32_t kGridSpacingLayout = 1000;
inline constexpr int32_t kGridVerticalField = 11001;
inline constexpr int32_t kGridHorizontalField = 11002;
inline constexpr int32_t kGridUnitsBox = 501;
// The radio button of unit u (1 inches, 2 centimetres, 3 pixels) is
// kGridFirstUnitButton + u.
inline constexpr int32_t kGridFirstUnitButton = 10002;

// A spacing is accepted from the smallest to the largest, both included.
inline constexpr double kSmallestGridPixels = 4.0;
inline constexpr double kLargestGridPixels = 15600.0;

namespace gridunit {
enum : int16_t { Inches = 1, Centimetres = 2, Pixels = 3 };
}

// The dialog's window and state while it runs.
extern UId gGridSpcWindow;
extern int16_t gUnit;
extern double gGridPixelsH, gGridPixelsV;
extern bool gGridValidH, gGridValidV;

double CENTI2INCH(double centimetres);
double INCH2PIXEL(double inches);
double CENTI2PIXEL(double centimetres);

// The value in units from converted to units to (1 inches, 2 centimetres,
// 3 pixels).
double ConvertUnits(double value, int16_t from, int16_t to);
// A spacing as its field shows it: "%.0f" in pixels, "%.3f" otherwise, cut
// to five characters, and before the point when the point is the fifth.
void FormatSpacing(double value, int16_t unit, char* out, size_t size);

// Runs the dialog on the record. OK stores the unit, the spacings in that
// unit and their whole pixels into it and answers true; Cancel, or a dialog
// that could not be made (after a box titled "ERROR:  DALIGN" naming the
// step), leaves it as it was: false.
bool DoGridSpacingDlg(tyGridSpcInfo* record);

// The filter of the window and its buttons.
int32_t GRIDSPACINGDLG(UMsg* msg, intptr_t user);
// The filter of both fields.
int32_t GRIDSPACINGEDITFILTER(UMsg* msg, intptr_t user);
