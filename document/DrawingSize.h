// A drawing's size in whole printed pages: pages and pixels, the pages a
// rectangle needs, growing the drawing (and its chart window's canvas) when
// an object goes past its edge, and refusing or pulling back a rectangle
// that would make it too large.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class TDocRoot;

// Height (v) and width (h) of the printer's page in pixels, each at least 1;
// fails when the document has no printer.
void Dwg_GetPageSize(TDocRoot* root, int16_t drawing, QDPoint& page);
void Dwg_GetDrawingSizeInPages(TDocRoot* root, int16_t drawing, int16_t& across, int16_t& down);
// Pages needed so that the drawing reaches the rectangle's right and bottom
// edges; at least 1 each way.
void Dwg_CalculatePagesToFit(TDocRoot* root, int16_t drawing, const QDRect& r, int16_t& across, int16_t& down);
// Stores the size and fits the chart window's canvas to it.
void Dwg_SetDrawingSizeInPixels(TDocRoot* root, int16_t drawing, int16_t width, int16_t height);
// True when the rectangle an object is about to occupy is acceptable, the
// drawing grown to hold it when the page limit allows; with allow, a
// rectangle that cannot fit is moved back inside instead of refused.
bool Dwg_CheckRectBoundsOnDrawing(TDocRoot* root, int16_t drawing, QDRect& r, bool allow);
// The most pages a drawing may have across and down: 100 inches each way,
// one page in a restricted drawing.
void Dwg_GetPageLimit(TDocRoot* root, int16_t drawing, int16_t& across, int16_t& down);

// Whole pages of the given size that hold an extent: at least one, and one
// more for a part of a page. A page of no size counts as one pixel.
int16_t Dwg_PagesToHold(int32_t extent, int32_t page);
// Pages times the page size in pixels, held at the largest coordinate rather
// than wrapping.
int16_t Dwg_PagesToPixels(int32_t pages, int32_t page);
