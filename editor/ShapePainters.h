// The painters of the twelve standard flowchart shapes (4 to 15) on the
// current port, with their shadows. The standard-shape drawing sequence calls
// DrawSymbol once for each pass: the shadow (paint and frame, in Black), the
// fill, the frame.
//
// Where the port allows regions the curved shapes are drawn from their
// regions and a shadow is the region of the shape moved down and right less
// the shape's own, so that a shape's fill may stay transparent; where it does
// not (printing, or a region the toolkit refuses) they are drawn piece by
// piece under clips and a shadow is the whole shape moved by 2.
#pragma once

#include <cstdint>

#include "editor/SymbolManager.h"
#include "framework/Points.h"

struct OMObjectRec;

// Set around a shadow pass: every pattern becomes 12 and every colour Black.
extern bool gIsShadowing;

// Paints one shape in the modes asked (kDrawPaint, kDrawFrame); shapes outside
// 4 to 15 paint nothing. frame is the port's visible frame.
void DrawSymbol(const OMObjectRec& obj, const tagRECT& frame, int16_t mode);

// Pen and fill for a shape: the width is the line attribute's thickness.
// Answers true.
bool SetUpAll(int16_t penPattern, uint8_t lineAttr, int32_t penColour, int16_t fillPattern, int32_t fillColour);
// The pen alone, for lines drawn with the shape's outline attributes.
void SetUpPen(int16_t penPattern, int32_t penColour, uint8_t lineAttr);

// Fills and frames a region with the object's attributes, leaving out a part
// whose pattern is none; releases the region.
void DrawRgn(const OMObjectRec& obj, UId region, int16_t mode);
