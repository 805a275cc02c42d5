// Taking the census of a drawing's selection: how many lines, text symbols,
// palette lines and objects are selected, and for every attribute the menus
// show whether the selected items that carry it agree on one value. The
// record itself is tyCensusStruct (CensusStruct.h), kept in each drawing.
//
// An attribute is uniform when its seen and uniform bits are both set, mixed
// when it was seen but the uniform bit is clear, and absent (the menus show
// the document default) when it was never seen.
#pragma once

#include <cstdint>

#include "editor/CensusStruct.h"

// Text bits.
inline constexpr uint16_t kCensusFont = 1u << 0, kCensusSize = 1u << 1, kCensusJust = 1u << 2,
                          kCensusTextColor = 1u << 3, kCensusTextBack = 1u << 4, kCensusPlain = 1u << 5,
                          kCensusBold = 1u << 6, kCensusItalic = 1u << 7, kCensusUnderline = 1u << 8,
                          kCensusOutline = 1u << 9, kCensusShadow = 1u << 10, kCensusCondense = 1u << 11,
                          kCensusExtend = 1u << 12;
inline constexpr uint16_t kCensusAllText = 0x1FFF;
// Graphic bits.
inline constexpr uint16_t kCensusPenPat = 1u << 0, kCensusPenColor = 1u << 1, kCensusFillPat = 1u << 2,
                          kCensusFillColor = 1u << 3, kCensusLinePath = 1u << 4, kCensusArrow = 1u << 5,
                          kCensusThickness = 1u << 6, kCensusBoundText = 1u << 7, kCensusDashed = 1u << 8,
                          kCensusCurved = 1u << 9, kCensusNotecard = 1u << 10;
inline constexpr uint16_t kCensusAllGraphic = 0x07FF;

// Notecard states.
inline constexpr uint8_t kNotecardOpen = 1, kNotecardClosed = 2, kNotecardNone = 4;

// Recounts the census of the drawing, or with none given of the drawing it
// last counted. False, the census as it was, when there is neither. One pass
// over the selected objects and one over the ends of selected connections;
// each connection is counted once, by marking its two ends on the first
// visit and clearing them on the second.
bool TakeCensus(tyCensusStruct* census, OMDwgRec* drawing);

enum class CensusState { Absent, Uniform, Mixed };
CensusState TextState(const tyCensusStruct& census, uint16_t bit);
CensusState GraphicState(const tyCensusStruct& census, uint16_t bit);
