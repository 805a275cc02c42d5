// Between a styled-text record's style runs and the text widget's attribute
// records: the face byte and the widget's style bits, and whole runs. Font
// numbers become face names and back through the font manager, in the
// document's font table when one is given.
//
// The widget shows bold, italic, underline and outline; a shadow bit is
// handed to it but it has no way to show one, and condense and extend are
// not handed on at all, so a text that passes through the widget comes back
// without them.
#pragma once

#include <cstdint>

#include "text/TextWidget.h"
#include "text/VarText.h"

class FontMapper;

// The widget's style bits of a face: bold 1, italic 2, underline 4, outline 8
// and shadow 16.
int16_t ConvertVLTFontStyleToUCS(uint8_t face);
// The face byte of the widget's style bits: their low five bits.
uint8_t ConvertUCSFontStyleToVLT(int16_t style);

// A run as the widget's record: colour and font group (size, style and face
// name), its start; end 0. Line height and ascent are not carried over.
void ConvertVLTStyleToUCS(FontMapper* mapper, const tyScrpSTElement& run, tagUEtxtMultifontAttrs& out);
// A widget record as a run: colour, start, size, face and font number. The
// line height and ascent are left as they were, for the caller to fill.
void ConvertUCSStyleToVLT(FontMapper* mapper, const tagUEtxtMultifontAttrs& record, tyScrpSTElement& out);

// The style of a text that has no runs: the application font at 12 points,
// plain and black, as one record running from 0 to length.
tagUEtxtMultifontAttrs PlainStyleRecord(FontMapper* mapper, int32_t length);

// Whether two runs show alike: line height, ascent, font, face, size and
// colour agree (their starts are not compared).
bool EqualStScrpRec(const tyScrpSTElement& a, const tyScrpSTElement& b);
