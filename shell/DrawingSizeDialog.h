// The Drawing Size dialog: the drawing's width and height in whole printer
// pages, picked on a small grid in which each cell is one page. The chosen
// pages are shown filled from the top-left cell, and a text gives the size
// they make in the document's unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/SetDrawingSizeCommand.h"
#include "platform/toolkit/Types.h"

inline constexpr int32_t kDrawingSizeLayout = 1004;
inline constexpr int32_t kDrawingSizeCancel = 101;
inline constexpr int32_t kDrawingSizeOK = 102;
inline constexpr int32_t kDrawingSizeText = 104;
inline constexpr int32_t kDrawingSizeGrid = 105;
inline constexpr int32_t kDrawingSizeUnitWord = 106;

// The dialog's window while it runs; 0 otherwise.
extern UId gDrawingSizeWindow;

double PIXEL2INCH(double pixels);
double INCH2CENTI(double inches);
double PIXEL2CENTI(double pixels);

// Lays the page grid out for the record's page size: as many pages as fit
// in 7200 pixels each way, each cell a whole number of the grid's 200 units
// (so at most 200 cells, and a page side that is not positive counts as one
// page), the starting pages chosen and filled.
void SetUpPageGrid(drawingSizeStruct& record);
// The chosen pages for a press at (x, y) on the grid: each way the cells up
// to and including the one pressed, at least the minimum; the filled corner
// follows.
void ChoosePagesAt(drawingSizeStruct& record, int16_t x, int16_t y);
// The size of the chosen pages in the record's unit, as the dialog shows it
// ("612.00 X 792.00"), and the unit's word ("inches", "cent.", "pixels").
void DrawingSizeText(const drawingSizeStruct& record, char* out, size_t size);
const char* DrawingSizeUnitWord(int16_t unit);

// Runs the dialog on the record over the parent window. The pages chosen are
// left in the record, the starting ones again when the user cancelled; the
// caller tells a change by comparing them. Answers false.
bool DoDrawingSize(UId parent, drawingSizeStruct& record);
// The same dialog with the named exported procedure as its window filter
// (PCDWGSIZECALLBACK or MACDWGSIZECALLBACK); true when it ended through OK.
// False, with the record as it was, when the dialog cannot be made.
bool RunDrawingSizeDialog(UId parent, drawingSizeStruct& record, const char* windowFilter);

// The dialog window's filter: its two buttons.
int32_t PCDWGSIZECALLBACK(UMsg* msg, intptr_t user);
// A window filter that adds the arrow keys and Escape to the buttons.
int32_t MACDWGSIZECALLBACK(UMsg* msg, intptr_t user);
// The page grid's filter: set-up, drawing and picking with the mouse.
int32_t VOIDFILTER(UMsg* msg, intptr_t user);
