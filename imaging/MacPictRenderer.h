// Draws what the Macintosh picture reader hands it on the toolkit graf of the
// current port: lines, text, rectangles, rounded rectangles, ovals and
// polygons through the graf calls, wedges, arcs and bit images through the
// graf's Windows device context. The picture's frame is mapped onto the
// destination by the graf's scale and origin for the duration of the picture.
#pragma once

#include <cstdint>

#include "imaging/PictParseInfo.h"

// Sets up the drawing state (the records, the picture's first font, the
// change marks).
void PP_InitPort(tyPictParseInfo& st);
// Releases the font and the brushes the picture made.
void PP_RestorePort(tyPictParseInfo& st);
// Maps the frame onto the destination; false (and nothing changed) when
// either is empty, and the picture is then not drawn.
bool PP_SetUpOriginAndExtents(tyPictParseInfo& st);
// Gives the graf its scale and origin back.
void PP_RestoreOriginAndExtents(tyPictParseInfo& st);

// An attribute opcode (st.opcode) with its value: the number read, and for
// patterns and RGB colours the raw big-endian bytes.
void PP_SetAttribute(tyPictParseInfo& st, int32_t value, const uint8_t* raw);
void PP_SetFontStyle(tyPictParseInfo& st, int32_t style);
void PP_UCSSetPenPat(tyPictParseInfo& st, const uint16_t rows[8]);
void PP_UCSSetFillPat(tyPictParseInfo& st, const uint16_t rows[8]);
void PP_UCSSetBackPat(tyPictParseInfo& st, const uint16_t rows[8]);
void PP_UCSSetForeColor(tyPictParseInfo& st, UGrafColor colour);
void PP_UCSSetBackColor(tyPictParseInfo& st, UGrafColor colour);
void PP_UCSSetHltColor(tyPictParseInfo& st, UGrafColor colour);

// The drawing opcodes; the verb comes from st.opcode (frame, paint, erase,
// invert, fill).
void PP_DrawLine(tyPictParseInfo& st, QDPoint from, QDPoint to);
void PP_DrawText(tyPictParseInfo& st, uint8_t* text, int32_t count);
void PP_DrawRectangle(tyPictParseInfo& st, const QDRect& r);
void PP_DrawRoundRect(tyPictParseInfo& st, const QDRect& r);
void PP_DrawOval(tyPictParseInfo& st, const QDRect& r);
void PP_DrawArc(tyPictParseInfo& st, const QDRect& r, int16_t startAngle, int16_t arcAngle);
void PP_DrawPoly(tyPictParseInfo& st);
void PP_DrawRgn(tyPictParseInfo& st);
// The bit image in st.bits with its rows in st.rows; the rows are freed.
void PP_DrawBits(tyPictParseInfo& st);
void PP_DrawColorBits(tyPictParseInfo& st);
