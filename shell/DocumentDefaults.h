// The defaults a new document takes from the INI file's section
// "VLTDocumentDefaults". Every key is read with write-if-missing on, so a key
// that is missing or unreadable is written back with its default; a number
// outside its range is replaced by the default.
#pragma once

#include <cstdint>

struct OMDefaultRec;

// Line attributes, path type, patterns, backup, page breaks, grid lines,
// numbers shown, arrow direction, colours, standard size, system-defined
// lines and the context-sensitive cursor.
void SetupDocumentDefaults(OMDefaultRec* defaults);
// Font number, size, style, justification, text background and colour.
void SetupFontDefaults(OMDefaultRec* defaults);

// Pen thickness 0 or 1 -> code 1, 2 -> 3, 3 -> 7, 4 -> 15; anything else gives
// the default's code.
int16_t TranslatePenSize(int16_t value, int16_t defaultValue);
// Each answers the value when it lies in range, else the default.
int16_t ValidateFontSize(int16_t value, int16_t defaultValue);  // 0 to 128
int16_t ValidateConnType(int16_t value, int16_t defaultValue);  // 1 to 12
int16_t ValidateFillPat(int16_t value, int16_t defaultValue);   // 0 to 35
int16_t ValidatePenPat(int16_t value, int16_t defaultValue);    // 0 to 35
